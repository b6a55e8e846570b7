// Code page 437: the glyph table and the way back for typed characters.
#include <gtest/gtest.h>

#include <string>

#include "platform/internal/cp437.h"

namespace vlr::platform {
namespace {

struct Glyph {
  std::uint8_t byte;
  char32_t code_point;
  const char* utf8;
};

constexpr Glyph kGlyphs[] = {
    {0x01, 0x263A, "\xE2\x98\xBA"},  // smiley
    {0x0F, 0x263C, "\xE2\x98\xBC"},  // sun
    {0x1A, 0x2192, "\xE2\x86\x92"},  // right arrow
    {'A', 'A', "A"},
    {0x7F, 0x2302, "\xE2\x8C\x82"},  // house
    {0x80, 0x00C7, "\xC3\x87"},      // C cedilla
    {0x81, 0x00FC, "\xC3\xBC"},      // u umlaut
    {0x82, 0x00E9, "\xC3\xA9"},      // e acute
    {0x99, 0x00D6, "\xC3\x96"},      // O umlaut
    {0xA5, 0x00D1, "\xC3\x91"},      // N tilde
    {0xB3, 0x2502, "\xE2\x94\x82"},  // light vertical
    {0xBA, 0x2551, "\xE2\x95\x91"},  // double vertical
    {0xBB, 0x2557, "\xE2\x95\x97"},  // double down and left
    {0xC4, 0x2500, "\xE2\x94\x80"},  // light horizontal
    {0xC9, 0x2554, "\xE2\x95\x94"},  // double down and right
    {0xCD, 0x2550, "\xE2\x95\x90"},  // double horizontal
    {0xDA, 0x250C, "\xE2\x94\x8C"},  // light down and right
    {0xDB, 0x2588, "\xE2\x96\x88"},  // full block
    {0xE1, 0x00DF, "\xC3\x9F"},      // sharp s
    {0xFE, 0x25A0, "\xE2\x96\xA0"},  // black square
    {0xFF, 0x00A0, "\xC2\xA0"},      // no-break space
};

TEST(Cp437, GlyphsOfControlsBoxDrawingAndAccentedLetters) {
  for (const Glyph& g : kGlyphs) {
    SCOPED_TRACE(static_cast<int>(g.byte));
    EXPECT_EQ(cp437_to_unicode(g.byte), g.code_point);
    EXPECT_EQ(std::string(cp437_utf8(g.byte)), g.utf8);
    EXPECT_EQ(unicode_to_cp437(g.code_point), g.byte);
  }
}

TEST(Cp437, EveryByteButZeroSurvivesTheRoundTrip) {
  for (int b = 1; b < 256; ++b) {
    const auto byte = static_cast<std::uint8_t>(b);
    EXPECT_EQ(unicode_to_cp437(cp437_to_unicode(byte)), b) << "byte " << b;
  }
}

TEST(Cp437, ZeroShowsAsBlankAndAsciiControlsStayControls) {
  EXPECT_EQ(std::string(cp437_utf8(0)), " ");
  EXPECT_EQ(unicode_to_cp437(U'\x1b'), 0x1B);
  EXPECT_EQ(unicode_to_cp437(U'\r'), 0x0D);
}

TEST(Cp437, CodePointsOutsideTheCodePageHaveNoByte) {
  EXPECT_EQ(unicode_to_cp437(0x20AC), -1);  // euro sign
  EXPECT_EQ(unicode_to_cp437(0x00E3), -1);  // a tilde
  EXPECT_EQ(unicode_to_cp437(0x1F600), -1);
}

}  // namespace
}  // namespace vlr::platform
