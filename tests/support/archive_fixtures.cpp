/*
 * Builds small archives as byte strings in memory, with member data stored uncompressed. The
 * little-endian helpers append to the end of a string, so the order of the calls is the file
 * layout and offsets come from the string's current length. Header checksums of LHarc and tar and
 * the CRC of gzip are computed, while the data CRCs of ZIP, LHarc, ARC and ZOO are left 0. The
 * gzip wrapper takes any bytes, such as a finished tar archive.
 */
#include "archive_fixtures.h"

#include <algorithm>

namespace vlr::testing {
namespace {

void u8(std::string& o, unsigned v) { o += static_cast<char>(v & 0xFF); }
// Low byte first: 0x1234 becomes 34 12. Higher bits are dropped, so a length of 65536 would be
// written as 0.
void u16(std::string& o, unsigned v) {
  u8(o, v);
  u8(o, v >> 8);
}
void u32(std::string& o, std::uint32_t v) {
  u16(o, v & 0xFFFF);
  u16(o, v >> 16);
}
// Cuts or pads text to exactly n bytes. A text of n or more leaves no room for padding: "src/Main
// Program.c" in 13 bytes becomes "src/Main Prog" without a NUL.
void fixed(std::string& o, const std::string& text, std::size_t n, char pad) {
  std::string f = text.substr(0, n);
  f.resize(n, pad);
  o += f;
}

}  // namespace

std::string zip_archive(const std::vector<FixtureMember>& members, const std::string& comment) {
  std::string out, central;
  for (const FixtureMember& m : members) {
    // Taken before the local header is appended, because the central entry has to point at that
    // header's first byte.
    const auto offset = static_cast<std::uint32_t>(out.size());
    // Local header: stored, CRC left 0 (listing does not check it).
    u32(out, 0x04034b50);
    // Bit 11 marks the name as UTF-8; both headers carry the same flags.
    const unsigned flags = m.utf8 ? 1u << 11 : 0;
    u16(out, 10), u16(out, flags), u16(out, 0), u16(out, m.time), u16(out, m.date);
    u32(out, 0), u32(out, static_cast<std::uint32_t>(m.data.size())),
        u32(out, static_cast<std::uint32_t>(m.data.size()));
    u16(out, static_cast<unsigned>(m.name.size())), u16(out, 0);
    out += m.name + m.data;
    u32(central, 0x02014b50);
    u8(central, 20), u8(central, m.system), u16(central, 10), u16(central, flags), u16(central, 0);
    u16(central, m.time), u16(central, m.date);
    u32(central, 0), u32(central, static_cast<std::uint32_t>(m.data.size())),
        u32(central, static_cast<std::uint32_t>(m.data.size()));
    // The member's comment is stored in the central entry alone; the local header has no field for
    // it.
    u16(central, static_cast<unsigned>(m.name.size())), u16(central, 0),
        u16(central, static_cast<unsigned>(m.comment.size()));
    u16(central, 0), u16(central, 0), u32(central, 0), u32(central, offset);
    central += m.name + m.comment;
  }
  // Must be read before central is appended. One member "A.TXT" with one byte of data gives 30 + 5
  // + 1 = 36.
  const auto dir_offset = static_cast<std::uint32_t>(out.size());
  out += central;
  u32(out, 0x06054b50);
  u16(out, 0), u16(out, 0), u16(out, static_cast<unsigned>(members.size())),
      u16(out, static_cast<unsigned>(members.size()));
  u32(out, static_cast<std::uint32_t>(central.size())), u32(out, dir_offset);
  u16(out, static_cast<unsigned>(comment.size()));
  return out + comment;
}

std::string lharc_archive(const std::vector<FixtureMember>& members, const std::string& method) {
  std::string out;
  for (const FixtureMember& m : members) {
    std::string h;  // from the method on
    h += method.substr(0, 5);
    u32(h, static_cast<std::uint32_t>(m.data.size())), u32(h, static_cast<std::uint32_t>(m.data.size()));
    u16(h, m.time), u16(h, m.date);
    u8(h, 0x20), u8(h, 0);  // attribute, level 0
    u8(h, static_cast<unsigned>(m.name.size()));
    h += m.name;
    u16(h, 0);  // CRC-16 of the data
    unsigned sum = 0;
    for (unsigned char c : h) sum += c;
    // The size leaves out these two bytes themselves: 22 plus the name, so 27 for "EMPTY". It has
    // to fit one byte, which limits names to 233 characters. The sum is kept modulo 256.
    u8(out, static_cast<unsigned>(h.size())), u8(out, sum);
    out += h + m.data;
  }
  // A header size of 0 ends the archive.
  u8(out, 0);
  return out;
}

std::string arc_archive(const std::vector<FixtureMember>& members, bool end_marker) {
  std::string out;
  for (const FixtureMember& m : members) {
    u8(out, 0x1A), u8(out, 2);  // stored
    fixed(out, m.name, 13, '\0');
    u32(out, static_cast<std::uint32_t>(m.data.size()));
    u16(out, m.date), u16(out, m.time), u16(out, 0);
    u32(out, static_cast<std::uint32_t>(m.data.size()));
    out += m.data;
  }
  // The comma puts both bytes under the condition. Without them the archive just stops after the
  // last member's data.
  if (end_marker) u8(out, 0x1A), u8(out, 0);
  return out;
}

std::string lbr_archive(const std::vector<FixtureMember>& members) {
  const std::size_t entries = members.size() + 1;
  // The directory counts itself as an entry, at 32 bytes each in 128-byte sectors: three members
  // fill one sector, four need two.
  const std::size_t dir_sectors = (entries * 32 + 127) / 128;
  std::string dir, data;
  u8(dir, 0);
  fixed(dir, "", 11, ' ');
  u16(dir, 0), u16(dir, static_cast<unsigned>(dir_sectors));
  dir += std::string(16, '\0');
  // Data starts right after the directory, and each member moves this on by its own sectors; an
  // empty member takes none.
  std::size_t sector = dir_sectors;
  for (const FixtureMember& m : members) {
    const std::size_t sectors = (m.data.size() + 127) / 128;
    const std::size_t dot = m.name.find('.');
    u8(dir, 0);
    fixed(dir, m.name.substr(0, dot), 8, ' ');
    // A name without a dot gets a blank extension, and the whole name goes to the field before,
    // cut to 8.
    fixed(dir, dot == std::string::npos ? "" : m.name.substr(dot + 1), 3, ' ');
    u16(dir, static_cast<unsigned>(sector)), u16(dir, static_cast<unsigned>(sectors)), u16(dir, 0);
    u16(dir, m.date), u16(dir, m.date), u16(dir, m.time), u16(dir, m.time);  // here `date` counts days from 1978
    // The number of padding bytes in the last sector: 13 bytes of data leave 115.
    u8(dir, static_cast<unsigned>(sectors * 128 - m.data.size()));
    dir += std::string(5, '\0');
    std::string d = m.data;
    d.resize(sectors * 128, '\x1A');
    data += d;
    sector += sectors;
  }
  // Fills the rest of the last directory sector with 0xFF, which marks the leftover entries as
  // unused.
  dir.resize(dir_sectors * 128, '\xFF');
  return dir + data;
}

std::string zoo_archive(const std::vector<FixtureMember>& members) {
  std::string out;
  fixed(out, "ZOO 2.10 Archive.\x1a", 20, '\0');
  // The first entry starts at 34, the length of this header; the negative value beside it is the
  // format's check on that offset.
  u32(out, 0xFDC4A7DC), u32(out, 34), u32(out, static_cast<std::uint32_t>(-34)), u8(out, 2), u8(out, 0);
  // Writes one 51-byte directory entry; a null member gives the closing entry, with zeros and an
  // empty name.
  auto entry = [&](const FixtureMember* m, std::uint32_t next, std::uint32_t data_at, std::uint32_t comment_at) {
    u32(out, 0xFDC4A7DC), u8(out, 1), u8(out, 0), u32(out, next), u32(out, data_at);
    u16(out, m ? m->date : 0), u16(out, m ? m->time : 0), u16(out, 0);
    const auto size = static_cast<std::uint32_t>(m ? m->data.size() : 0);
    u32(out, size), u32(out, size), u8(out, 1), u8(out, 0), u8(out, 0), u8(out, 0);
    u32(out, comment_at), u16(out, static_cast<unsigned>(m ? m->comment.size() : 0));
    fixed(out, m ? m->name : "", 13, '\0');
  };
  for (const FixtureMember& m : members) {
    const auto here = static_cast<std::uint32_t>(out.size());
    // The 51 is the length of what entry writes and must change with it. For a first member at 34
    // with 13 bytes of data and a 15-byte comment, the data is at 85, the comment at 98 and the
    // next entry at 113.
    const std::uint32_t data_at = here + 51;
    const std::uint32_t comment_at = data_at + static_cast<std::uint32_t>(m.data.size());
    const std::uint32_t next = comment_at + static_cast<std::uint32_t>(m.comment.size());
    entry(&m, next, data_at, m.comment.empty() ? 0 : comment_at);
    out += m.data + m.comment;
  }
  entry(nullptr, 0, 0, 0);
  return out;
}

namespace {

// A number as tar writes it: octal digits, zero-padded, then a NUL.
std::string octal(std::uint64_t v, std::size_t width) {
  std::string digits(width - 1, '0');
  // Fills from the last digit backwards until v is used up: 0644 in width 8 gives "0000644" and
  // the NUL. Digits that do not fit are lost.
  for (std::size_t i = width - 1; i-- > 0 && v; v >>= 3) digits[i] = static_cast<char>('0' + (v & 7));
  return digits + '\0';
}

// The reflected CRC-32 that gzip uses, worked out bit by bit without a table.
std::uint32_t crc32(const std::string& data) {
  std::uint32_t crc = 0xFFFFFFFF;
  for (unsigned char c : data) {
    crc ^= c;
    for (int k = 0; k < 8; ++k) crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320 : crc >> 1;
  }
  return ~crc;
}

}  // namespace

std::string tar_archive(const std::vector<TarMember>& members) {
  std::string out;
  for (const TarMember& m : members) {
    const bool dir = !m.name.empty() && m.name.back() == '/';
    // Directories and links get size 0 and any data given for them is ignored, so no data blocks
    // follow their headers.
    const std::size_t size = dir || !m.link.empty() ? 0 : m.data.size();
    std::string h;
    fixed(h, m.name, 100, '\0');
    h += octal(dir ? 0755 : 0644, 8) + octal(0, 8) + octal(0, 8) + octal(size, 12) +
         octal(static_cast<std::uint64_t>(m.mtime), 12);
    h += std::string(8, ' ');  // the checksum, counted as blanks
    h += dir ? '5' : m.link.empty() ? '0' : '1';
    fixed(h, m.link, 100, '\0');
    h += std::string("ustar\0", 6) + "00";
    h.resize(512, '\0');
    unsigned sum = 0;
    for (unsigned char c : h) sum += c;
    // Offset 148 is the 100-byte name plus the 48 bytes of number fields. The sum has to be taken
    // while the field is still blank; it is then written as six digits, a NUL and a blank.
    h.replace(148, 8, octal(sum, 7) + ' ');
    out += h;
    if (size) {
      out += m.data;
      // Rounds up to whole 512-byte blocks, which works on the total because everything before is
      // already aligned.
      out.resize((out.size() + 511) / 512 * 512, '\0');
    }
  }
  out.resize(out.size() + 1024, '\0');  // two blank blocks end the archive
  return out;
}

std::string gzip_stored(const std::string& data) {
  std::string out("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10);
  std::size_t at = 0;
  // Runs at least once, so empty data still gets its final, empty block. 70000 bytes make blocks
  // of 65535 and 4465.
  do {
    const std::size_t n = std::min<std::size_t>(data.size() - at, 0xFFFF);
    u8(out, at + n == data.size() ? 1 : 0);  // a stored block, the last one flagged
    // A stored block gives its length and then the complement of it, which readers compare.
    u16(out, static_cast<unsigned>(n)), u16(out, static_cast<unsigned>(~n & 0xFFFF));
    out += data.substr(at, n);
    at += n;
  } while (at < data.size());
  u32(out, crc32(data)), u32(out, static_cast<std::uint32_t>(data.size()));
  return out;
}

}  // namespace vlr::testing
