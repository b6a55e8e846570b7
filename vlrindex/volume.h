// One indexed volume as the sources produce it, before it becomes catalog
// records: its label and space figures, and its directories (the root
// first) with their files and the members of their archives, all with DOS
// names already.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vlr::index {

struct IndexedMember {
  std::string name, ext;
  std::uint16_t date = 0, time = 0;
  std::uint32_t size = 0;
  std::string comment;
};

struct IndexedFile {
  std::string name, ext;
  std::uint16_t date = 0, time = 0;
  std::uint32_t size = 0;
  std::string comment;  // the long host name, or the archive's comment
  std::string host;     // the host's name in code page 437 (its identity on a refresh)
  bool long_name = false;  // the host name is no 8.3 name (name and ext were made from it)
  std::vector<IndexedMember> members;
};

struct IndexedDir {
  std::string path;  // "" for the root, else "\NAME\NAME"
  std::vector<IndexedFile> files;
  std::string long_name;  // the host name (code page 437) kept for its ".ID" entry, else ""
};

struct IndexedVolume {
  std::string label;  // 11 characters, blank-padded
  std::uint32_t total = 0, free = 0;
  char bootable = 'N';
  std::vector<IndexedDir> dirs;  // dirs[0] is the root

  std::size_t file_count() const;
};

// What a scan met that the user should hear about: files and directories
// that could not be read, values that were clamped, damaged archives.
struct ScanLog {
  std::vector<std::string> warnings;
  std::size_t clamped_sizes = 0;
  std::size_t clamped_dates = 0;
  std::size_t archives = 0;
  std::size_t unreadable = 0;    // directories and entries that could not be read
  bool root_unreadable = false;  // the last volume's top directory could not be read

  void warn(std::string text) { warnings.push_back(std::move(text)); }
};

}  // namespace vlr::index
