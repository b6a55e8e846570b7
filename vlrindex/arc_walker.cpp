// ARC archives (SEA ARC and the compatible ARK, PAK and PKA): a chain of
// entries, each a header and the packed data.
//   0  0x1A marker
//   1  method: 0 ends the archive; 1 is the old stored form, whose header
//      lacks the original size; 2-19 packed files; 20 and up are
//      comments, directories and other records, skipped by their length
//   2  name, 13 bytes, NUL-terminated
//  15  packed length (u32)      19  DOS date (u16)    21  DOS time (u16)
//  23  CRC-16 (u16)             25  original size (u32), not for method 1
// Data of `packed length` bytes follows the header (29 bytes, 25 for
// method 1).
#include "vlrindex/archive_listing.h"

namespace vlr::index {
namespace {

constexpr std::uint8_t kMarker = 0x1A;
constexpr std::size_t kHeader = 29;
constexpr std::size_t kOldHeader = 25;
constexpr int kLastFileMethod = 19;

}  // namespace

bool walk_arc(ByteSource& in, ArchiveListing& out, std::string& error) {
  out = {};
  std::uint64_t at = 0;
  for (;;) {
    std::uint8_t h[kHeader] = {};
    const std::size_t got = in.read_at(at, h, kHeader);
    if (got == 0 && at > 0) return true;  // no end marker: the chain simply ends
    if (got < 2 || h[0] != kMarker) {
      error = "no ARC entry at offset " + std::to_string(at);
      out = {};
      return false;
    }
    const int method = h[1];
    if (method == 0) return true;
    const std::size_t header = method == 1 ? kOldHeader : kHeader;
    if (got < header) {
      error = "entry header cut short at offset " + std::to_string(at);
      out = {};
      return false;
    }
    const std::uint32_t packed = get32(h + 15);
    if (method <= kLastFileMethod) {
      if (!room_for_member(out, error)) return false;
      RawMember m;
      const char* name = reinterpret_cast<const char*>(h + 2);
      m.name.assign(name, strnlen(name, 13));
      m.date = get16(h + 19);
      m.time = get16(h + 21);
      m.size = method == 1 ? packed : get32(h + 25);
      out.members.push_back(std::move(m));
    }
    at += header + static_cast<std::uint64_t>(packed);
    if (at > in.size()) {
      error = "entry data runs past the end of the file";
      out = {};
      return false;
    }
  }
}

}  // namespace vlr::index
