/*
 * Converts text byte by byte or character by character through the code page tables, without ever
 * failing: what cannot be converted becomes a substitute.
 */
#include "platform/cp437_text.h"

#include <cstdint>

#include "platform/internal/cp437.h"

namespace vlr::platform {

std::string cp437_to_utf8(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size());
  for (char c : cp437) {
    const auto byte = static_cast<std::uint8_t>(c);
    if (byte >= 0x20 && byte < 0x7F)  // printable ASCII is itself
      out += c;
    else
      out += cp437_utf8(byte);
  }
  return out;
}

std::string utf8_to_cp437(std::string_view utf8, char missing) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<std::uint8_t>(utf8[i]);
    // The top bits of the lead byte give the length; 0 marks a stray continuation byte or an
    // invalid lead.
    const int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    char32_t code = length == 1 ? lead : length == 2 ? lead & 0x1Fu : length == 3 ? lead & 0x0Fu : lead & 0x07u;
    bool whole = length > 0 && i + static_cast<std::size_t>(length) <= utf8.size();
    for (int k = 1; whole && k < length; ++k) {
      const auto next = static_cast<std::uint8_t>(utf8[i + static_cast<std::size_t>(k)]);
      whole = (next & 0xC0) == 0x80;
      code = (code << 6) | (next & 0x3Fu);
    }
    const int byte = whole ? unicode_to_cp437(code) : -1;
    out += byte < 0 ? missing : static_cast<char>(byte);
    // A broken sequence advances by one byte only, so a valid character right after it is still
    // found; each byte skipped this way yields one `missing`.
    i += whole ? static_cast<std::size_t>(length) : 1;
  }
  return out;
}

}  // namespace vlr::platform
