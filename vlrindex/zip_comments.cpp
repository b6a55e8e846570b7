// The comments of a ZIP archive, which libarchive does not hand out: the
// archive's own after the end-of-central-directory record, the members'
// in their central directory entries.
//   end record: "PK\5\6", entries (u16) at 10, directory offset (u32) at
//   16, comment length (u16) at 20, comment at 22; it sits within the last
//   65557 bytes of the file.
//   directory entry: "PK\1\2", name length (u16) 28, extra length 30,
//   comment length 32, name at 46, then extra, then comment.
#include <algorithm>
#include <map>
#include <vector>

#include "vlrindex/archive_listing.h"

namespace vlr::index {
namespace {

constexpr std::size_t kEndRecord = 22;
constexpr std::size_t kEntry = 46;
constexpr std::uint64_t kSearch = 65535 + kEndRecord;

}  // namespace

void read_zip_comments(ByteSource& in, ArchiveListing& out) {
  const std::uint64_t size = in.size();
  if (size < kEndRecord) return;
  const std::uint64_t from = size > kSearch ? size - kSearch : 0;
  std::vector<std::uint8_t> tail(static_cast<std::size_t>(size - from));
  if (!in.read_exact(from, tail.data(), tail.size())) return;
  std::size_t end = tail.size() - kEndRecord + 1;
  const std::uint8_t* rec = nullptr;
  while (end-- > 0) {
    const std::uint8_t* p = tail.data() + end;
    if (p[0] == 'P' && p[1] == 'K' && p[2] == 5 && p[3] == 6) {
      rec = p;
      break;
    }
  }
  if (!rec) return;
  const std::size_t comment_length = get16(rec + 20);
  const std::size_t available = tail.size() - static_cast<std::size_t>(rec - tail.data()) - kEndRecord;
  out.comment.assign(reinterpret_cast<const char*>(rec + kEndRecord), std::min(comment_length, available));

  std::map<std::string, std::string> comments;
  std::uint64_t at = get32(rec + 16);
  for (std::uint16_t n = get16(rec + 10); n > 0; --n) {
    std::uint8_t e[kEntry];
    if (!in.read_exact(at, e, kEntry) || get32(e) != 0x02014b50) break;
    const std::size_t name_length = get16(e + 28), extra = get16(e + 30), comment = get16(e + 32);
    std::string name(name_length, '\0'), text(comment, '\0');
    if (!in.read_exact(at + kEntry, name.data(), name_length)) break;
    if (comment > 0 && in.read_exact(at + kEntry + name_length + extra, text.data(), comment)) comments[name] = text;
    at += kEntry + name_length + extra + comment;
  }
  for (RawMember& m : out.members)
    if (auto it = comments.find(m.name); it != comments.end()) m.comment = it->second;
}

}  // namespace vlr::index
