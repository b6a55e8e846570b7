// The backup check: which files of one disk have no current copy on another
// disk ("files not backed up").
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "query/criteria.h"

namespace vlr::query {

// Whether the file at position k of `sorted` (file numbers in the order of
// SortKeyList::backup_check(disk), so that the copies of one name and
// extension are together, those on the disk first, the others newest
// first) has a current copy on another disk: the first entry after it that
// is not on the disk has the same name and extension and is not older.
// `next_other` is a position from which that entry is looked for; it only
// moves forward, so a walk over the positions in order is linear (start it
// at 0).
bool has_current_backup(std::span<const std::uint16_t> sorted, std::uint16_t disk, std::uint32_t k,
                        std::uint32_t& next_other);

// The files of the catalog on `disk` (a volume number) that pass the
// criteria (the subdirectory criterion applies to that disk only) and have
// no current copy on another disk, ".ID" entries left out, in the order of
// the check.
std::vector<std::uint16_t> files_not_backed_up(std::uint16_t disk, Criteria criteria);

}  // namespace vlr::query
