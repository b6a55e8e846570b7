// The file comparison under a sort-key list, the grouping test and the sort
// of a list of file numbers.
#include "query/compare.h"

#include <algorithm>
#include <cstring>

#include "catalog/catalog.h"
#include "catalog/sort.h"
#include "query/order_rules.h"

namespace vlr::query {
namespace {

// The two files of one comparison and what the keys so far found out.
class Comparison {
 public:
  Comparison(std::uint16_t a, std::uint16_t b, std::uint16_t disk_under_test)
      : a_number_(a),
        b_number_(b),
        a_(file_at(a)),
        b_(file_at(b)),
        a_home_(home_of(a_)),
        b_home_(home_of(b_)),
        disk_under_test_(disk_under_test) {}

  std::int16_t run(const SortKeyList& keys);

 private:
  enum class Step { next_key, decided, equal };
  struct Outcome {
    Step step;
    int order;  // with Step::decided, negative or positive
  };
  static Outcome undecided() { return {Step::next_key, 0}; }
  // A result that the key's direction turns round.
  static Outcome compared(int r, int direction) { return r ? Outcome{Step::decided, r * direction} : undecided(); }
  // A result that holds in both directions.
  static Outcome fixed(int r) { return r ? Outcome{Step::decided, r} : undecided(); }

  Outcome by_key(std::uint16_t key, int direction);
  Outcome by_name(std::uint16_t key, int direction);

