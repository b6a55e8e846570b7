// What the host terminal can take, told from TERM and the locale's
// character set, and the page's characters as that terminal writes them.
//
//   TERM=dumb          no cursor addressing: the page goes out as plain
//                      lines of text (as to a file), no escape sequences.
//   TERM=vt52, vt100, vt220 ... (the DEC family)
//                      cursor addressing, erasing and the attributes bold,
//                      underline, blink and reverse, but no colours and none
//                      of xterm's private modes (alternate screen, cursor
//                      visibility, mouse reporting).
//   anything else      xterm-compatible: all of it.
// Characters: UTF-8 when the locale's character set is UTF-8; otherwise
// the locale's character set through iconv. A glyph that character set
// lacks, and every glyph on dumb and DEC terminals, is drawn as an ASCII
// look-alike.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace vlr::platform {

struct TerminalKind {
  bool addressable = true;    // cursor addressing and erasing
  bool colour = true;         // SGR colours
  bool private_modes = true;  // alternate screen, cursor visibility, mouse
  bool ascii_only = false;    // shows no more than ASCII
};

// The kind of terminal TERM names (nullptr or empty: xterm-compatible).
TerminalKind terminal_kind(const char* term);

// The character set of the user's locale (LC_ALL, LC_CTYPE, LANG), as the
// C library names it: "UTF-8", "ISO-8859-1", "ANSI_X3.4-1968" (ASCII) ...
// The program's own locale is left alone.
std::string locale_charset();

// What each byte of the page is written as: at most 4 bytes, never a
// control character.
class GlyphTable {
 public:
  // UTF-8 (code page 437's glyphs).
  GlyphTable();
  // For a terminal of character set `charset`; with `ascii_only` (or when
  // iconv knows no such set) every non-ASCII glyph is a look-alike.
  static GlyphTable for_terminal(const std::string& charset, bool ascii_only);

  std::string_view operator[](std::uint8_t byte) const { return {glyphs_[byte].bytes, glyphs_[byte].length}; }

 private:
  struct Glyph {
    char bytes[4] = {};
    std::uint8_t length = 0;
  };
  void set(std::uint8_t byte, std::string_view text);
  std::array<Glyph, 256> glyphs_;
};

}  // namespace vlr::platform
