// What VLRFIND works out over the files it found, across every catalog of
// the run: the groups of duplicates and the use of each disk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "vlrfind/found.h"

namespace vlr::find {

// The files whose name, extension, size, date and time are those of a file
// on another disk (a disk of another catalog counts as another disk), in
// groups: a group for each such name, extension, size, date and time,
// groups in the order of their first file, files in the order found.
std::vector<std::vector<Found>> group_duplicates(std::vector<Found> files);

// One disk's share of the files found.
struct DiskUsage {
  std::size_t catalog = 0;
  std::uint16_t volume = 0;
  std::string disk;
  std::uint64_t files = 0;
  std::uint64_t bytes = 0;
  Found largest;  // the first of the largest files
};

// Per disk, most bytes first (ties: in the order the disks were met).
std::vector<DiskUsage> disk_usage(std::span<const Found> files);

}  // namespace vlr::find
