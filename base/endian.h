// Little-endian words and double words, as the suite's binary files store
// them.
#pragma once

#include <cstdint>

namespace vlr {

// Works byte by byte, so p needs no alignment and host byte order doesn't matter; bytes 34 12 give
// 0x1234.
constexpr std::uint16_t get16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
constexpr std::uint32_t get32(const std::uint8_t* p) {
  // Widened before shifting: as a promoted int, p[3] >= 0x80 would reach the sign bit.
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
constexpr void put16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}
constexpr void put32(std::uint8_t* p, std::uint32_t v) {
  // The low word goes first: 0x12345678 is stored as 78 56 34 12.
  put16(p, static_cast<std::uint16_t>(v));
  put16(p + 2, static_cast<std::uint16_t>(v >> 16));
}

}  // namespace vlr
