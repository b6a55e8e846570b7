/*
 * Turns a TERM value into capability flags, and a character set name into a 256-entry table of the
 * bytes to print. The table starts out as UTF-8; for another set, or when only ASCII is allowed,
 * the entries outside printable ASCII are replaced, by iconv's result where that is one usable
 * byte and by cp437_ascii's character otherwise. The flags come first, since their ascii_only
 * steers how the table is built.
 */
#include "platform/internal/terminal_kind.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <cctype>
#include <cstring>

#include "platform/internal/cp437.h"

namespace vlr::platform {
namespace {

bool is_dec_terminal(std::string_view term) {
  // The length test guards term[2]: "vt100" matches, "vt" does not.
  return term.size() > 2 && term.starts_with("vt") && std::isdigit(static_cast<unsigned char>(term[2]));
}

bool is_utf8(const std::string& charset) { return charset == "UTF-8" || charset == "utf8" || charset == "UTF8"; }

// The glyph of `byte` in `charset`, through iconv; empty when the set has
// no single byte for it (a wider form could take two cells, or carry
// shift sequences).
std::string convert(iconv_t cd, std::uint8_t byte) {
  const std::string_view utf8 = cp437_utf8(byte);
  char in[4];
  std::memcpy(in, utf8.data(), utf8.size());
  char out[8];
  char* in_ptr = in;
  char* out_ptr = out;
  std::size_t in_left = utf8.size(), out_left = sizeof out;
  ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (::iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left) == static_cast<std::size_t>(-1)) return {};
  // With no input, iconv writes whatever sequence returns to the initial shift state; it counts
  // towards the length, so a glyph that needs shifting fails the next test.
  if (::iconv(cd, nullptr, nullptr, &out_ptr, &out_left) == static_cast<std::size_t>(-1)) return {};
  if (out_ptr - out != 1) return {};
  const auto c = static_cast<unsigned char>(out[0]);
  if (c < 0x20 || c == 0x7F) return {};
  return std::string(out, 1);
}

}  // namespace

TerminalKind terminal_kind(const char* term) {
  const std::string_view name = term ? term : "";
  TerminalKind kind;
  if (name == "dumb") {
    kind.addressable = kind.colour = kind.private_modes = false;
    kind.ascii_only = true;
  } else if (is_dec_terminal(name)) {
    kind.colour = kind.private_modes = false;
    kind.ascii_only = true;
  }
  return kind;
}

std::string locale_charset() {
  locale_t user = ::newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
  if (user == static_cast<locale_t>(0)) return "ANSI_X3.4-1968";
  // Copied before freelocale, since the returned text may go with the locale.
  std::string charset = ::nl_langinfo_l(CODESET, user);
  ::freelocale(user);
  return charset;
}

GlyphTable::GlyphTable() {
  for (unsigned b = 0; b < 256; ++b) set(static_cast<std::uint8_t>(b), cp437_utf8(static_cast<std::uint8_t>(b)));
}

GlyphTable GlyphTable::for_terminal(const std::string& charset, bool ascii_only) {
  GlyphTable table;
  if (is_utf8(charset) && !ascii_only) return table;
  // The failure value of iconv_open also serves ascii_only, so both cases skip conversion and
  // closing.
  iconv_t cd = ascii_only ? reinterpret_cast<iconv_t>(-1) : ::iconv_open(charset.c_str(), "UTF-8");
  for (unsigned b = 0; b < 256; ++b) {
    const auto byte = static_cast<std::uint8_t>(b);
    if (byte >= 0x20 && byte < 0x7F) continue;
    const std::string glyph = cd == reinterpret_cast<iconv_t>(-1) || byte == 0 ? std::string() : convert(cd, byte);
    const char ascii = cp437_ascii(byte);
    // With ISO-8859-1, byte 0x82 (é) becomes the single byte 0xE9. Both views point at locals of
    // this pass, which set copies.
    table.set(byte, glyph.empty() ? std::string_view(&ascii, 1) : std::string_view(glyph));
  }
  if (cd != reinterpret_cast<iconv_t>(-1)) ::iconv_close(cd);
  return table;
}

void GlyphTable::set(std::uint8_t byte, std::string_view text) {
  Glyph& g = glyphs_[byte];
  g.length = static_cast<std::uint8_t>(text.size() < sizeof g.bytes ? text.size() : sizeof g.bytes);
  std::memcpy(g.bytes, text.data(), g.length);
}

}  // namespace vlr::platform