  std::uint16_t a_number_;
  std::uint16_t b_number_;
  const FileRecord& a_;
  const FileRecord& b_;
  const FileRecord* a_home_;
  const FileRecord* b_home_;
  std::uint16_t disk_under_test_;
  bool archive_names_equal_ = false;
  bool archive_exts_equal_ = false;
  bool archive_rule_used_ = false;
};

Comparison::Outcome Comparison::by_name(std::uint16_t key, int direction) {
  const bool a_unnamed = a_.name[0] == 0;
  const bool b_unnamed = b_.name[0] == 0;
  if (a_unnamed || b_unnamed) return fixed(order(b_unnamed, a_unnamed));
  switch (key) {
    case kKeyArchiveName: {
      int r = compare_bytes(archive_name_of(a_home_), archive_name_of(b_home_), sizeof a_.name);
      archive_names_equal_ = archive_names_equal_ || r == 0;
      return compared(r, direction);
    }
    case kKeyArchiveExt: {
      int r = compare_bytes(archive_ext_of(a_home_), archive_ext_of(b_home_), sizeof a_.ext);
      archive_exts_equal_ = archive_exts_equal_ || r == 0;
      return compared(r, direction);
    }
    default: break;
  }
  if (archive_names_equal_ && archive_exts_equal_ && !archive_rule_used_) {
    archive_rule_used_ = true;
    if (int r = archive_before_members(a_number_, a_, b_number_, b_)) return fixed(r);
  }
  if (key == kKeyName) return compared(compare_bytes(a_.name, b_.name, sizeof a_.name), direction);
  return compared(compare_bytes(a_.ext, b_.ext, sizeof a_.ext), direction);
}

Comparison::Outcome Comparison::by_key(std::uint16_t key, int direction) {
  switch (key) {
    case kKeyName:
    case kKeyExt:
    case kKeyArchiveName:
    case kKeyArchiveExt: return by_name(key, direction);
    case kKeyDisk:
      return compared(compare_bytes(disk_of(a_, a_home_), disk_of(b_, b_home_), sizeof(VolumeRecord::name)), direction);
    case kKeyDiskNumber:
      return compared(order(volume_number_in(disk_of(a_, a_home_)), volume_number_in(disk_of(b_, b_home_))), direction);
    case kKeySubdir: return compared(order(std::strcmp(subdir_of(a_home_), subdir_of(b_home_)), 0), direction);
    case kKeySize: return compared(order(a_.size, b_.size), direction);
    case kKeyDateTime: {
      int r = order(a_.date, b_.date);
      return compared(r ? r : order(a_.time, b_.time), direction);
    }
    case kKeyCategory: return compared(compare_optional(a_.category, b_.category), direction);
    case kKeyComment: return compared(compare_optional(a_.comment, b_.comment), direction);
    case kKeyDiskUnderTest: {
      const bool a_tested = a_.volume_number() == disk_under_test_;
      const bool b_tested = b_.volume_number() == disk_under_test_;
      if (a_tested && b_tested) return {Step::equal, 0};
      return fixed(order(b_tested, a_tested));
    }
    default: return undecided();
  }
}

std::int16_t Comparison::run(const SortKeyList& keys) {
  const int count = std::min<int>(keys.count, kMaxSortKeys);
  for (int k = 0; k < count; ++k) {
    const int direction = keys.directions[k] < 0 ? -1 : 1;
    Outcome o = by_key(keys.keys[k], direction);
    if (o.step == Step::equal) return 0;
    if (o.step == Step::decided) return static_cast<std::int16_t>(o.order);
  }
  return 0;
}

}  // namespace

std::int16_t compare_files(const SortKeyList& keys, std::uint16_t a, std::uint16_t b) {
  return Comparison(a, b, keys.disk_under_test).run(keys);
}

bool starts_group(const SortKeyList& keys, long previous, std::uint16_t current) {
  if (previous < 0 || keys.is_unsorted()) return false;
  // Above every file number: compares as no record.
  const std::uint16_t before = previous > 0xFFFF ? 0xFFFF : static_cast<std::uint16_t>(previous);
  return compare_files(keys, before, current) != 0;
}

bool GroupTest::starts_group(long previous, std::uint16_t current) const {
  if (previous < 0 || unsorted_) return false;
  const std::uint16_t before = previous > 0xFFFF ? 0xFFFF : static_cast<std::uint16_t>(previous);
  return order_.compare(before, current) != 0;
}

namespace {

// When no two files share a rank there is only one sorted order, which the
// quicksort (whose closing insertion pass always leaves the array sorted)
// reaches too: the files are put straight in their places. False, with the
// files untouched, when two of them tie.
// The ranks of n files (and of the row of no record) run from 0 to n at
// most.
bool place_by_distinct_ranks(std::span<std::uint16_t> files, const PrecomputedOrder& order) {
  constexpr std::uint32_t kFree = 0xFFFFFFFF;
  std::vector<std::uint32_t> by_rank(files.size() + 1, kFree);
  for (const std::uint16_t f : files) {
    const std::uint32_t rank = order.rank(f);
    if (rank >= by_rank.size() || by_rank[rank] != kFree) return false;
    by_rank[rank] = f;
  }
  std::size_t i = 0;
  for (const std::uint32_t f : by_rank)
    if (f != kFree) files[i++] = static_cast<std::uint16_t>(f);
  return true;
}

}  // namespace

void sort_files(std::span<std::uint16_t> files, const SortKeyList& keys) {
  if (keys.is_unsorted() || files.size() < 2) return;
  const std::uint16_t n = static_cast<std::uint16_t>(std::min<std::size_t>(files.size(), 0xFFFF));
  const PrecomputedOrder order(keys, files.first(n));
  if (!order.ranked()) {
    qsort(files.data(), n, order);
    return;
  }
  if (place_by_distinct_ranks(files.first(n), order)) return;
  // Each entry carries its file's rank above its number, so that a
  // comparison reads nothing else (and is the difference of two ranks).
  std::vector<std::uint32_t> entries(n);
  for (std::uint16_t i = 0; i < n; ++i) entries[i] = order.rank(files[i]) << 16 | files[i];
  qsort(entries.data(), n, [](const std::uint32_t* a, const std::uint32_t* b) {
    return static_cast<int>(*a >> 16) - static_cast<int>(*b >> 16);
  });
  for (std::uint16_t i = 0; i < n; ++i) files[i] = static_cast<std::uint16_t>(entries[i]);
}

std::vector<std::uint16_t> all_files() {
  std::vector<std::uint16_t> files(catalog.nf);
  for (std::uint16_t i = 0; i < catalog.nf; ++i) files[i] = i;
  return files;
}

}  // namespace vlr::query
