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

#include <string>
#include <string_view>

namespace vlr::platform {

struct HostTextOptions {
  char replacement = '?';  // for bytes and characters that cannot be shown
  bool upper = false;      // letters in upper case (labels)
};

std::string host_text_to_cp437(std::string_view host, HostTextOptions options = {});

// Catalog text for the host's terminal or a file: each byte's glyph in the
// locale's character set, or its ASCII look-alike where that set lacks it.
std::string cp437_to_host_text(std::string_view cp437);

}  // namespace vlr::platform
