// The file order: the comparison under each key, the grouping test, the
// precomputed comparison against it, the sort-key list and its parser, the
// number in a volume name and the quicksort's exact order of ties.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <numeric>
#include <random>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "catalog/catalog.h"
#include "catalog/sort.h"
#include "query/compare.h"
#include "query/sort_keys.h"
#include "query_fixture.h"

namespace vlr {
namespace {

using query::SortKeyList;
using testing::Names;

using testing::kDate1990;
using testing::kDate1991;

// Sets up the keys and runs both forms of the comparison with them. disk_under_test_ is copied
// into the list by set_keys, so a test must assign it first. sorted() replaces the keys itself;
// compare() uses those last set, or an empty list, under which files compare equal.
class SortTest : public testing::QueryTest {
 protected:
  // The key list from signed key numbers, as the question would store them.
  void set_keys(std::initializer_list<int> list) {
    // Builds a whole new list, so the disk under test has to be put in afterwards.
    keys_ = SortKeyList::of(list);
    keys_.disk_under_test = disk_under_test_;
  }
  // The comparison, checked against its precomputed form.
  int compare(std::uint16_t a, std::uint16_t b) {
    const int r = query::compare_files(keys_, a, b);
    const std::uint16_t pair[] = {a, b};
    // Prepared for these two files alone. Signs are compared because the two forms need not return
    // the same magnitude. Thus each compare() in the tests below checks the precomputed form as
    // well.
    const query::PrecomputedOrder precomputed(keys_, pair);
    EXPECT_EQ(sign(precomputed.compare(a, b)), sign(r)) << a << " " << b;
    return r;
  }
  static int sign(int v) { return (v > 0) - (v < 0); }

  // The selection index after sorting it with the keys, as NAME.EXT.
  Names sorted(std::initializer_list<int> list) {
    set_keys(list);
    // The span covers the live part of the selection index and is sorted in place. The records
    // themselves do not move, so file numbers taken before the sort still hold.
    query::sort_files(std::span<std::uint16_t>(catalog.selection.get(), catalog.selected), keys_);
    return selection_names();
  }

