// VLRSPLIT's volume list: a full screen of volume names in columns, page by
// page, on which the user marks the volumes for the second output, sorts
// the list for display and chooses to write or to abort.
#pragma once

#include <cstdint>
#include <vector>

#include "catalog/catalog.h"
#include "vlrsplit/split.h"

namespace vlr::split {

// The display orders of the sort question.
enum SortOrder : int {
  kByName = 0,
  kByFreeSpace = 1,  // most free space first
  kByDate = 2,       // most recently indexed first
  kByNumber = 3,     // the number in the name
};

// `order` becomes the volume numbers 0..n-1 sorted for display.
void sort_volumes(const std::vector<VolumeRecord>& volumes, SortOrder how, std::vector<std::uint16_t>& order);

enum class ListChoice { write, abort };

// Runs the list screen until W or A; `marks` (one per volume) start
// cleared and hold the user's marks afterwards.
ListChoice choose_volumes(const std::vector<VolumeRecord>& volumes, Marks& marks);

}  // namespace vlr::split
