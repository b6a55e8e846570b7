// The file comparison under the sort-key list, the grouping test, the
// suite's quicksort and the sort of the selection index.
#include "catalog/sort.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "catalog/catalog.h"
#include "console/dialog.h"
#include "console/screen.h"
#include "platform/ascii.h"

namespace vlr {

SortKeyList sort_keys;
BackupCheck backup_check;

namespace {

enum SortKey : std::uint16_t {
  kKeyName = 1,
  kKeyExt = 2,
  kKeyDisk = 3,
  kKeyDiskNumber = 4,
  kKeySubdir = 5,
  kKeySize = 6,
  kKeyDateTime = 7,
  kKeyCategory = 8,
  kKeyComment = 9,
  kKeyArchiveName = 10,
  kKeyArchiveExt = 11,
  kKeyDiskUnderTest = 12,
};

// Segments of fewer entries are left to the closing insertion pass.
constexpr int kShortSegment = 7;
constexpr int kSegmentStack = 20;

// What a file number that names no record of the catalog compares as.
const FileRecord kNoFile{};

const FileRecord& file_at(std::uint16_t number) { return number < catalog.nf ? catalog.files[number] : kNoFile; }

// The record that gives a file its place (disk, subdirectory, archive name
// and extension): an archive member's archive file, any other file itself.
// Null for a member whose archive number names no ordinary record.
const FileRecord* home_of(const FileRecord& file) {
  if (!file.is_member()) return &file;
  if (file.subdir >= catalog.nf) return nullptr;
  const FileRecord& archive = catalog.files[file.subdir];
  return archive.is_member() ? nullptr : &archive;
}

// The volume name of a file's place; a member without a usable archive keeps
// its own volume number.
const char* disk_of(const FileRecord& file, const FileRecord* home) { return volume_name_of(home ? *home : file); }

// The subdirectory name of a file's place; "" for a number outside the table.
const char* subdir_of(const FileRecord* home) { return home ? subdir_name(home->subdir) : ""; }

const char* archive_name_of(const FileRecord* home) { return home ? home->name : ""; }
const char* archive_ext_of(const FileRecord* home) { return home ? home->ext : ""; }

template <typename T>
int order(T a, T b) {
  return (a > b) - (a < b);
}

// Byte by byte (bytes as unsigned), at most `size` bytes.
int compare_bytes(const char* a, const char* b, std::size_t size) { return order(std::strncmp(a, b, size), 0); }

// Byte by byte with lower-case letters taken as upper case.
int compare_folded(const char* a, const char* b) {
  for (;; ++a, ++b) {
    std::uint8_t ca = platform::upper_ascii(static_cast<std::uint8_t>(*a));
    std::uint8_t cb = platform::upper_ascii(static_cast<std::uint8_t>(*b));
    if (ca != cb || ca == 0) return order(ca, cb);
  }
}

// A comment or category: absent before present, then folded comparison.
// 0 also for two absent texts.
int compare_optional(const char* a, const char* b) {
  if (!a || !b) return order(a != nullptr, b != nullptr);
  return compare_folded(a, b);
}

// The two files of one comparison and what the keys so far found out.
class Comparison {
 public:
  Comparison(std::uint16_t a, std::uint16_t b)
      : a_number_(a), b_number_(b), a_(file_at(a)), b_(file_at(b)), a_home_(home_of(a_)), b_home_(home_of(b_)) {}

  std::int16_t run();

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
  // -1 when A is the archive file of member B, 1 the other way round, else 0.
  int archive_before_members() const;

