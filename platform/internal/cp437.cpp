/*
 * Translates between code page 437 bytes and Unicode, UTF-8 or ASCII look-alikes by table lookup.
 * The two glyph tables cover the bytes whose character differs from ASCII, and both directions
 * read them, so a changed entry changes decoding and encoding together. The UTF-8 form of each
 * byte is worked out from them at compile time, which leaves no set-up order and no state that
 * changes at run time.
 */
#include "platform/internal/cp437.h"

#include <array>

namespace vlr::platform {
namespace {

// Glyphs of the control range 0x00-0x1F.
constexpr char16_t kLow[32] = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};

// Glyphs of 0x80-0xFF: accented letters, box drawing, Greek and maths.
constexpr char16_t kHigh[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
    0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320,
    0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// Held apart because 0x7F lies in neither table; each lookup below has its own case for it.
constexpr char32_t kHouse = 0x2302;  // 0x7F

// ASCII look-alikes of 0x00-0x1F, then of 0x80-0xFF, 16 to a line.
constexpr char kAsciiLow[] = " oo*****#o#*****><|!PS-|^v><+-^v";
constexpr char kAsciiHigh[] =
    "CueaaaaceeeiiiAA"   // 80: accented letters
    "EaAooouuyOUcLYPf"   // 90
    "aiounNao?--//!<>"   // A0
    "###|++++++|+++++"   // B0: shades, box drawing
    "++++-++++++++=++"   // C0
    "+++++++++++#####"   // D0: blocks
    "aBGpSsutFTOd8fen"   // E0: Greek and maths
    "=+><()/~o..vn2# ";  // F0
// A byte's place in the string is its code, so one dropped character would shift all later
// look-alikes. The sizes are 32 and 128 characters plus the closing NUL.
static_assert(sizeof kAsciiLow == 33 && sizeof kAsciiHigh == 129);

constexpr char32_t glyph(unsigned byte) {
  if (byte < 0x20) return kLow[byte];
  if (byte == 0x7F) return kHouse;
  if (byte < 0x80) return byte;
  return kHigh[byte - 0x80];
}

struct Utf8 {
  char bytes[4] = {};
  std::uint8_t length = 0;
};

// Three bytes are enough because the tables hold 16-bit values: U+2302 gives E2 8C 82. A code
// point above U+FFFF would need a fourth byte, which is not produced here.
constexpr Utf8 encode(char32_t cp) {
  Utf8 u;
  if (cp < 0x80) {
    u.bytes[0] = static_cast<char>(cp);
    u.length = 1;
  } else if (cp < 0x800) {
    u.bytes[0] = static_cast<char>(0xC0 | (cp >> 6));
    u.bytes[1] = static_cast<char>(0x80 | (cp & 0x3F));
    u.length = 2;
  } else {
    u.bytes[0] = static_cast<char>(0xE0 | (cp >> 12));
    u.bytes[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    u.bytes[2] = static_cast<char>(0x80 | (cp & 0x3F));
    u.length = 3;
  }
  return u;
}

constexpr std::array<Utf8, 256> make_utf8_table() {
  std::array<Utf8, 256> table{};
  // Byte 0 becomes a space here, while cp437_to_unicode() gives U+0000 for it; text built from
  // this table thus holds no NUL.
  for (unsigned b = 0; b < 256; ++b) table[b] = encode(b == 0 ? U' ' : glyph(b));
  return table;
}

constexpr std::array<Utf8, 256> kUtf8 = make_utf8_table();

}  // namespace

char32_t cp437_to_unicode(std::uint8_t byte) { return glyph(byte); }

// The view points into the static table, so it stays valid after the call and nothing is
// allocated.
std::string_view cp437_utf8(std::uint8_t byte) {
  const Utf8& u = kUtf8[byte];
  return {u.bytes, u.length};
}

char cp437_ascii(std::uint8_t byte) {
  if (byte < 0x20) return kAsciiLow[byte];
  if (byte == 0x7F) return '^';
  if (byte < 0x80) return static_cast<char>(byte);
  return kAsciiHigh[byte - 0x80];
}

// Code points below 0x80 return unchanged, control codes included, so U+0001 and U+263A both give
// byte 1. Others are searched for: U+00E9 is kHigh[2] and gives 0x82. The result is -1 when no
// byte has the glyph, so callers must test the sign before narrowing to a char.
int unicode_to_cp437(char32_t code_point) {
  if (code_point < 0x80) return static_cast<int>(code_point);
  for (unsigned b = 0x80; b < 256; ++b)
    if (kHigh[b - 0x80] == code_point) return static_cast<int>(b);
  for (unsigned b = 1; b < 0x20; ++b)
    if (kLow[b] == code_point) return static_cast<int>(b);
  if (code_point == kHouse) return 0x7F;
  return -1;
}

}  // namespace vlr::platform
