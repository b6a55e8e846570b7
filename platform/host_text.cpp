#include "platform/host_text.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <wctype.h>

#include <cstdint>

#include "platform/ascii.h"
#include "platform/internal/cp437.h"
#include "platform/internal/terminal_kind.h"

namespace vlr::platform {
namespace {

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

// The converters between the locale's set and UTF-32, opened once: a
// catalog run converts every name of a tree.
struct Converters {
  iconv_t from_locale = kNoConverter;        // locale -> UTF-32LE
  iconv_t from_utf8 = kNoConverter;          // UTF-8 -> UTF-32LE
  iconv_t to_locale = kNoConverter;          // UTF-8 -> locale, with look-alikes
  iconv_t look_alike = kNoConverter;         // UTF-32LE -> ASCII look-alikes
  locale_t utf8 = static_cast<locale_t>(0);  // the locale whose look-alike and case tables are used
  bool locale_is_utf8 = false;

  Converters() {
    const std::string charset = locale_charset();
    locale_is_utf8 = charset == "UTF-8";
    from_locale = ::iconv_open("UTF-32LE", charset.c_str());
    from_utf8 = ::iconv_open("UTF-32LE", "UTF-8");
    to_locale = ::iconv_open((charset + "//TRANSLIT").c_str(), "UTF-8");
    look_alike = ::iconv_open("ASCII//TRANSLIT", "UTF-32LE");
    utf8 = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  }
  ~Converters() {
    for (iconv_t cd : {from_locale, from_utf8, to_locale, look_alike})
      if (cd != kNoConverter) ::iconv_close(cd);
    if (utf8 != static_cast<locale_t>(0)) ::freelocale(utf8);
  }
};

Converters& converters() {
  static Converters c;
  return c;
}

// Runs one iconv conversion of a whole buffer; false on any failure.
bool convert(iconv_t cd, const char* in, std::size_t in_size, std::string& out) {
  if (cd == kNoConverter) return false;
  ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
  out.assign(in_size * 4 + 16, '\0');
  char* in_ptr = const_cast<char*>(in);
  char* out_ptr = out.data();
  std::size_t out_left = out.size();
  if (::iconv(cd, &in_ptr, &in_size, &out_ptr, &out_left) == static_cast<std::size_t>(-1)) return false;
  if (::iconv(cd, nullptr, nullptr, &out_ptr, &out_left) == static_cast<std::size_t>(-1)) return false;
  out.resize(out.size() - out_left);
  return true;
}

// The code points of `text`, read by `from` (a converter to UTF-32LE); a
// byte that starts no character of its set is U+FFFF.
constexpr char32_t kInvalid = 0xFFFF;

std::u32string code_points(iconv_t from, std::string_view text) {
  std::u32string out;
  if (from == kNoConverter) {
    for (unsigned char b : text) out += b < 0x80 ? char32_t{b} : kInvalid;
    return out;
  }
  ::iconv(from, nullptr, nullptr, nullptr, nullptr);
  char* in = const_cast<char*>(text.data());
  std::size_t in_left = text.size();
  while (in_left > 0) {
    char buffer[4];
    char* out_ptr = buffer;
    std::size_t out_left = sizeof buffer;
    const std::size_t r = ::iconv(from, &in, &in_left, &out_ptr, &out_left);
    if (out_left == 0) {
      const auto* b = reinterpret_cast<const unsigned char*>(buffer);
      out += static_cast<char32_t>(b[0] | b[1] << 8 | b[2] << 16 | static_cast<std::uint32_t>(b[3]) << 24);
      continue;
    }
    if (r != static_cast<std::size_t>(-1)) break;
    // Not a character of the set (or cut short at the end): one byte goes.
    out += kInvalid;
    ++in;
    --in_left;
    ::iconv(from, nullptr, nullptr, nullptr, nullptr);
  }
  return out;
}

// The look-alike of a character code page 437 lacks, in code page 437
// bytes; empty when there is none.
std::string look_alike(char32_t cp) {
  Converters& c = converters();
  if (c.utf8 == static_cast<locale_t>(0)) return {};
  const locale_t before = ::uselocale(c.utf8);
  char in[4];
  for (int i = 0; i < 4; ++i) in[i] = static_cast<char>((cp >> (8 * i)) & 0xFF);
  std::string out;
  const bool ok = convert(c.look_alike, in, sizeof in, out);
  ::uselocale(before);
  if (!ok || out.find('?') != std::string::npos) return {};
  return out;
}

char32_t upper(char32_t cp) {
  Converters& c = converters();
  if (cp < 0x80) return upper_ascii(static_cast<unsigned char>(cp));
  if (c.utf8 == static_cast<locale_t>(0)) return cp;
  return static_cast<char32_t>(::towupper_l(static_cast<wint_t>(cp), c.utf8));
}

bool plain_ascii(std::string_view text) {
  for (unsigned char b : text)
    if (b >= 0x80) return false;
  return true;
}

std::string to_cp437(iconv_t from, std::string_view text, HostTextOptions options) {
  if (plain_ascii(text)) {
    std::string out(text);
    if (options.upper)
      for (char& ch : out) ch = static_cast<char>(upper_ascii(static_cast<unsigned char>(ch)));
    return out;
  }
  std::string out;
  for (char32_t cp : code_points(from, text)) {
    if (cp == kInvalid) {
      out += options.replacement;
      continue;
    }
    if (options.upper) cp = upper(cp);
    const int byte = unicode_to_cp437(cp);
    if (byte >= 0) {
      out += static_cast<char>(byte);
      continue;
    }
    const std::string alike = look_alike(cp);
    out += alike.empty() ? std::string(1, options.replacement) : alike;
  }
  return out;
}

}  // namespace

std::string host_text_to_cp437(std::string_view host, HostTextOptions options) {
  return to_cp437(converters().from_locale, host, options);
}

std::string utf8_text_to_cp437(std::string_view utf8, HostTextOptions options) {
  return to_cp437(converters().from_utf8, utf8, options);
}

std::string cp437_to_utf8(std::string_view cp437) {
  std::string utf8;
  utf8.reserve(cp437.size());
  for (unsigned char b : cp437) {
    if (b >= 0x20 && b < 0x7F)  // printable ASCII is itself
      utf8 += static_cast<char>(b);
    else
      utf8 += cp437_utf8(b);
  }
  return utf8;
}

std::string cp437_to_host_text(std::string_view cp437) {
  const std::string utf8 = cp437_to_utf8(cp437);
  Converters& c = converters();
  if (c.locale_is_utf8 || plain_ascii(utf8)) return utf8;
  std::string out;
  if (convert(c.to_locale, utf8.data(), utf8.size(), out)) return out;
  out.clear();
  for (unsigned char b : cp437) out += b < 0x80 ? static_cast<char>(b) : cp437_ascii(b);
  return out;
}

Utf8Ctype::Utf8Ctype() : before_(static_cast<locale_t>(0)) {
  const locale_t utf8 = converters().utf8;
  if (utf8 != static_cast<locale_t>(0)) before_ = ::uselocale(utf8);
}

Utf8Ctype::~Utf8Ctype() {
  if (before_ != static_cast<locale_t>(0)) ::uselocale(before_);
}

}  // namespace vlr::platform
