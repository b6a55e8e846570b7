// Archive files among the indexed files: which files are archives of
// which kind, and their members as catalog members.
//
// The kinds: first the nine of the configuration's archive flags, in their
// order (ARC ARK LBR LZH LZS PAK PKA ZIP ZOO), known by the extension of a
// file's DOS name; then those a Linux user has (tar, compressed tar, 7z,
// rar, cab, cpio), known by the end of its host name, case ignored.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "base/settings.h"
#include "vlrindex/byte_source.h"
#include "vlrindex/volume.h"

namespace vlr::index {

constexpr std::size_t kConfiguredArchiveKinds = kArchiveTypeCount;
constexpr std::size_t kArchiveKinds = 18;
using ArchiveKinds = std::array<bool, kArchiveKinds>;  // which kinds are listed

// The kind of one of the nine by its DOS extension (upper case), or -1.
int archive_type_of(std::string_view ext);

// The kind of a file from its host name and the extension of its DOS
// name, or -1.
int archive_kind_of(std::string_view host_name, std::string_view dos_ext);

// Whether a host name ends as an archive of any kind does.
bool may_be_archive(std::string_view host_name);

// The kinds a --archives value names: "all", "none", or a comma-separated
// list of kind names ("zip,lzh,tar.gz,7z", case ignored). False with a
// message naming the kinds for an unknown name.
bool parse_archive_kinds(std::string_view list, ArchiveKinds& out, std::string& error);

struct MemberOptions {
  bool comments = false;    // "Extract comments from archive files"
  bool long_names = true;   // a member whose name had to change keeps it as its comment
};

// Lists the members of `file` (an archive of kind `kind`) into
// file.members; with comments on, a ZIP archive's own comment becomes the
// file's. A damaged archive leaves the file a plain file and adds a
// warning naming `where`.
void add_members(int kind, ByteSource& in, const MemberOptions& options, IndexedFile& file, ScanLog& log,
                 const std::string& where);

}  // namespace vlr::index
