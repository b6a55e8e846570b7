// LBR libraries (CP/M and MS-DOS LU): a directory of 32-byte entries in
// 128-byte sectors at the start of the file.
//   0  status: 0 active, 0xFE deleted, 0xFF unused
//   1  name, 8 bytes, blank-padded     9  extension, 3 bytes
//  12  first sector (u16)             14  length in sectors (u16)
//  16  CRC (u16)                      18  creation date  20  change date
//  22  creation time                  24  change time    26  pad bytes in
//      the last sector                27  filler
// Entry 0 describes the directory itself: active, blank name, sector 0,
// its length the directory's size in sectors. Dates count days from
// 31 December 1977 (0: none); times are DOS time words.
#include "vlrindex/archive_listing.h"
#include "base/dosdate.h"

namespace vlr::index {
namespace {

constexpr std::size_t kEntry = 32;
constexpr std::size_t kSector = 128;
constexpr std::uint8_t kActive = 0;

// Days since 31 December 1977 as a DOS date word (0 when before 1980 or
// none).
std::uint16_t lbr_date(std::uint16_t days) {
  if (days == 0) return 0;
  // Civil date from a day count (days since 1970-01-01), proleptic Gregorian.
  // Day 1 is 1978-01-01, day 2922 from 1970-01-01.
  const long z = static_cast<long>(days) + 2921 + 719468;
  const long era = z / 146097;
  const long doe = z - era * 146097;
  const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long mp = (5 * doy + 2) / 153;
  const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  const int year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
  if (year < 1980 || year > 2107) return 0;
  return dos_date(year - 1980, month, day);
}

std::string field(const std::uint8_t* p, std::size_t n) {
  std::string s;
  for (std::size_t i = 0; i < n; ++i) s += static_cast<char>(p[i] & 0x7F);  // CP/M keeps attributes in bit 7
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

}  // namespace

bool walk_lbr(ByteSource& in, ArchiveListing& out, std::string& error) {
  out = {};
  std::uint8_t e[kEntry];
  if (!in.read_exact(0, e, kEntry) || e[0] != kActive || field(e + 1, 11) != "" || get16(e + 12) != 0 ||
      get16(e + 14) == 0) {
    error = "no LBR directory";
    return false;
  }
  const std::uint64_t dir_bytes = static_cast<std::uint64_t>(get16(e + 14)) * kSector;
  if (dir_bytes > in.size()) {
    error = "directory runs past the end of the file";
    return false;
  }
  for (std::uint64_t at = kEntry; at + kEntry <= dir_bytes; at += kEntry) {
    if (!in.read_exact(at, e, kEntry)) {
      error = "directory cut short";
      out = {};
      return false;
    }
    if (e[0] != kActive) continue;
    if (!room_for_member(out, error)) return false;
    RawMember m;
    const std::string name = field(e + 1, 8), ext = field(e + 9, 3);
    m.name = ext.empty() ? name : name + "." + ext;
    const std::uint16_t sectors = get16(e + 14);
    const std::uint8_t pad = e[26];
    m.size = static_cast<std::uint64_t>(sectors) * kSector - (sectors > 0 && pad < kSector ? pad : 0);
    const std::uint16_t changed = get16(e + 20);
    m.date = lbr_date(changed != 0 ? changed : get16(e + 18));
    m.time = m.date != 0 ? get16(changed != 0 ? e + 24 : e + 22) : 0;
    out.members.push_back(std::move(m));
  }
  return true;
}

}  // namespace vlr::index
