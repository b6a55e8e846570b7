// File names and drive checks.
#pragma once

#include "base/outcome.h"
#include "console/dialog.h"

namespace vlr {

constexpr int kNameSize = 61;  // composed names: at most 60 characters

// out (at least kNameSize bytes) := drive, directory, base and extension,
// each from primary when it has it, else from defaults.
void merge_name(const char* primary, const char* defaults, char* out);
// A name composed part by part from a, then b, then default_name (a null a
// or b is skipped); at most kNameSize - 1 characters. Null without memory.
OwnedText compose_name(const char* a, const char* b, const char* default_name);
int trim_blanks(char* text);
// The checks before a file is opened; abandoned after the message that
// says why the name is refused (a blank inside it, a drive that is not
// there or not ready, an existing file the user keeps).
Outcome blank_in_name(char* name);
Outcome check_drive(const char* name);
Outcome may_overwrite(char* name);
// Whether two names lead to the same file on the host, after the drive
// mapping and ignoring the case of letters; false when either names no
// place (an unmapped drive, a missing directory).
bool same_file(const char* a, const char* b);

}  // namespace vlr
