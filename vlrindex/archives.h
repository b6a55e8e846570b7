// Archive files among the indexed files: which extensions are archives,
// and their members as catalog members.
#pragma once

#include <string>
#include <string_view>

#include "vlrindex/byte_source.h"
#include "vlrindex/volume.h"

namespace vlr::index {

// The archive type of an extension (upper case) as an index in the order of
// the configuration's archive flags (ARC ARK LBR LZH LZS PAK PKA ZIP ZOO),
// or -1.
int archive_type_of(std::string_view ext);

struct MemberOptions {
  bool comments = false;    // "Extract comments from archive files"
  bool long_names = true;   // a member whose name had to change keeps it as its comment
};

// Lists the members of `file` (whose extension is of archive type `type`)
// into file.members; with comments on, a ZIP archive's own comment
// becomes the file's. A damaged archive leaves the file a plain file and
// adds a warning naming `where`.
void add_members(int type, ByteSource& in, const MemberOptions& options, IndexedFile& file, ScanLog& log,
                 const std::string& where);

}  // namespace vlr::index
