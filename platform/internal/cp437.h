// Code page 437, the character set of the PC's text modes: the glyphs of
// all 256 byte values as Unicode (0x01-0x1F are the PC's symbols, 0x7F the
// house), and the way back for typed characters.
#pragma once

#include <cstdint>
#include <string_view>

namespace vlr::platform {

// The code point of a byte's glyph; byte 0 (which shows as a blank) is 0.
char32_t cp437_to_unicode(std::uint8_t byte);

// The glyph of a byte as UTF-8, ready to send to a terminal; byte 0 is a
// space.
std::string_view cp437_utf8(std::uint8_t byte);

// An ASCII character that looks like the byte's glyph, for terminals that
// show nothing else: box drawing as + - | =, shades and blocks as #,
// accented letters as the plain letter, arrows as < > ^ v. Printable ASCII
// is itself; byte 0 is a space. Never a control character.
char cp437_ascii(std::uint8_t byte);

// The byte that shows a code point, or -1 when code page 437 has none.
// Code points below 0x80 (ASCII, including control characters) map to
// themselves.
int unicode_to_cp437(char32_t code_point);

}  // namespace vlr::platform
