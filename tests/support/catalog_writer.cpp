/*
 * Serialises a CatalogBuilder: header, volumes and subdirectories first, then the file records.
 * The whole text, the offset of a record and the file on disk come from the same helpers, so an
 * offset matches the bytes written. Nothing is validated, which lets a test produce inconsistent
 * or truncated catalogs on purpose.
 */
#include "catalog_writer.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

namespace vlr::testing {
namespace {

void u16(std::string& out, std::uint16_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>(v >> 8);
}
void u32(std::string& out, std::uint32_t v) {
  u16(out, static_cast<std::uint16_t>(v & 0xFFFF));
  u16(out, static_cast<std::uint16_t>(v >> 16));
}
// Longer text is cut and shorter text padded. An 8-character name in its 9-byte field keeps one
// zero as terminator; a 9-character name would fill the field and have none.
void fixed(std::string& out, const std::string& text, std::size_t size, char pad) {
  std::string field = text.substr(0, size);
  field.resize(size, pad);
  out += field;
}
// Absent text is one blank with no line feed, while empty text is the flag and a line feed, so the
// two stay distinct when read back.
void optional_line(std::string& out, const std::optional<std::string>& text, char flag) {
  if (!text) {
    out += ' ';
    return;
  }
  out += flag;
  out += *text;
  out += '\n';
}

void file_record(std::string& out, const TestFile& f, bool release1) {
  fixed(out, f.name, 9, '\0');
  fixed(out, f.ext, 4, '\0');
  u16(out, f.date);
  u16(out, f.time);
  u32(out, f.size);
  u16(out, f.volume);
  u16(out, f.subdir);
  optional_line(out, f.comment, f.comment_flag);
  if (!release1) optional_line(out, f.category, f.category_flag);
}

std::string head(const CatalogBuilder& b) {
  std::string out = b.magic + "\n" + b.version + "\n";
  // An override changes just the number in the header; the records in the vectors are still
  // written in full.
  u16(out, b.nv.value_or(static_cast<std::uint16_t>(b.volumes.size())));
  u16(out, b.ns.value_or(static_cast<std::uint16_t>(b.subdirs.size())));
  u16(out, b.nf.value_or(static_cast<std::uint16_t>(b.files.size())));
  for (const TestVolume& v : b.volumes) {
    fixed(out, v.name, 11, ' ');
    u32(out, v.total);
    u32(out, v.free);
    u16(out, v.files);
    u16(out, v.subdirs);
    u16(out, v.date);
    out += v.bootable;
  }
  for (const TestSubdir& s : b.subdirs) {
    u16(out, s.owner);
    out += s.name;
    out += '\n';
  }
  return out;
}

}  // namespace

TestFile test_file(std::string name, std::string ext, std::uint16_t volume, std::uint16_t subdir) {
  TestFile f;
  f.name = std::move(name);
  f.ext = std::move(ext);
  f.volume = volume;
  f.subdir = subdir;
  return f;
}

// Bit 15 of the volume word marks the member, and the subdir word then carries the archive's file
// number: volume 1 becomes 0x8001.
TestFile archive_member(std::string name, std::string ext, std::uint16_t volume, std::uint16_t archive) {
  return test_file(std::move(name), std::move(ext), static_cast<std::uint16_t>(volume | 0x8000), archive);
}

std::string CatalogBuilder::bytes() const {
  std::string out = head(*this);
  for (const TestFile& f : files) file_record(out, f, release1());
  return out;
}

// Serialises everything before record k and takes the length. A k at or past the number of files
// gives the size of the whole catalog.
std::size_t CatalogBuilder::file_offset(std::size_t k) const {
  std::string out = head(*this);
  for (std::size_t i = 0; i < k && i < files.size(); ++i) file_record(out, files[i], release1());
  return out.size();
}

void CatalogBuilder::write(const std::string& host_path, std::optional<std::size_t> length) const {
  std::string data = bytes();
  // A length beyond the real size extends the file with zero bytes.
  if (length) data.resize(*length);
  std::ofstream(host_path, std::ios::binary) << data;
}

std::string read_host_file(const std::string& host_path) {
  std::ifstream in(host_path, std::ios::binary);
  // A file that cannot be opened gives an empty string, not an error.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  // A last line without a line feed is still returned, and a final line feed adds no empty line.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<TestVolume> numbered_volumes(const std::string& stem, int count) {
  std::vector<TestVolume> volumes;
  for (int k = 1; k <= count; ++k) {
    char number[16];
    // Two digits are a minimum: 7 gives "07", 100 gives "100".
    std::snprintf(number, sizeof number, "%02d", k);
    volumes.push_back({stem + number});
  }
  return volumes;
}

}  // namespace vlr::testing