  std::uint16_t a_number_;
  std::uint16_t b_number_;
  const FileRecord& a_;
  const FileRecord& b_;
  const FileRecord* a_home_;
  const FileRecord* b_home_;
  bool archive_names_equal_ = false;
  bool archive_exts_equal_ = false;
  bool archive_rule_used_ = false;
};

int Comparison::archive_before_members() const {
  if (b_.is_member() && b_.subdir == a_number_ && !a_.is_member()) return -1;
  if (a_.is_member() && a_.subdir == b_number_ && !b_.is_member()) return 1;
  return 0;
}

// Keys 1, 2, 10 and 11: files without a name (".ID" entries) first in both
// directions; after keys 10 and 11 both found the archives equal, an
// archive file before its own members.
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
    if (int r = archive_before_members()) return fixed(r);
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
      const bool a_tested = a_.volume_number() == backup_check.disk;
      const bool b_tested = b_.volume_number() == backup_check.disk;
      if (a_tested && b_tested) return {Step::equal, 0};
      return fixed(order(b_tested, a_tested));
    }
    default: return undecided();
  }
}

std::int16_t Comparison::run() {
  const int count = std::min<int>(sort_keys.count, kMaxSortKeys);
  for (int k = 0; k < count; ++k) {
    const int direction = sort_keys.directions[k] < 0 ? -1 : 1;
    Outcome o = by_key(sort_keys.keys[k], direction);
    if (o.step == Step::equal) return 0;
    if (o.step == Step::decided) return static_cast<std::int16_t>(o.order);
  }
  return 0;
}

}  // namespace

std::uint32_t volume_number_in(const char* name) {
  if (!name) return 0;
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  while (*name && !digit(*name)) ++name;
  std::uint32_t number = 0;
  for (; digit(*name); ++name) number = number * 10 + static_cast<std::uint32_t>(*name - '0');
  return number;
}

std::int16_t compare_files(const std::uint16_t* a, const std::uint16_t* b) {
  Comparison comparison(*a, *b);
  return comparison.run();
}

int starts_group(long previous, std::uint16_t current) {
  if (previous < 0 || sort_keys.keys[0] == 0) return 0;
  // Above every file number: compares as no record.
  const std::uint16_t before = previous > 0xFFFF ? 0xFFFF : static_cast<std::uint16_t>(previous);
  return compare_files(&before, &current) != 0 ? 1 : 0;
}

void qsort(std::uint16_t* a, std::uint16_t n, SortCompare compare) {
  if (n < 2) return;
  struct Segment {
    int low;
    int high;
  };
  Segment pending[kSegmentStack];
  int top = 0;
  pending[top++] = {0, n - 1};
  while (top > 0) {
    const auto [low, high] = pending[--top];
    if (high < low + kShortSegment - 1) continue;
    std::swap(a[low], a[low + (high - low) / 2]);
    const std::uint16_t* pivot = &a[low];
    int i = low + 1;
    int j = high;
    while (i <= j) {
      while (i < j && compare(&a[i], pivot) < 0) ++i;
      while (i <= j && compare(pivot, &a[j]) < 0) --j;
      if (i >= j) break;
      std::swap(a[i], a[j]);
      ++i;
      --j;
    }
    std::swap(a[low], a[j]);
    // The shorter part goes on top, so it is taken next.
    const bool left_longer = j - low > high - j;
    if (left_longer && low + 1 < j) pending[top++] = {low, j - 1};
    if (j + 1 < high) pending[top++] = {j + 1, high};
    if (!left_longer && low + 1 < j) pending[top++] = {low, j - 1};
    if (top >= kSegmentStack) {
      // Cannot happen within 65535 entries; the insertion pass still sorts.
      message("qsort failure", 0);
      break;
    }
  }
  for (int i = 1; i < n; ++i)
    for (int k = i; k > 0 && compare(&a[k - 1], &a[k]) > 0; --k) std::swap(a[k - 1], a[k]);
}

int sort_files(SortMode mode) {
  if (mode != kSortAsSet && ask_sort_keys(mode) != 0) return 1;
  if (sort_keys.keys[0] == 0 || !catalog.selection) return 0;
  put_str("Sorting...", kToScreen);
  qsort(catalog.selection.get(), std::min(catalog.selected, catalog.file_capacity), compare_files);
  new_line(kToScreen);
  return 0;
}

}  // namespace vlr
