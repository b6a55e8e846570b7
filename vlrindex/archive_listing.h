// The members of one archive as its reader finds them, and the readers:
// header walkers of our own for the formats libarchive does not read
// (ARC and its relatives ARK, PAK and PKA; LBR; ZOO), libarchive for ZIP
// and the LHarc family (LZH, LZS) and for the archives of Unix systems. Members are only listed, never
// extracted. Every reader returns false with a reason for a damaged or
// unknown archive, having listed nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vlrindex/byte_source.h"

namespace vlr::index {

struct RawMember {
  std::string name;  // as stored; may hold a path
  std::uint16_t date = 0, time = 0;  // DOS words
  bool unix_time = false;            // then `mtime` holds the time instead
  std::int64_t mtime = 0;
  std::uint64_t size = 0;
  std::string comment;
};

struct ArchiveListing {
  std::vector<RawMember> members;
  std::string comment;  // of the archive as a whole
};

// The most members one archive may list: more cannot fit a catalog.
constexpr std::size_t kMaxMembers = 65534;

// Room for one more member; else the listing is emptied and false returned
// with the reason.
inline bool room_for_member(ArchiveListing& out, std::string& error) {
  if (out.members.size() < kMaxMembers) return true;
  error = "too many members";
  out = {};
  return false;
}

bool walk_arc(ByteSource& in, ArchiveListing& out, std::string& error);
bool walk_lbr(ByteSource& in, ArchiveListing& out, std::string& error);
bool walk_zoo(ByteSource& in, ArchiveListing& out, std::string& error);
// ZIP and LHarc archives (LZH, LZS) through libarchive.
bool list_with_libarchive(ByteSource& in, ArchiveListing& out, std::string& error);
// tar (plain or compressed with gzip, bzip2, xz or zstd), 7z, rar, cab and
// cpio through libarchive; a hard link has the size of the member it
// links to.
bool list_unix_archive(ByteSource& in, ArchiveListing& out, std::string& error);
// The comments of a ZIP archive (its own and its members', matched by
// name) from its central directory; nothing when it has none.
void read_zip_comments(ByteSource& in, ArchiveListing& out);

}  // namespace vlr::index