  SortKeyList keys_;
  std::uint16_t disk_under_test_ = 0;
};

// Digits after the first run are ignored, as "A1B2" gives 1. No digits, an empty name and a null
// pointer give 0, and the largest case needs all 32 bits unsigned.
TEST(VolumeNumberIn, ReadsTheFirstRunOfDigits) {
  const std::pair<const char*, std::uint32_t> cases[] = {
      {"DISK12     ", 12},          {"BACKUP 3A", 3}, {"A1B2", 1}, {"NONE", 0}, {"", 0}, {"007", 7},
      {"X4294967295", 4294967295u},
  };
  for (const auto& [name, number] : cases) EXPECT_EQ(volume_number_in(name), number) << name;
  EXPECT_EQ(volume_number_in(nullptr), 0u);
}

TEST_F(SortTest, DiskNameThenNewestFirst) {
  // B is added before A so that disk numbers and disk names order differently. LATE and NEW share
  // a date and are told apart by the time, which key 7 compares too.
  const std::uint16_t b = disk("B");
  const std::uint16_t a = disk("A");
  file("OLD", "TXT", b, 0, kDate1990, 0);
  file("NEW", "TXT", b, 0, kDate1991, 0);
  file("LATE", "TXT", b, 0, kDate1991, 5);
  file("ONA", "TXT", a, 0, kDate1990, 0);
  EXPECT_EQ(sorted({3, -7}), (Names{"ONA.TXT", "LATE.TXT", "NEW.TXT", "OLD.TXT"}));
}

TEST_F(SortTest, DiskNameAsNumberAgainstDiskName) {
  const std::uint16_t d10 = disk("DISK10");
  const std::uint16_t d2 = disk("DISK2");
  file("TEN", "", d10);
  file("TWO", "", d2);
  // Key 4 compares 2 with 10, while key 3 compares the text, where the "1" of DISK10 comes before
  // the "2" of DISK2.
  EXPECT_EQ(sorted({4}), (Names{"TWO.", "TEN."}));
  EXPECT_EQ(sorted({3}), (Names{"TEN.", "TWO."}));
  EXPECT_EQ(sorted({-4}), (Names{"TEN.", "TWO."}));
}

TEST_F(SortTest, FirstKeyZeroLeavesTheSelectionInCatalogOrder) {
  const std::uint16_t d = disk("D");
  file("B", "", d);
  file("A", "", d);
  // A zero in front means unsorted: the key 1 behind it has no effect on the selection.
  EXPECT_EQ(sorted({0, 1}), (Names{"B.", "A."}));
  EXPECT_EQ(sorted({1}), (Names{"A.", "B."}));
}

TEST_F(SortTest, CategoriesAbsentFirstAscendingAndLastDescendingLetterCaseIgnored) {
  at(file("ZED")).category = "Zoo";
  at(file("UPPER")).category = "GAMES";
  file("NONE");
  at(file("LOWER")).category = "games";
  // "GAMES" and "games" tie, so key 1 puts LOWER before UPPER. It does so in both directions
  // below, since the minus belongs to key 8 alone.
  EXPECT_EQ(sorted({8, 1}), (Names{"NONE.", "LOWER.", "UPPER.", "ZED."}));
  EXPECT_EQ(sorted({-8, 1}), (Names{"ZED.", "LOWER.", "UPPER.", "NONE."}));
}

TEST_F(SortTest, CommentsCompareLikeCategories) {
  const std::uint16_t a = file("A"), b = file("B"), c = file("C");
  at(a).comment = "zip";
  at(c).comment = "ALPHA";
  // File b has no comment, a has "zip" and c has "ALPHA". The list is still empty here, so the
  // comparison has nothing to decide by.
  EXPECT_EQ(compare(a, b), 0);  // no key yet
  set_keys({9});
  EXPECT_GT(compare(a, b), 0);
  EXPECT_GT(compare(a, c), 0);
  EXPECT_LT(compare(b, c), 0);
}

TEST_F(SortTest, UnnamedEntriesComeFirstInBothDirections) {
  const std::uint16_t d = disk("D");
  file("B", "", d);
  file("", "ID", d);
  file("A", "", d);
  // These are the keys on the file's own or its archive's name and extension. The sign is not
  // applied to the rule for a nameless entry, so .ID is in front even where the rest is reversed.
  for (int key : {1, 2, 10, 11}) {
    EXPECT_EQ(sorted({key})[0], ".ID") << key;
    EXPECT_EQ(sorted({-key})[0], ".ID") << key;
  }
  EXPECT_EQ(sorted({-1}), (Names{".ID", "B.", "A."}));
}

TEST_F(SortTest, ArchiveFileBeforeItsMembersWithKeysTenElevenOne) {
  const std::uint16_t d = disk("D");
  file("ZZ", "TXT", d);
  const std::uint16_t pkg = file("PKG", "ZIP", d);
  member(pkg, "ZETA", "DOC");
  member(pkg, "ALPHA", "EXE");
  file("AA", "TXT", d);
  // Under keys 10 and 11 a member counts with the name and extension of its archive, which gathers
  // PKG.ZIP and its members between AA and ZZ. Key 1 then orders the members among themselves.
  EXPECT_EQ(sorted({10, 11, 1}), (Names{"AA.TXT", "PKG.ZIP", "ALPHA.EXE", "ZETA.DOC", "ZZ.TXT"}));
  // The archive stays in front of its members whatever the directions.
  EXPECT_EQ(sorted({-10, -11, -1}), (Names{"ZZ.TXT", "PKG.ZIP", "ZETA.DOC", "ALPHA.EXE", "AA.TXT"}));
  // Keys 10 and 11 both have to come first for that rule.
  EXPECT_EQ(sorted({10, 1}), (Names{"AA.TXT", "ALPHA.EXE", "PKG.ZIP", "ZETA.DOC", "ZZ.TXT"}));
  // The same order as with {10, 1}, reached another way: there the three PKG files tie on key 10
  // and key 1 orders them, here all five are ordered by their own names.
  EXPECT_EQ(sorted({1}), (Names{"AA.TXT", "ALPHA.EXE", "PKG.ZIP", "ZETA.DOC", "ZZ.TXT"}));
}

// Why the archive rule gets no ranks: an archive before its member by the
// rule, the member before a second archive of the same name by name, that
// archive before the first by directory.
TEST_F(SortTest, TheArchiveRuleCanMakeACycle) {
  const std::uint16_t d = disk("D");
  // \B is added before \A so that the directory names, not their numbers, put the second archive
  // first. Both archives are called X.ZIP and therefore tie on keys 10, 11 and 1.
  const std::uint16_t b_dir = subdir("\\B", d);
  const std::uint16_t a_dir = subdir("\\A", d);
  const std::uint16_t first = file("X", "ZIP", d, b_dir);
  const std::uint16_t inside = member(first, "AAA", "ZIP");
  const std::uint16_t second = file("X", "ZIP", d, a_dir);
  set_keys({10, 11, 1, 5});
  EXPECT_LT(compare(first, inside), 0);
  EXPECT_LT(compare(inside, second), 0);
  EXPECT_LT(compare(second, first), 0);
  const std::uint16_t all[] = {first, inside, second};
  // Ranks are positions on one line and cannot express a cycle. Without key 11 the archive rule is
  // off, the order is AAA, X in \A, X in \B, and ranks are possible again.
  EXPECT_FALSE(query::PrecomputedOrder(keys_, all).ranked());
  set_keys({10, 1, 5});
  EXPECT_TRUE(query::PrecomputedOrder(keys_, all).ranked());
}

TEST_F(SortTest, MembersTakeDiskAndSubdirectoryFromTheirArchive) {
  const std::uint16_t d1 = disk("DISK1");
  const std::uint16_t d2 = disk("DISK2");
  // A member's subdirectory field holds its archive's file number. ROOTFILE comes first so that
  // ARC gets number 1; taken as a subdirectory number, that would put INSIDE into \AAA and in
  // front of ARC.
  subdir("\\AAA", d1);  // the archive's file number names this one
  const std::uint16_t games = subdir("\\GAMES", d2);
  file("ROOTFILE", "", d1, 0);
  const std::uint16_t arc = file("ARC", "ZIP", d2, games);
  member(arc, "INSIDE", "");
  file("FIRST", "", d2, 0);
  // Root sorts before every name with a leading backslash.
  EXPECT_EQ(sorted({5, 1}), (Names{"FIRST.", "ROOTFILE.", "ARC.ZIP", "INSIDE."}));
  // Descending disk names put the three files on DISK2 first, INSIDE among them through its
  // archive; key 1 then orders them by name.
  EXPECT_EQ(sorted({-3, 1}), (Names{"ARC.ZIP", "FIRST.", "INSIDE.", "ROOTFILE."}));
}

TEST_F(SortTest, SizesDatesAndTimesCompareUnsigned) {
  const std::uint16_t s = file("SMALL"), h = file("HUGE"), n = file("NOW"), l = file("LATER");
  at(s).size = 1000;
  at(h).size = 3'000'000'000u;  // above 2 GB
  at(n).date = kDate1990;
  // 70 * 512 + 32 + 1 is 35873, which a signed 16-bit comparison would take as negative and put
  // before 1990. The size above 2 GB tests the same for 32 bits.
  at(l).date = (70 << 9) | (1 << 5) | 1;  // 2050: the date word's top bit set
  set_keys({6});
  EXPECT_LT(compare(s, h), 0);
  set_keys({-6});
  EXPECT_GT(compare(s, h), 0);
  set_keys({7});
  EXPECT_LT(compare(n, l), 0);
  at(n).time = 0x8000;  // 16:00:00: the time word's top bit set
  at(l).date = kDate1990;
  EXPECT_GT(compare(n, l), 0);
}

TEST_F(SortTest, LaterZeroKeysArePassedOverAndEqualFilesCompareEqual) {
  file("SAME", "A");
  file("SAME", "B");
  // A zero after the first key is skipped, so key 2 still tells A from B. When the keys run out
  // the files are equal, whatever their numbers.
  set_keys({1, 0, 2});
  EXPECT_LT(compare(0, 1), 0);
  set_keys({1, 0});
  EXPECT_EQ(compare(0, 1), 0);
}

TEST_F(SortTest, DiskUnderTestFirstAndBothOnItEndsTheComparison) {
  const std::uint16_t other = disk("OTHER");
  const std::uint16_t tested = disk("TESTED");
  // Has to come before set_keys, which copies it into the list; key 12 reads it there.
  disk_under_test_ = tested;
  const std::uint16_t a = file("A", "", other);
  const std::uint16_t b = file("B", "", tested);
  const std::uint16_t c = file("C", "", tested);
  const std::uint16_t z = file("Z", "", other);
  set_keys({12, 1});
  EXPECT_GT(compare(a, b), 0);
  EXPECT_LT(compare(b, a), 0);
  EXPECT_EQ(compare(c, b), 0);  // key 1 is not looked at
  EXPECT_GT(compare(z, a), 0);  // neither on it: key 1 decides
  // The report's own keys: copies of one name together, the tested disk's
  // first, the others newest first.
  catalog.nf = 0;
  // Restarts the numbering, so that the next four files are 0 to 3 again. The disks stay, and
  // OTHER and TESTED keep their numbers.
  catalog.selected = 0;
  file("X", "", other, 0, kDate1990);
  file("X", "", other, 0, kDate1991);
  file("X", "", tested, 0, kDate1990);
  file("W", "", other);
  EXPECT_EQ(sorted({1, 2, 12, -7}), (Names{"W.", "X.", "X.", "X."}));
  // The names cannot tell the three copies of X apart, so the numbers are checked: W, then the
  // copy on TESTED, then the 1991 and the 1990 copy on OTHER.
  EXPECT_EQ(std::vector<std::uint16_t>(catalog.selection.get(), catalog.selection.get() + 4),
            (std::vector<std::uint16_t>{3, 2, 1, 0}));
}

TEST_F(SortTest, NumbersOutsideTheArraysCompareAsEmpty) {
  const std::uint16_t d = disk("DISK1");
  const std::uint16_t lost_subdir = file("LOST", "", d, 900);
  const std::uint16_t rooted = file("ROOTED", "", d, 0);
  set_keys({5});
  // Subdirectory 900 does not exist and gives an empty name, which sorts even before the root.
  EXPECT_LT(compare(lost_subdir, rooted), 0);

  const std::uint16_t o = file("ZORPHAN", "", d | kArchiveMemberBit, 2999);  // no such archive
  const std::uint16_t bad_disk = file("BADDISK", "", 0x7FFF);
  set_keys({3});
  // With no archive to take the disk from, the member falls back on its own volume field. The name
  // of that archive, compared below with key 10, is empty.
  EXPECT_EQ(compare(o, rooted), 0);  // the member's own disk
  EXPECT_LT(compare(bad_disk, rooted), 0);
  set_keys({10});
  EXPECT_LT(compare(o, rooted), 0);
  set_keys({1});
  const std::uint16_t beyond = 2500;  // above nf: a stale record there is not read
  // Written past the end of the catalog on purpose: if the comparison read this record, ZZZ would
  // sort after ROOTED instead of before it.
  std::strcpy(catalog.files[beyond].name, "ZZZ");
  EXPECT_LT(compare(beyond, rooted), 0);
}

TEST_F(SortTest, GroupingTestFollowsTheKeysInForce) {
  const std::uint16_t d1 = disk("DISK1");
  const std::uint16_t d2 = disk("DISK2");
  const std::uint16_t a = file("A", "", d1);
  const std::uint16_t b = file("B", "", d1);
  const std::uint16_t c = file("C", "", d2);
  set_keys({3, 1});
  // -1 stands for no previous file, which starts no group. Otherwise the last key of the list
  // decides: with {3, 1} a new name starts a group, cut to {3} only a new disk does.
  EXPECT_FALSE(query::starts_group(keys_, -1, a));
  EXPECT_TRUE(query::starts_group(keys_, a, b));
  const SortKeyList first = keys_.first(1);  // as the listing cuts it
  EXPECT_FALSE(query::starts_group(first, a, b));
  EXPECT_TRUE(query::starts_group(first, b, c));
  EXPECT_FALSE(query::starts_group(keys_.without_grouping(), b, c));
  set_keys({0, 3});
  // A leading zero switches grouping off although the last key is 3 and the disks differ.
  EXPECT_FALSE(query::starts_group(keys_, b, c));
}

// qsort on plain values; each call of the comparison is recorded.
struct Recorder {
  // Shared by the callback and the sort; sort() replaces both, so calls describes the latest sort
  // alone and must be checked before the next one.
  static inline std::vector<std::pair<std::uint16_t, std::uint16_t>> calls;
  static inline std::vector<int> values;  // by entry
  static std::int16_t by_value(const std::uint16_t* a, const std::uint16_t* b) {
    calls.emplace_back(*a, *b);
    // Gives -1, 0 or 1. A plain difference of two int values might not fit the 16-bit result.
    return static_cast<std::int16_t>((values[*a] > values[*b]) - (values[*a] < values[*b]));
  }
  static std::vector<std::uint16_t> sort(std::vector<int> v) {
    values = std::move(v);
    calls.clear();
    std::vector<std::uint16_t> entries(values.size());
    // The entries are indices into values rather than the values, so equal values remain
    // distinguishable and the exact order of ties can be checked.
    std::iota(entries.begin(), entries.end(), std::uint16_t{0});
    qsort(entries.data(), static_cast<std::uint16_t>(entries.size()), by_value);
    return entries;
  }
};

using Entries = std::vector<std::uint16_t>;

TEST(Qsort, SixOrFewerEntriesTakeOnlyTheInsertionPass) {
  EXPECT_EQ(Recorder::sort({5, 5, 5, 5, 5, 5}), (Entries{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(Recorder::calls.size(), 5u);  // one per neighbour pair
  EXPECT_EQ(Recorder::sort({3, 1, 2, 1}), (Entries{1, 3, 2, 0}));
  // Entry 1 passes 0. Entry 2 passes 0 and stops at 1. Entry 3 passes 0 and 2 and stops at 1, its
  // equal. Stopping at an equal entry keeps the insertion pass from reordering ties.
  const std::vector<std::pair<std::uint16_t, std::uint16_t>> calls = {{0, 1}, {0, 2}, {1, 2}, {0, 3}, {2, 3}, {1, 3}};
  EXPECT_EQ(Recorder::calls, calls);
  EXPECT_TRUE(Recorder::sort({}).empty());
  EXPECT_EQ(Recorder::sort({9}), (Entries{0}));
  EXPECT_TRUE(Recorder::calls.empty());
}

TEST(Qsort, SevenEqualEntriesArePartitionedAroundTheMiddle) {
  // The middle entry becomes the pivot; every equal pair is swapped on the
  // way in; the pivot lands in the middle and the insertion pass moves
  // nothing.
  EXPECT_EQ(Recorder::sort({7, 7, 7, 7, 7, 7, 7}), (Entries{4, 6, 5, 3, 0, 2, 1}));
  // Entry 3, the pivot, first changes places with entry 0, which is why 0 is compared third. The
  // equal pairs 1 and 6, 2 and 5, 0 and 4 are swapped, then the pivot changes places with 4 and
  // lands in the middle. This sequence fixes the order of tied files, so a change to the partition
  // shows up here.
  const std::vector<std::pair<std::uint16_t, std::uint16_t>> calls = {
      {1, 3}, {3, 6}, {2, 3}, {3, 5}, {0, 3}, {3, 4},   // partition: (entry, pivot), (pivot, entry)
      {4, 6}, {6, 5}, {5, 3}, {3, 0}, {0, 2}, {2, 1}};  // insertion pass
  EXPECT_EQ(Recorder::calls, calls);
}

// (A rising-then-falling order is left out: the middle entry is then the
// largest and the partition degenerates, as it does by design.)
TEST(Qsort, SortsLargeArraysInAboutNLogNComparisons) {
  // Just below 65535, the largest count that fits the 16-bit argument.
  const int n = 65534;
  std::vector<std::vector<int>> shapes(5, std::vector<int>(n));
  for (int i = 0; i < n; ++i) {
    shapes[0][i] = i;                                          // sorted
    shapes[1][i] = n - i;                                      // reversed
    shapes[2][i] = 42;                                         // all equal
    // Unsigned multiplication wraps at 32 bits, and the shift keeps the upper 16 bits as the
    // value.
    shapes[3][i] = static_cast<int>((i * 2654435761u) >> 16);  // scrambled
    shapes[4][i] = (i * 7919) % 1000;                          // many ties
  }
  for (const auto& shape : shapes) {
    std::vector<std::uint16_t> out = Recorder::sort(shape);
    std::vector<int> values;
    for (std::uint16_t e : out) values.push_back(shape[e]);
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
    std::sort(out.begin(), out.end());
    // The entries are sorted by number first, so a lost entry replaced by a copy of another would
    // show as two equal neighbours.
    EXPECT_EQ(std::adjacent_find(out.begin(), out.end()), out.end());  // a permutation
    // n log2 n is about 16 * n, so 40 * n leaves room for a less than ideal split but is far below
    // the roughly n * n / 2 of a quadratic run.
    EXPECT_LT(Recorder::calls.size(), 40u * n);
  }
}

// A catalog made to tie often and to reach every rule of the comparison:
// few names, nameless entries, archives with members (and members whose
// archive number is wrong), comments that share long beginnings and differ
// in letter case, numbers outside the disk and subdirectory tables.
class PrecomputedTest : public SortTest {
 protected:
  // The seed is fixed, so a failing pair can be met again on a rerun. The tests compare two ways
  // of getting an answer instead of listing expected orders.
  void SetUp() override {
    SortTest::SetUp();
    std::mt19937 random(20261225);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const char* const disks[] = {"DISK10", "DISK2", "BACKUP 3A", "disk2", "A1B2", ""};
    for (const char* d : disks) disk(d);
    // The forty subdirectories share ten names, so different subdirectory numbers often tie by
    // name. The temporary string lives until subdir() returns, and subdir() keeps a copy.
    for (int s = 0; s < 40; ++s) subdir(s % 7 == 0 ? "\\" : ("\\D" + std::to_string(s % 9)).c_str(), 0);
    const char* const names[] = {"", "A", "AB", "ABCDEFGH", "ABCDEFGZ", "README", "\xE9T\xC9", "PKG"};
    const char* const exts[] = {"", "ID", "ZIP", "TXT", "Z", "\x81"};
    // A null pointer and an empty string are both present. The records keep these pointers, which
    // string literals allow because they last for the whole run.
    const char* const texts[] = {nullptr,
                                 "",
                                 "a",
                                 "A",
                                 "installed from the original disks",
                                 "INSTALLED FROM THE ORIGINAL DISKS",
                                 "installed from the originaL",
                                 "install",
                                 "Zebra",
                                 "\xE9t\xE9"};
    std::uint16_t archive = 0;
    for (int f = 0; f < 400; ++f) {
      // Volume 6 lies beyond the six disks, and subdirectory numbers run to 44. The dates are 0,
      // 10922, 21845 and 32768, the times 0, 32767 and 65534, so the top bit is set in some of
      // both.
      const std::uint16_t n =
          file(names[pick(8)], exts[pick(6)], static_cast<std::uint16_t>(pick(7)), static_cast<std::uint16_t>(pick(45)),
               static_cast<std::uint16_t>(pick(4) * 0x8000 / 3), static_cast<std::uint16_t>(pick(3) * 0x7FFF));
      FileRecord& rec = at(n);
      // Wraps for 3, giving 0, 2147483647, 4294967294 and 2147483645: sizes on both sides of the
      // sign bit.
      rec.size = static_cast<std::uint32_t>(pick(4)) * 0x7FFFFFFFu;
      rec.comment = texts[pick(10)];
      rec.category = texts[pick(10)];
      // About one file in five becomes the current archive, and about a third of the others become
      // its members. The test against n keeps an archive from being its own member; now and then a
      // member names 2999, which is no file.
      if (pick(5) == 0) archive = n;
      if (pick(3) == 0 && archive != n) {
        rec.volume |= kArchiveMemberBit;
        rec.subdir = pick(20) == 0 ? static_cast<std::uint16_t>(2999) : archive;
      }
    }
  }
};

// Keys 1 to 12 all occur. Some lists are there for a rule: {0, 1} is unsorted, {1, 0, 2} has a
// zero to skip, {10, 2, 11, 1} meets the archive rule only at its last key, and the two longest
// fill all twelve places.
const std::vector<std::vector<int>> kKeyLists = {
    {1},
    {-1, 2},
    {3, -7},
    {4, 1},
    {-4, 3},
    {5, 1},
    {-5},
    {6, -6},
    {8, 9},
    {-8, -9, 1},
    {10, 11, 1},
    {-10, -11, -2, 1},
    {11, 10, 2, 1},
    {10, 2, 11, 1},
    {1, 2, 12, -7},
    {12, 1},
    {0, 1},
    {1, 0, 2},
    {8, 9, 4, 3, 5, 10, 11, 1, 2, 6, -7, 0},
    {-9, 12, -5, -11, -10, -3, -4, -2, -1, -8, -6, 7},
};

SortKeyList list_of(const std::vector<int>& signed_keys, std::uint16_t disk_under_test) {
  SortKeyList keys;
  // Number and direction are stored apart, hence the split. The result of add is not looked at, so
  // a list of more than twelve keys would silently lose its end.
  for (int k : signed_keys) keys.add(static_cast<std::uint16_t>(k < 0 ? -k : k), k < 0 ? -1 : 1);
  keys.disk_under_test = disk_under_test;
  return keys;
}

// Keys 10 and 11 and then 1 or 2: the archive rule, and no ranks.
bool has_archive_rule(const std::vector<int>& list) {
  bool name = false, ext = false;
  for (int k : list) {
    name = name || std::abs(k) == 10;
    ext = ext || std::abs(k) == 11;
    // The order matters: in {10, 2, 11, 1} the 2 comes before 11 and does not count, but the 1
    // does. Direction is irrelevant, as the absolute value shows.
    if (name && ext && (std::abs(k) == 1 || std::abs(k) == 2)) return true;
  }
  return false;
}

TEST_F(PrecomputedTest, SameSignAsTheComparisonForRandomPairs) {
  std::mt19937 random(7);
  std::vector<std::uint16_t> files = query::all_files();
  files.push_back(2500);  // above nf: compares as an empty record
  for (const std::vector<int>& list : kKeyLists) {
    const SortKeyList keys = list_of(list, 2);
    const query::PrecomputedOrder precomputed(keys, files);
    // The same keys without ranks, so that the comparison by stored values is tested too where the
    // first object would answer from its ranks.
    const query::PrecomputedOrder values(keys, files, query::PrecomputedOrder::Use::few_comparisons);
    ASSERT_EQ(precomputed.ranked(), !has_archive_rule(list)) << ::testing::PrintToString(list);
    ASSERT_FALSE(values.ranked());
    int decided = 0;
    for (int pair = 0; pair < 20000; ++pair) {
      const std::uint16_t a = files[random() % files.size()], b = files[random() % files.size()];
      const int want = sign(query::compare_files(keys, a, b));
      // Counts the pairs that are not ties; with none, agreement would prove nothing. Even {0, 1}
      // has some: the comparison skips the leading zero, and it is sort_files that leaves such a
      // selection alone.
      decided += want != 0;
      ASSERT_EQ(sign(precomputed.compare(a, b)), want)
          << "keys " << ::testing::PrintToString(list) << ", " << a << " and " << b;
      ASSERT_EQ(sign(values.compare(a, b)), want)
          << "values under " << ::testing::PrintToString(list) << ", " << a << " and " << b;
      if (precomputed.ranked()) {
        // Both ranks become int before the subtraction, so that a lower first rank gives a
        // negative difference. Equal ranks must mean a tie.
        ASSERT_EQ(sign(static_cast<int>(precomputed.rank(a)) - static_cast<int>(precomputed.rank(b))), want)
            << "ranks under " << ::testing::PrintToString(list) << ", " << a << " and " << b;
      }
    }
    EXPECT_GT(decided, 0) << ::testing::PrintToString(list);
  }
}

// Ranks order every file against every other at once: all pairs of a
// small selection, ties included, and files outside it left alone.
TEST_F(PrecomputedTest, RanksAgreeWithTheComparisonOnEveryPair) {
  std::vector<std::uint16_t> files;
  // Every third of the 400 files makes 134 files and 17956 ordered pairs, few enough to try them
  // all for each list.
  for (std::uint16_t f = 0; f < catalog.nf; f += 3) files.push_back(f);
  for (const std::vector<int>& list : kKeyLists) {
    if (has_archive_rule(list)) continue;
    const SortKeyList keys = list_of(list, 2);
    const query::PrecomputedOrder precomputed(keys, files);
    ASSERT_TRUE(precomputed.ranked());
    int ties = 0;
    for (std::uint16_t a : files) {
      for (std::uint16_t b : files) {
        const int want = sign(query::compare_files(keys, a, b));
        ties += a != b && want == 0;
        ASSERT_EQ(sign(static_cast<int>(precomputed.rank(a)) - static_cast<int>(precomputed.rank(b))), want)
            << ::testing::PrintToString(list) << ", " << a << " and " << b;
      }
    }
    // Ties between different files are demanded of short lists only; a longer list may tell all
    // the files apart.
    if (list.size() <= 2) {
      EXPECT_GT(ties, 0) << ::testing::PrintToString(list);
    }
  }
}

TEST_F(PrecomputedTest, SortsInTheOrderTheComparisonGivesTheSameQsort) {
  for (const std::vector<int>& list : kKeyLists) {
    const SortKeyList keys = list_of(list, 2);
    std::vector<std::uint16_t> want = query::all_files();
    // The reference result: the same quicksort driven by the plain comparison. It is not stable,
    // so tied files match only if sort_files keeps its exact order of ties, not merely a correct
    // order.
    qsort(want.data(), static_cast<std::uint16_t>(want.size()),
          [&](const std::uint16_t* a, const std::uint16_t* b) { return query::compare_files(keys, *a, *b); });
    std::vector<std::uint16_t> got = query::all_files();
    query::sort_files(got, keys);
    // Here the reference does not apply, since the quicksort would order {0, 1} by name.
    if (keys.is_unsorted()) {
      EXPECT_EQ(got, query::all_files());
    } else {
      EXPECT_EQ(got, want) << ::testing::PrintToString(list);
    }
  }
}

// A selection in which no two files tie is put in order without the
// quicksort; the order must still be the one the quicksort gives.
TEST_F(PrecomputedTest, SelectionWithoutTiesSortsInTheQsortOrder) {
  for (const std::vector<int>& list : kKeyLists) {
    const SortKeyList keys = list_of(list, 2);
    // Unsorted lists are not put in order at all, and under the archive rule the comparison can
    // run in a circle, so leaving out ties would not give one definite order.
    if (keys.is_unsorted() || has_archive_rule(list)) continue;
    std::vector<std::uint16_t> untied;  // catalog order, the later of two tied files left out
    for (const std::uint16_t f : query::all_files()) {
      // Compares with each file kept so far, so no two files in the result tie.
      const bool ties = std::any_of(untied.begin(), untied.end(),
                                    [&](std::uint16_t g) { return query::compare_files(keys, f, g) == 0; });
      if (!ties) untied.push_back(f);
    }
    ASSERT_GE(untied.size(), 3u) << ::testing::PrintToString(list);
    std::vector<std::uint16_t> want = untied;
    qsort(want.data(), static_cast<std::uint16_t>(want.size()),
          [&](const std::uint16_t* a, const std::uint16_t* b) { return query::compare_files(keys, *a, *b); });
    // If the files were in order from the start, a sort that did nothing would pass.
    ASSERT_NE(want, untied) << "already in order: " << ::testing::PrintToString(list);
    std::vector<std::uint16_t> got = untied;
    query::sort_files(got, keys);
    EXPECT_EQ(got, want) << ::testing::PrintToString(list);
  }
}

TEST_F(PrecomputedTest, GroupTestAnswersAsTheGroupingTest) {
  const std::vector<std::uint16_t> files = query::all_files();
  for (const std::vector<int>& list : kKeyLists) {
    // Cut to two keys, so that the second, or a single first one, is the grouping key.
    const SortKeyList keys = list_of(list, 2).first(2);
    const query::GroupTest groups(keys, files);
    // -1 is no previous file, the next three are files of the catalog, and 70000 does not fit a
    // 16-bit file number.
    for (long previous : {-1L, 0L, 17L, 399L, 70000L})
      for (std::uint16_t current : files)
        ASSERT_EQ(groups.starts_group(previous, current), query::starts_group(keys, previous, current))
            << ::testing::PrintToString(list) << ", " << previous << " and " << current;
  }
}

TEST(SortKeyList, NamedChangesLeaveTheOriginalAlone) {
  const SortKeyList keys = SortKeyList::of({3, -7, 1});
  // Asking for more keys than there are gives the whole list. Removing the grouping sets the first
  // key to 0 and leaves the others, so keys[1] is still 7; directions are kept apart and come back
  // through signed_key.
  EXPECT_EQ(keys.first(1).count, 1);
  EXPECT_EQ(keys.first(2).grouping_key(), 7);
  EXPECT_EQ(keys.first(1).grouping_key(), 3);
  EXPECT_EQ(keys.first(5).count, 3);
  EXPECT_TRUE(keys.without_grouping().is_unsorted());
  EXPECT_EQ(keys.without_grouping().keys[1], 7);
  EXPECT_EQ(keys.count, 3);
  EXPECT_EQ(keys.keys[0], 3);
  EXPECT_EQ(keys.signed_key(1), -7);
  const SortKeyList backup = SortKeyList::backup_check(4);
  EXPECT_EQ(backup.disk_under_test, 4);
  EXPECT_EQ(backup.signed_key(2), 12);
  EXPECT_EQ(backup.signed_key(3), -7);
  SortKeyList full = SortKeyList::of({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0});
  // Twelve keys fill the list; the refused one leaves the count as it was.
  EXPECT_FALSE(full.add(1, 1));
  EXPECT_EQ(full.count, 12);
  EXPECT_TRUE(SortKeyList{}.is_unsorted());
  EXPECT_EQ(SortKeyList{}.grouping_key(), 0);
}

TEST(ParseSortKeys, ReadsTheLineOrSaysWhatIsWrong) {
  using query::KeyLineFault;
  struct Case {
    const char* line;
    std::vector<int> in_front;
    KeyLineFault fault;
    std::vector<int> keys;  // or the fault's value
    const char* token;
  };
  // An empty line means key 0, but only with no keys in front. Those in front count towards the
  // twelve and as duplicates. The limit is tested before duplicates: a thirteenth key 4 is one too
  // many, not a repeat. A duplicate is reported without its sign, an illegal key with it. Key 12
  // is refused here although a list built in code may hold it.
  const Case cases[] = {
      {"3,-7", {}, KeyLineFault::kNone, {3, -7}, ""},
      {" 1  ,,2 ", {}, KeyLineFault::kNone, {1, 2}, ""},
      {"", {}, KeyLineFault::kNone, {0}, ""},
      {" , ", {}, KeyLineFault::kNone, {0}, ""},
      {"0,3", {}, KeyLineFault::kNone, {0, 3}, ""},
      {"+4x", {}, KeyLineFault::kNone, {4}, ""},  // "%d" stops at the x
      {"-0", {}, KeyLineFault::kNone, {0}, ""},
      {"-1", {3}, KeyLineFault::kNone, {3, -1}, ""},
      {"", {3}, KeyLineFault::kNone, {3}, ""},
      {"1 2 3 4 5 6 7 8 9 10 11 0", {}, KeyLineFault::kNone, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0}, ""},
      {"1,2,3,4,5,6,7,8,9,10,11,0,4", {}, KeyLineFault::kTooMany, {}, ""},
      {"1,2,4,5,6,7,8,9,10,11,0", {3}, KeyLineFault::kNone, {3, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 0}, ""},
      {"1,2,4,5,6,7,8,9,10,11,0,-5", {3}, KeyLineFault::kTooMany, {}, ""},
      {"2,-2", {}, KeyLineFault::kDuplicate, {2}, ""},
      {"0,0", {}, KeyLineFault::kDuplicate, {0}, ""},
      {"3", {3}, KeyLineFault::kDuplicate, {3}, ""},
      {"13", {}, KeyLineFault::kIllegal, {13}, ""},
      {"1,-13", {}, KeyLineFault::kIllegal, {-13}, ""},
      {"12", {}, KeyLineFault::kIllegal, {12}, ""},
      {"99999999999", {}, KeyLineFault::kIllegal, {2147483647}, ""},
      {"3,x7", {}, KeyLineFault::kBadToken, {}, "x7"},
      {"-", {}, KeyLineFault::kBadToken, {}, "-"},
  };
  for (const Case& c : cases) {
    SortKeyList front;
    for (int k : c.in_front) front.add(static_cast<std::uint16_t>(k), 1);
    const query::KeyLineResult r = query::parse_sort_keys(c.line, front);
    EXPECT_EQ(r.fault, c.fault) << c.line;
    if (c.fault == KeyLineFault::kNone) {
      // An assertion, because the loop below reads as many keys from the result as are expected.
      ASSERT_EQ(r.keys.count, c.keys.size()) << c.line;
      for (std::size_t i = 0; i < c.keys.size(); ++i)
        EXPECT_EQ(r.keys.signed_key(static_cast<int>(i)), c.keys[i]) << c.line;
    } else if (c.fault == KeyLineFault::kDuplicate || c.fault == KeyLineFault::kIllegal) {
      EXPECT_EQ(r.value, c.keys[0]) << c.line;
    } else if (c.fault == KeyLineFault::kBadToken) {
      EXPECT_EQ(r.token, c.token) << c.line;
    }
  }
}

TEST(SortKeyNames, EachTypedKeyHasAShortName) {
  for (std::uint16_t key = 1; key <= query::kHighestTypedKey; ++key) {
    // Names and numbers are checked as a round trip, so two keys sharing a name would fail for one
    // of them.
    const std::string name = query::sort_key_name(key);
    EXPECT_FALSE(name.empty()) << key;
    EXPECT_EQ(query::sort_key_by_name(name), key) << name;
  }
  // Key 12 cannot be typed and has an empty name rather than a null one.
  EXPECT_STREQ(query::sort_key_name(12), "");
  EXPECT_EQ(query::sort_key_by_name("Name"), std::nullopt);
  EXPECT_EQ(query::sort_key_by_name("disknum"), query::kKeyDiskNumber);
}

}  // namespace
}  // namespace vlr
