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
  std::vector<IndexedMember> members;
};

struct IndexedDir {
  std::string path;  // "" for the root, else "\NAME\NAME"
  std::vector<IndexedFile> files;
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

  void warn(std::string text) { warnings.push_back(std::move(text)); }
};

}  // namespace vlr::index
