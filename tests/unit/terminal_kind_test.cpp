// What a terminal can take, told from TERM, and the page's characters in
// the terminal's character set.
#include "platform/internal/terminal_kind.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/internal/cp437.h"
#include "support/env_var.h"

namespace vlr::platform {
namespace {

// Checks three steps that lead from the environment to the characters on the screen: what
// terminal_kind() tells from a TERM value, which character set locale_charset() finds, and what
// GlyphTable gives for a code page 437 byte in that set. The larger cases are tables walked in a
// loop, with a trace naming the row that failed.
TEST(TerminalKind, ToldFromTerm) {
  struct Case {
    const char* term;
    bool addressable, colour, private_modes, ascii_only;
  } cases[] = {
      {"xterm-256color", true, true, true, false},
      {"screen", true, true, true, false},
      {"linux", true, true, true, false},
      {nullptr, true, true, true, false},
      {"vt100", true, false, false, true},
      {"vt220", true, false, false, true},
      {"vt52", true, false, false, true},
      {"dumb", false, false, false, true},
      {"vtx", true, true, true, false},
  };
  // The row "vtx" shows that the letters vt alone do not make a DEC terminal: it gets the same
  // answers as xterm, while vt100 loses colour and private modes.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.term ? c.term : "(unset)");
    const TerminalKind k = terminal_kind(c.term);
    EXPECT_EQ(k.addressable, c.addressable);
    EXPECT_EQ(k.colour, c.colour);
    EXPECT_EQ(k.private_modes, c.private_modes);
    EXPECT_EQ(k.ascii_only, c.ascii_only);
  }
}

TEST(LocaleCharset, FollowsTheEnvironmentWithoutChangingTheProgramsLocale) {
  // LC_ALL outranks LC_CTYPE and LANG, so the result does not depend on the locale of whoever runs
  // the test.
  testing::EnvVar all("LC_ALL", "C");
  EXPECT_EQ(locale_charset(), "ANSI_X3.4-1968");
  testing::EnvVar utf8("LC_ALL", "C.UTF-8");
  EXPECT_EQ(locale_charset(), "UTF-8");
}

TEST(GlyphTable, Utf8IsCodePage437sGlyphs) {
  const GlyphTable utf8 = GlyphTable::for_terminal("UTF-8", false);
  // The counter is wider than a byte because a std::uint8_t would wrap from 255 to 0 and the loop
  // would not end.
  for (unsigned b = 0; b < 256; ++b)
    EXPECT_EQ(utf8[static_cast<std::uint8_t>(b)], cp437_utf8(static_cast<std::uint8_t>(b))) << b;
}

TEST(GlyphTable, OtherCharacterSetsThroughIconvElseLookAlikes) {
  struct Case {
    const char* charset;
    std::uint8_t byte;
    const char* shown;
  } cases[] = {
      {"ISO-8859-1", 0x82, "\xE9"},                                                            // é
      {"ISO-8859-1", 0xE1, "\xDF"},                                                            // ß
      {"ISO-8859-1", 0xC9, "+"},                                                               // ╔: not in Latin-1
      {"ISO-8859-1", 0xCD, "="},                                                               // ═
      {"ISO-8859-1", 0x01, "o"},                                                               // ☺
      {"ISO-8859-1", 0x00, " "},     {"ISO-8859-1", 'A', "A"},      {"KOI8-R", 0xC4, "\x80"},  // ─ is in KOI8-R
      {"ANSI_X3.4-1968", 0x82, "e"},                                                           // ASCII
      {"ANSI_X3.4-1968", 0xB3, "|"}, {"ANSI_X3.4-1968", 0x7F, "^"}, {"NO-SUCH-CHARSET", 0x9A, "U"},  // Ü
      {"EUC-JP", 0xC4, "-"},  // two bytes there, which may take two cells
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.charset) + " " + std::to_string(c.byte));
    // The expected text is in the terminal's own character set: é is the single byte E9 in
    // ISO-8859-1, not its UTF-8 form.
    EXPECT_EQ(GlyphTable::for_terminal(c.charset, false)[c.byte], c.shown);
  }
}

TEST(GlyphTable, AsciiOnlyIsLookAlikesAndNeverAControlCharacter) {
  const GlyphTable ascii = GlyphTable::for_terminal("UTF-8", true);
  for (unsigned b = 0; b < 256; ++b) {
    const auto byte = static_cast<std::uint8_t>(b);
    ASSERT_EQ(ascii[byte].size(), 1u) << b;
    const auto c = static_cast<unsigned char>(ascii[byte][0]);
    EXPECT_TRUE(c >= 0x20 && c < 0x7F) << b;
    // Printable ASCII must stay itself; the other bytes need only become something printable.
    if (b >= 0x20 && b < 0x7F) {
      EXPECT_EQ(c, b);
    }
  }
  EXPECT_EQ(ascii[0xDB], "#");  // █
  EXPECT_EQ(ascii[0x18], "^");  // ↑
}

}  // namespace
}  // namespace vlr::platform
