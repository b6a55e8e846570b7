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

// The character set a member's name and comment are in.
enum class MemberText : std::uint8_t {
  cp437,   // a DOS name, the catalog's own set
  utf8,    // known to be UTF-8
  locale,  // bytes of the creator's locale, taken to be the user's
};

struct RawMember {
  std::string name;  // as stored; may hold a path
  MemberText text = MemberText::cp437;
  std::uint16_t date = 0, time = 0;  // DOS words
  bool unix_time = false;            // then `mtime` holds the time instead
  std::int64_t mtime = 0;
  std::uint64_t size = 0;
  std::string comment;
};

struct ArchiveListing {
  std::vector<RawMember> members;
  std::string comment;  // of the archive as a whole
  MemberText comment_text = MemberText::cp437;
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
// ZIP and LHarc archives (LZH, LZS) through libarchive. LHarc names are
// DOS names; ZIP names are UTF-8 or the locale's until
// read_zip_directory() says more.
bool list_with_libarchive(ByteSource& in, ArchiveListing& out, std::string& error);
// tar (plain or compressed with gzip, bzip2, xz or zstd), 7z, rar, cab and
// cpio through libarchive; a hard link has the size of the member it
// links to. A name is UTF-8 when libarchive finds it so (it decodes the
// names these formats store as UTF-8 or UTF-16), else the locale's.
bool list_unix_archive(ByteSource& in, ArchiveListing& out, std::string& error);
// What the central directory of a ZIP archive says of the members
// listed (matched by name): the set of each name and comment (UTF-8 when
// flagged so, else code page 437 when made on DOS, OS/2 or Windows, else
// as listed) and, with `comments`, the archive's and the members'
// comments. Nothing when it has no central directory.
void read_zip_directory(ByteSource& in, ArchiveListing& out, bool comments);

}  // namespace vlr::index
