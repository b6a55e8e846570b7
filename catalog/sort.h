// Sort keys and sorting: the sort-key list, the sort-key question, the
// comparison of two files under the list, the grouping test of the reports
// and the suite's own quicksort over arrays of 16-bit entries.
//
// Keys: 1 filename, 2 extension, 3 disk name, 4 disk name as number,
// 5 subdirectory, 6 size, 7 date and time, 8 category, 9 comment,
// 10 archive file name, 11 archive file extension, 12 files on the disk
// under test first (set only by the "files not backed up" report). A first
// key 0 means unsorted; a key 0 further on is passed over.
#pragma once

#include <cstdint>

namespace vlr {

constexpr int kMaxSortKeys = 12;

// The sort-key list (program-wide, lives from one report to the next).
struct SortKeyList {
  std::uint16_t keys[kMaxSortKeys] = {};       // 0..11 from the user; 12 set only by the backup report
  std::int16_t directions[kMaxSortKeys] = {};  // +1 ascending, -1 descending
  std::uint16_t count = 0;                     // keys in force, 1..12 (0 before the first question)
};
extern SortKeyList sort_keys;

// File selection's backup-check mode and the disk under test (set by the
// "files not backed up" report before it selects; otherwise off). The
// subdirectory criterion of selection and sort key 12 read it.
struct BackupCheck {
  bool on = false;
  std::uint16_t disk = 0;  // volume number of the disk under test
};
extern BackupCheck backup_check;

enum SortMode : int { kSortAsk = 0, kSortAsSet = 1, kSortAskAfterSet = 2 };

// The sort-key question (modes 0 and 2; mode 2 keeps the keys the caller
// has set in front) and the sort of the selection index's first
// `catalog.selected` entries; 0 when done (sorted or left unsorted), 1 when
// abandoned with Esc (the key list is then unchanged).
int sort_files(SortMode mode);

// The question alone: 0 with the new list stored in `sort_keys`, 1 when
// abandoned with Esc.
int ask_sort_keys(SortMode mode);

// The file comparison under the sort-key list in force; arguments point at
// two selection-index entries (file numbers). Negative when the first file
// comes first, 0 when the keys cannot tell them apart, positive otherwise.
std::int16_t compare_files(const std::uint16_t* a, const std::uint16_t* b);

// The grouping test: 1 when `current` starts a new group after `previous`
// (-1: none); 0 for the first entry or while the first key is 0.
int starts_group(long previous, std::uint16_t current);

// The number in a volume name (DISK12 -> 12, BACKUP 3A -> 3, A1B2 -> 1,
// none -> 0).
std::uint32_t volume_number_in(const char* name);

using SortCompare = std::int16_t (*)(const std::uint16_t* a, const std::uint16_t* b);

// The suite's quicksort over 16-bit entries: partitions around the middle
// entry down to segments of fewer than 7 entries, then finishes with one
// insertion pass over the whole array. It is not stable; which of two equal
// entries ends first follows from these exact steps, and reports rely on
// that order. An organ-pipe order (rising, then falling) puts the largest
// entry in the middle and takes quadratic time.
void qsort(std::uint16_t* a, std::uint16_t n, SortCompare compare);

}  // namespace vlr
