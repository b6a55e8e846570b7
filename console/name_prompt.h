// The file-name prompt of the catalog and configuration files.
#pragma once

namespace vlr {

// Shows "Enter/edit " + direction + " " + kind + " file name or ESC to
// abort:\n" and lets the user edit name (61 bytes) in place, at most 60
// characters. False when the user gave up with Esc.
bool edit_file_name(const char* direction, const char* kind, char* name);
// The same edit of a file name at the cursor, after a prompt of the
// caller's own.
bool edit_name_here(char* name);

}  // namespace vlr
