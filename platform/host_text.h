// Text from the host (file and directory names, labels and comments typed
// on the command line) in the catalog's character set, code page 437, and
// catalog text back in the host's.
//
// Host text is read in the character set of the user's locale (LC_CTYPE,
// as the terminal shows it). A character that code page 437 holds becomes
// its byte; one it lacks becomes its look-alike ("À" -> "A", "€" -> "EUR",
// "—" -> "--"), and one with no look-alike, or a byte that is no character
// of the locale's set, becomes the caller's replacement character.
#pragma once

#include <locale.h>

#include <string>
#include <string_view>

namespace vlr::platform {

struct HostTextOptions {
  char replacement = '?';  // for bytes and characters that cannot be shown
  bool upper = false;      // letters in upper case (labels)
};

std::string host_text_to_cp437(std::string_view host, HostTextOptions options = {});
// The same for text known to be UTF-8 (names in archives that say so),
// whatever the locale's set.
std::string utf8_text_to_cp437(std::string_view utf8, HostTextOptions options = {});

// Each byte's glyph as UTF-8 (byte 0 a space): control bytes show as the
// PC's symbols, so catalog text never sends a tab or an escape to a
// terminal.
std::string cp437_to_utf8(std::string_view cp437);

// Catalog text for the host's terminal or a file: each byte's glyph in the
// locale's character set, or its ASCII look-alike where that set lacks it.
std::string cp437_to_host_text(std::string_view cp437);

// While one is alive, the C library of this thread takes text as UTF-8,
// whatever the user's locale: a library that hands out names converted
// to "the current locale" (libarchive) then loses none of them.
class Utf8Ctype {
 public:
  Utf8Ctype();
  ~Utf8Ctype();
  Utf8Ctype(const Utf8Ctype&) = delete;
  Utf8Ctype& operator=(const Utf8Ctype&) = delete;

 private:
  locale_t before_;
};

}  // namespace vlr::platform
