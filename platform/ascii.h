// ASCII letter case as DOS applies it: only the letters a to z have an
// upper case; every other byte (CP437 accented letters included) is kept.
// Independent of the host's locale.
#pragma once

#include <cstdint>

namespace vlr::platform {

constexpr char upper_ascii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
constexpr std::uint8_t upper_ascii(std::uint8_t c) {
  return c >= 'a' && c <= 'z' ? static_cast<std::uint8_t>(c - 'a' + 'A') : c;
}

}  // namespace vlr::platform
