// Catalog text (code page 437) as UTF-8 and back, for programs that take
// text from the command line and write to pipes and files on the host
// rather than through the text screen and the keyboard.
#pragma once

#include <string>
#include <string_view>

namespace vlr::platform {

// Each byte as its glyph in UTF-8; byte 0 is a blank.
std::string cp437_to_utf8(std::string_view cp437);

// UTF-8 as code page 437: each character as its byte, `missing` for one
// that code page 437 lacks and for bytes that are no UTF-8.
std::string utf8_to_cp437(std::string_view utf8, char missing = '?');

}  // namespace vlr::platform
