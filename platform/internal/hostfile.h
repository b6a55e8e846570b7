// Host files as the DOS file services open them.
//
// Opening never blocks. For reading only regular files are opened: a
// FIFO, a socket or a device node (none of which DOS had under a file
// name; its own devices are PRN, LPT1 and CON) is refused as a file that
// cannot be opened is, without being opened when it is seen beforehand.
// Every open is made with O_NONBLOCK (cleared once open) and checked again
// on what was opened, in case something else took the name meanwhile. For
// writing, a FIFO without a reader or a socket cannot be opened; a device
// (/dev/null on a mapped drive, say) takes the bytes.
//
// Writing follows the permission bits as the effective user meets them:
// the owner's bits when the user owns the file, the group's when the
// file's group is one of the user's, the others' otherwise. The superuser,
// whom the system lets write anything, is refused a file that nobody may
// write, as DOS's read-only attribute held for everyone. Opens for writing
// and the safe writer check it before touching the file.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/stream.h"

namespace vlr::platform {

// Who is asking: a user and its groups.
struct Credential {
  uid_t uid = 0;
  gid_t gid = 0;
  std::vector<gid_t> groups;  // supplementary groups
  static Credential effective();
};

// Whether `who` may write a file of status `st` (see above).
bool may_write(const struct stat& st, const Credential& who);

// Opens the regular file `path` for `mode` as fopen would; nullptr with
// *error set to an errno value when it fails or is refused (EACCES for a
// file that is not regular or may not be written, see above).
std::FILE* open_regular(const std::string& path, OpenMode mode, int* error);

// The path that `path` names once every symbolic link in its last
// component is followed (the file a save through a link replaces); the
// path itself when it is no link. Empty when the links go round in a loop.
std::string follow_links(const std::string& path);

}  // namespace vlr::platform
