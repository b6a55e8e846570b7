// Catalog files for tests, built byte by byte from the file layout and
// independent of the library's own writers:
//   "VOLARIUM" LF, version LF, nv ns nf (u16 LE), volumes (11-byte name +
//   u32 total, u32 free, u16 files, u16 subdirs, u16 date, 1 byte boot),
//   subdirectories (u16 owner + name LF), files (9-byte name, 4-byte ext,
//   u16 date, u16 time, u32 size, u16 volume, u16 subdir, comment flag
//   [+ line], category flag [+ line] unless the version starts with "1").
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vlr::testing {

struct TestVolume {
  std::string name;  // padded with blanks to 11 characters
  std::uint32_t total = 1457664;
  std::uint32_t free = 1024;
  std::uint16_t files = 0;
  std::uint16_t subdirs = 0;
  std::uint16_t date = 0;
  char bootable = 'N';
  bool operator==(const TestVolume&) const = default;
};

struct TestSubdir {
  std::uint16_t owner = 0;
  std::string name;
  bool operator==(const TestSubdir&) const = default;
};

struct TestFile {
  std::string name;          // up to 8 characters
  std::string ext;           // up to 3 characters
  std::uint16_t volume = 0;  // the whole volume word, bit 15 included
  std::uint16_t subdir = 0;
  std::uint16_t date = 0;
  std::uint16_t time = 0;
  std::uint32_t size = 0;
  std::optional<std::string> comment;
  std::optional<std::string> category;
  char comment_flag = 'C';  // written when a comment is present
  char category_flag = 'C';
  // The same stored fields; the flag bytes are not compared.
  bool same_record(const TestFile& other) const {
    return name == other.name && ext == other.ext && volume == other.volume && subdir == other.subdir &&
           date == other.date && time == other.time && size == other.size && comment == other.comment &&
           category == other.category;
  }
};

// An ordinary record in subdirectory `subdir` of disk `volume`.
TestFile test_file(std::string name, std::string ext, std::uint16_t volume, std::uint16_t subdir);
// An archive member of the archive whose record is file number `archive`.
TestFile archive_member(std::string name, std::string ext, std::uint16_t volume, std::uint16_t archive);

class CatalogBuilder {
 public:
  std::string magic = "VOLARIUM";
  std::string version = "5.03";
  std::vector<TestVolume> volumes;
  std::vector<TestSubdir> subdirs{{0, "Root"}};
  std::vector<TestFile> files;
  // Counts written instead of the real ones.
  std::optional<std::uint16_t> nv, ns, nf;

  bool release1() const { return !version.empty() && version[0] == '1'; }
  std::string bytes() const;
  // Byte offset at which file record k starts.
  std::size_t file_offset(std::size_t k) const;
  // Writes bytes(), or its first `length` bytes, to a host file.
  void write(const std::string& host_path, std::optional<std::size_t> length = std::nullopt) const;
};

// The file's contents, for comparison.
std::string read_host_file(const std::string& host_path);
// The lines of a text, without their line feeds.
std::vector<std::string> lines_of(const std::string& text);

// Disks named STEM01, STEM02, ... (count of them), with the default figures.
std::vector<TestVolume> numbered_volumes(const std::string& stem, int count);

}  // namespace vlr::testing
