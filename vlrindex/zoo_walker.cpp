// ZOO archives: a header and a chain of directory entries linked by file
// offsets.
// Header: 20 bytes of text, the tag 0xFDC4A7DC (u32) at 20, the offset of
// the first entry (u32) at 24.
// Entry: tag (u32) 0, type 4, packing method 5, next entry (u32) 6, data
// offset (u32) 10, DOS date 14, DOS time 16, CRC 18, original size (u32)
// 20, packed size (u32) 24, versions 28-29, deleted flag 30, structure 31,
// comment offset (u32) 32, comment length (u16) 36, name (13 bytes,
// NUL-terminated) 38. Type 2 entries go on with the variable part's length
// (u16) 51, time zone 53, CRC 54, then the long name's length 56, the
// directory's length 57 and the long name itself at 58. The chain ends
// with an entry whose next offset is 0.
#include "vlrindex/archive_listing.h"

namespace vlr::index {
namespace {

constexpr std::uint32_t kTag = 0xFDC4A7DC;
constexpr std::size_t kHeader = 28;
constexpr std::size_t kEntry = 51;
constexpr std::size_t kLongEntry = 58;
constexpr std::uint16_t kMaxComment = 4096;

}  // namespace

bool walk_zoo(ByteSource& in, ArchiveListing& out, std::string& error) {
  out = {};
  std::uint8_t h[kHeader];
  if (!in.read_exact(0, h, kHeader) || get32(h + 20) != kTag) {
    error = "no ZOO header";
    return false;
  }
  std::uint64_t at = get32(h + 24);
  for (;;) {
    std::uint8_t e[kLongEntry + 255] = {};
    const std::size_t got = in.read_at(at, e, sizeof e);
    if (got < kEntry || get32(e) != kTag) {
      error = "no ZOO entry at offset " + std::to_string(at);
      out = {};
      return false;
    }
    const std::uint32_t next = get32(e + 6);
    if (next == 0) return true;
    if (next <= at) {
      error = "entry chain loops back at offset " + std::to_string(at);
      out = {};
      return false;
    }
    if (e[30] == 0) {
      if (!room_for_member(out, error)) return false;
      RawMember m;
      const char* name = reinterpret_cast<const char*>(e + 38);
      m.name.assign(name, strnlen(name, 13));
      if (e[4] == 2 && got >= kLongEntry && get16(e + 51) > 0) {
        const std::size_t long_length = e[56];
        if (long_length > 0 && kLongEntry + long_length <= got)
          m.name.assign(reinterpret_cast<const char*>(e + kLongEntry), strnlen(reinterpret_cast<const char*>(e + kLongEntry), long_length));
      }
      m.date = get16(e + 14);
      m.time = get16(e + 16);
      m.size = get32(e + 20);
      const std::uint16_t comment_length = get16(e + 36);
      if (comment_length > 0 && comment_length <= kMaxComment) {
        std::string text(comment_length, '\0');
        if (in.read_exact(get32(e + 32), text.data(), comment_length)) m.comment = text;
      }
      out.members.push_back(std::move(m));
    }
    at = next;
  }
}

}  // namespace vlr::index
