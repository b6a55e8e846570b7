// ASCII letter case as DOS applies it: only the letters a to z have an
// upper case; every other byte (CP437 accented letters included) is kept.
// Independent of the host's locale.
#pragma once

#include <cstdint>
#include <string_view>

namespace vlr::platform {

constexpr char upper_ascii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
constexpr std::uint8_t upper_ascii(std::uint8_t c) {
  return c >= 'a' && c <= 'z' ? static_cast<std::uint8_t>(c - 'a' + 'A') : c;
}

// DOS compares names without regard to the case of ASCII letters.
constexpr bool same_dos_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (upper_ascii(a[i]) != upper_ascii(b[i])) return false;
  return true;
}

}  // namespace vlr::platform
