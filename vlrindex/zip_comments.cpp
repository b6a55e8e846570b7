// What a ZIP archive's central directory says that libarchive does not
// hand out: the archive's comment after the end-of-central-directory
// record, and for each member its comment, the system that made it and
// whether its name and comment are UTF-8.
//   end record: "PK\5\6", entries (u16) at 10, directory offset (u32) at
//   16, comment length (u16) at 20, comment at 22; it sits within the last
//   65557 bytes of the file.
//   directory entry: "PK\1\2", the system that made it (u8) at 5 (0
//   MS-DOS, 6 OS/2, 11 NTFS, 14 VFAT: names in the DOS code page), flags
//   (u16) 8 (bit 11: name and comment in UTF-8), name length (u16) 28,
//   extra length 30, comment length 32, name at 46, then extra, then
//   comment.
// libarchive lists a name as the directory holds it (the process reads
// names as UTF-8), so members are matched by those bytes.
#include <algorithm>
#include <map>
#include <optional>
#include <vector>

#include "vlrindex/archive_listing.h"

namespace vlr::index {
namespace {

constexpr std::size_t kEndRecord = 22;
constexpr std::size_t kEntry = 46;
constexpr std::uint64_t kSearch = 65535 + kEndRecord;
constexpr std::uint16_t kUtf8Flag = 1u << 11;

bool made_on_dos(std::uint8_t system) { return system == 0 || system == 6 || system == 11 || system == 14; }

struct Entry {
  std::optional<MemberText> text;  // none: as libarchive found it
  std::string comment;
};

}  // namespace

void read_zip_directory(ByteSource& in, ArchiveListing& out, bool comments) {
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

  std::map<std::string, Entry> entries;
  std::uint8_t first_system = 0;
  std::uint64_t at = get32(rec + 16);
  for (std::uint16_t n = get16(rec + 10); n > 0; --n) {
    std::uint8_t e[kEntry];
    if (!in.read_exact(at, e, kEntry) || get32(e) != 0x02014b50) break;
    const std::size_t name_length = get16(e + 28), extra = get16(e + 30), comment = get16(e + 32);
    std::string name(name_length, '\0'), text(comment, '\0');
    if (!in.read_exact(at + kEntry, name.data(), name_length)) break;
    if (comments && comment > 0 && !in.read_exact(at + kEntry + name_length + extra, text.data(), comment)) text.clear();
    if (entries.empty()) first_system = e[5];
    std::optional<MemberText> set;
    if (get16(e + 8) & kUtf8Flag)
      set = MemberText::utf8;
    else if (made_on_dos(e[5]))
      set = MemberText::cp437;
    entries[name] = {set, text};
    at += kEntry + name_length + extra + comment;
  }
  for (RawMember& m : out.members) {
    const auto it = entries.find(m.name);
    if (it == entries.end()) continue;
    m.text = it->second.text.value_or(m.text);
    m.comment = it->second.comment;
  }
  if (!comments) return;
  const std::size_t comment_length = get16(rec + 20);
  const std::size_t available = tail.size() - static_cast<std::size_t>(rec - tail.data()) - kEndRecord;
  out.comment.assign(reinterpret_cast<const char*>(rec + kEndRecord), std::min(comment_length, available));
  // The archive's comment has no flag: in the DOS code page when its
  // first member was made there, else in the creator's locale.
  out.comment_text = entries.empty() || made_on_dos(first_system) ? MemberText::cp437 : MemberText::locale;
}

}  // namespace vlr::index
