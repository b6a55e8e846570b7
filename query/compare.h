// The order of files under a sort-key list: the file comparison, the
// grouping test of the reports, the same comparison with every key worked
// out once per file beforehand, and the sort of a list of file numbers.
// All of them read the loaded catalog (`catalog`).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "query/sort_keys.h"

namespace vlr::query {

// The file comparison of files a and b (file numbers; one that names no
// record compares as an empty record): negative when a comes first, 0 when
// the keys cannot tell them apart, positive otherwise.
//   Keys 1, 2, 10 and 11 put files without a name (".ID" entries) first in
//   both directions; once keys 10 and 11 have both found the archives
//   equal, the next key 1 or 2 puts an archive file before its own members
//   (in both directions). Keys 3, 4, 5, 10 and 11 use a member's archive
//   file. Keys 8 and 9 put an absent text first and ignore letter case. Key
//   12 puts files on the disk under test first and ends the comparison of
//   two files that are both on it.
std::int16_t compare_files(const SortKeyList& keys, std::uint16_t a, std::uint16_t b);

// The grouping test: true when `current` starts a new group after
// `previous` (-1: none), i.e. the keys tell them apart. Never for the first
// entry or while the first key is 0. Reports hand it the list cut to the
// keys that decide their groups (SortKeyList::first).
bool starts_group(const SortKeyList& keys, long previous, std::uint16_t current);

// The file comparison with the keys of each file worked out once: the same
// sign as compare_files for every pair of files, at a fraction of the cost.
// Built for the files it is to compare; it reads the catalog as it was then.
class PrecomputedOrder {
 public:
  // Ranks take a sort of the files to work out and make every comparison
  // cheap: they pay for a sort's many comparisons, not for a few.
  enum class Use { many_comparisons, few_comparisons };
  PrecomputedOrder(const SortKeyList& keys, std::span<const std::uint16_t> files, Use use = Use::many_comparisons);
  ~PrecomputedOrder();
  PrecomputedOrder(const PrecomputedOrder&) = delete;
  PrecomputedOrder& operator=(const PrecomputedOrder&) = delete;

  std::int16_t compare(std::uint16_t a, std::uint16_t b) const {
    if (!ranked()) return compare_values(a, b);
    const std::uint32_t ra = rank(a), rb = rank(b);
    return static_cast<std::int16_t>((ra > rb) - (ra < rb));
  }
  // True when every file has a rank, below 65536, and two files compare as
  // their ranks do: for many comparisons, except under keys with the
  // archive rule (an archive file before its own members), whose comparison
  // is not always consistent enough for ranks.
  bool ranked() const { return rank_ != nullptr; }
  std::uint32_t rank(std::uint16_t number) const { return rank_[number < no_file_row_ ? number : no_file_row_]; }
  // As qsort calls it.
  std::int16_t operator()(const std::uint16_t* a, const std::uint16_t* b) const { return compare(*a, *b); }
  // Starts fetching what a comparison of file `number` reads, for a caller
  // that knows which files come next.
  void fetch(std::uint16_t number) const;

 private:
  struct Plan;
  std::int16_t compare_values(std::uint16_t a, std::uint16_t b) const;

  std::unique_ptr<Plan> plan_;
  // When the order is in ranks (the rows of numbers from no_file_row_ up
  // share the last one): the rank of every row, which is all a comparison
  // reads.
  const std::uint16_t* rank_ = nullptr;
  std::uint16_t no_file_row_ = 0;
};

// The grouping test with the keys of the files worked out once: the same
// answers as starts_group for the files it was built for.
class GroupTest {
 public:
  GroupTest(const SortKeyList& keys, std::span<const std::uint16_t> files)
      : unsorted_(keys.is_unsorted()),
        order_(keys, unsorted_ ? std::span<const std::uint16_t>{} : files, PrecomputedOrder::Use::few_comparisons) {}
  bool starts_group(long previous, std::uint16_t current) const;
  // See PrecomputedOrder::fetch.
  void fetch(std::uint16_t number) const {
    if (!unsorted_) order_.fetch(number);
  }

 private:
  bool unsorted_;
  PrecomputedOrder order_;
};

// Puts the file numbers in the order of the keys with the suite's qsort
// (so files that compare equal end as qsort leaves them); nothing happens
// when the list is unsorted.
void sort_files(std::span<std::uint16_t> files, const SortKeyList& keys);

// Every file number of the catalog, in catalog order.
std::vector<std::uint16_t> all_files();

}  // namespace vlr::query
