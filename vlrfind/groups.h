// What VLRFIND works out over the files it found, across every catalog of
// the run: the groups of duplicates and the use of each disk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <utility>
#include <vector>

#include "vlrfind/found.h"

namespace vlr::find {

// The files whose name, extension, size, date and time are those of a file
// on another disk (a disk of another catalog counts as another disk), in
// groups of positions in `copies`: a group for each such name, extension,
// size, date and time, groups in the order of their names (bytes), sizes,
// dates and times, files in the order given. ".ID" entries are no files.
std::vector<std::vector<std::uint32_t>> group_duplicates(std::span<const Copy> copies);

// One disk's share of the files found.
struct DiskUsage {
  std::uint64_t files = 0;
  std::uint64_t bytes = 0;
  Found largest;  // the first of the largest files; its disk is the disk
};

// The use of each disk, added up file by file.
class DiskTally {
 public:
  // `found()` gives the file in full; it is asked only for a disk's first
  // file and for a file larger than all before it on its disk.
  template <typename MakeFound>
  void add(const Copy& c, MakeFound found) {
    auto [it, added] = index_.try_emplace({c.catalog, c.volume}, disks_.size());
    if (added) disks_.push_back({0, 0, found()});
    DiskUsage& d = disks_[it->second];
    ++d.files;
    d.bytes += c.size;
    if (c.size > d.largest.size) d.largest = found();
  }
  // Most bytes first (ties: in the order the disks were met).
  std::vector<DiskUsage> most_bytes_first() const;

 private:
  std::map<std::pair<std::uint32_t, std::uint16_t>, std::size_t> index_;
  std::vector<DiskUsage> disks_;
};

}  // namespace vlr::find
