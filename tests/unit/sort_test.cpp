// Sort keys and sorting: the file comparison under each key, the grouping
// test, the number in a volume name, the quicksort's exact order of ties
// and the sort-key question on a scripted keyboard.
#include "catalog/sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

#include "base/settings.h"
#include "catalog/catalog.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "support/catalog_fixture.h"

namespace vlr {
namespace {

// DOS date word: years since 1980 from bit 9 up, the month in bits 5 to 8, the day in the low five
// bits. 10, 6 and 15 make 15 June 1990.
constexpr std::uint16_t kDate1990 = (10 << 9) | (6 << 5) | 15;
constexpr std::uint16_t kDate1991 = (11 << 9) | (6 << 5) | 15;

// Sets the key list from signed key numbers, as the question would store them.
void set_keys(std::initializer_list<int> keys) {
  // Clearing the whole list leaves no old key behind the new count. The sign goes into the
  // direction: -7 is stored as key 7 with direction -1, and 0 gets direction 1. The count is not
  // checked against the size of the arrays, so a caller must not pass more keys than they hold.
  sort_keys = SortKeyList{};
  for (int k : keys) {
    sort_keys.keys[sort_keys.count] = static_cast<std::uint16_t>(k < 0 ? -k : k);
    sort_keys.directions[sort_keys.count] = static_cast<std::int16_t>(k < 0 ? -1 : 1);
    ++sort_keys.count;
  }
}

// A catalog built in memory: the arrays of the fixture, records added one
// by one, and the selection index holding every file in catalog order.
class SortTest : public testing::CatalogTest {
 protected:
  // Pads the name with blanks to 11 characters and returns the new volume's number, which is the
  // value of nv before it is raised.
  std::uint16_t disk(const char* name) {
    VolumeRecord& v = catalog.volumes[catalog.nv];
    std::snprintf(v.name, sizeof v.name, "%-11s", name);
    return catalog.nv++;
  }
  std::uint16_t subdir(const char* name, std::uint16_t owner) {
    catalog.subdir_names[catalog.ns] = catalog.strings.copy(name);
    catalog.subdir_owner[catalog.ns] = owner;
    return catalog.ns++;
  }
  // Fills the next free record and appends its number to the selection, so both have the same
  // length afterwards. The record is cleared first because a test may set nf back to 0 and use the
  // slots again.
  std::uint16_t file(const char* name, const char* ext = "", std::uint16_t volume = 0, std::uint16_t subdir = 0,
                     std::uint16_t date = 0, std::uint16_t time = 0) {
    FileRecord& f = catalog.files[catalog.nf];
    f = FileRecord{};
    std::snprintf(f.name, sizeof f.name, "%s", name);
    std::snprintf(f.ext, sizeof f.ext, "%s", ext);
    f.volume = volume;
    f.subdir = subdir;
    f.date = date;
    f.time = time;
    catalog.selection[catalog.nf] = catalog.nf;
    catalog.selected = static_cast<std::uint16_t>(catalog.nf + 1);
    return catalog.nf++;
  }
  // A member has kArchiveMemberBit set in its volume field, and its subdir field holds the
  // archive's file number instead of a subdirectory number.
  std::uint16_t member(std::uint16_t archive, const char* name, const char* ext) {
    return file(name, ext, catalog.files[archive].volume | kArchiveMemberBit, archive);
  }
  FileRecord& at(std::uint16_t number) { return catalog.files[number]; }

  // The comparison takes pointers to file numbers, the form in which the selection index holds
  // them. Calling it directly leaves the selection as it is.
  int compare(std::uint16_t a, std::uint16_t b) { return compare_files(&a, &b); }

  // The selection index after sorting it with the keys, as NAME.EXT.
  std::vector<std::string> sorted(std::initializer_list<int> keys) {
    set_keys(keys);
    EXPECT_EQ(sort_files(kSortAsSet), 0);
    return selection_names();
  }
  std::vector<std::string> selection_names() const {
    std::vector<std::string> names;
    for (std::uint16_t i = 0; i < catalog.selected; ++i) {
      const FileRecord& f = catalog.files[catalog.selection[i]];
      // The dot is added even without an extension, which is why expected names read "TWO." and an
      // entry without a name reads ".ID".
      names.push_back(std::string(f.name) + "." + f.ext);
    }
    return names;
  }
  bool shown(const std::string& text) const { return find_row(text) >= 0; }
  int bells() { return pc().console.bells(); }
};

using Names = std::vector<std::string>;

TEST(VolumeNumberIn, ReadsTheFirstRunOfDigits) {
  // The number ends at the first character that is no digit, so A1B2 gives 1 and not 12. The last
  // case is the largest unsigned 32-bit value.
  const std::pair<const char*, std::uint32_t> cases[] = {
      {"DISK12     ", 12},          {"BACKUP 3A", 3}, {"A1B2", 1}, {"NONE", 0}, {"", 0}, {"007", 7},
      {"X4294967295", 4294967295u},
  };
  for (const auto& [name, number] : cases) EXPECT_EQ(volume_number_in(name), number) << name;
  EXPECT_EQ(volume_number_in(nullptr), 0u);
}

TEST_F(SortTest, DiskNameThenNewestFirst) {
  // B is entered before A, so an order by volume number would differ from the expected order by
  // name.
  const std::uint16_t b = disk("B");
  const std::uint16_t a = disk("A");
  file("OLD", "TXT", b, 0, kDate1990, 0);
  file("NEW", "TXT", b, 0, kDate1991, 0);
  file("LATE", "TXT", b, 0, kDate1991, 5);
  file("ONA", "TXT", a, 0, kDate1990, 0);
  // Key 3 puts disk A in front. On disk B the two files of 1991 come before the one of 1990, and
  // LATE precedes NEW because its time word is 5 against 0.
  EXPECT_EQ(sorted({3, -7}), (Names{"ONA.TXT", "LATE.TXT", "NEW.TXT", "OLD.TXT"}));
}

TEST_F(SortTest, DiskNameAsNumberAgainstDiskName) {
  const std::uint16_t d10 = disk("DISK10");
  const std::uint16_t d2 = disk("DISK2");
  file("TEN", "", d10);
  file("TWO", "", d2);
  // As numbers 2 comes before 10; as text DISK10 comes before DISK2, because the character 1 is
  // lower than 2.
  EXPECT_EQ(sorted({4}), (Names{"TWO.", "TEN."}));
  EXPECT_EQ(sorted({3}), (Names{"TEN.", "TWO."}));
  EXPECT_EQ(sorted({-4}), (Names{"TEN.", "TWO."}));
}

TEST_F(SortTest, FirstKeyZeroLeavesTheSelectionInCatalogOrder) {
  const std::uint16_t d = disk("D");
  file("B", "", d);
  file("A", "", d);
  EXPECT_EQ(sorted({0, 1}), (Names{"B.", "A."}));
  // This has to be checked before the next sort, which writes the text to the screen.
  EXPECT_FALSE(shown("Sorting..."));
  EXPECT_EQ(sorted({1}), (Names{"A.", "B."}));
  EXPECT_TRUE(shown("Sorting..."));
}

TEST_F(SortTest, CategoriesAbsentFirstAscendingAndLastDescendingLetterCaseIgnored) {
  at(file("ZED")).category = "Zoo";
  at(file("UPPER")).category = "GAMES";
  file("NONE");
  at(file("LOWER")).category = "games";
  // GAMES and games tie under key 8, so key 1 puts LOWER before UPPER. With -8 the categories turn
  // round, but the tie is still settled by key 1 ascending, and the pair keeps its order.
  EXPECT_EQ(sorted({8, 1}), (Names{"NONE.", "LOWER.", "UPPER.", "ZED."}));
  EXPECT_EQ(sorted({-8, 1}), (Names{"ZED.", "LOWER.", "UPPER.", "NONE."}));
}

TEST_F(SortTest, CommentsCompareLikeCategories) {
  const std::uint16_t a = file("A"), b = file("B"), c = file("C");
  at(a).comment = "zip";
  at(c).comment = "ALPHA";
  EXPECT_EQ(compare(a, b), 0);  // no key yet
  set_keys({9});
  // B has no comment and sorts before both others; ALPHA on C comes next and zip on A last.
  EXPECT_GT(compare(a, b), 0);
  EXPECT_GT(compare(a, c), 0);
  EXPECT_LT(compare(b, c), 0);
}

TEST_F(SortTest, UnnamedEntriesComeFirstInBothDirections) {
  const std::uint16_t d = disk("D");
  file("B", "", d);
  file("", "ID", d);
  file("A", "", d);
  // Key 2 is the telling one: A and B have empty extensions, which would otherwise come before ID
  // when ascending.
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
  // Keys 10 and 11 hold PKG.ZIP and its members together between AA and ZZ; key 1 then orders the
  // members, ALPHA before ZETA.
  EXPECT_EQ(sorted({10, 11, 1}), (Names{"AA.TXT", "PKG.ZIP", "ALPHA.EXE", "ZETA.DOC", "ZZ.TXT"}));
  // The archive stays in front of its members whatever the directions.
  EXPECT_EQ(sorted({-10, -11, -1}), (Names{"ZZ.TXT", "PKG.ZIP", "ZETA.DOC", "ALPHA.EXE", "AA.TXT"}));
  // Keys 10 and 11 both have to come first for that rule.
  EXPECT_EQ(sorted({10, 1}), (Names{"AA.TXT", "ALPHA.EXE", "PKG.ZIP", "ZETA.DOC", "ZZ.TXT"}));
  // With key 1 alone the archive is an ordinary file, and PKG falls between ALPHA and ZETA by its
  // name.
  EXPECT_EQ(sorted({1}), (Names{"AA.TXT", "ALPHA.EXE", "PKG.ZIP", "ZETA.DOC", "ZZ.TXT"}));
}

TEST_F(SortTest, MembersTakeDiskAndSubdirectoryFromTheirArchive) {
  const std::uint16_t d1 = disk("DISK1");
  const std::uint16_t d2 = disk("DISK2");
  subdir("\\AAA", d1);  // the archive's file number names this one
  const std::uint16_t games = subdir("\\GAMES", d2);
  file("ROOTFILE", "", d1, 0);
  const std::uint16_t arc = file("ARC", "ZIP", d2, games);
  // ARC is file 1, so INSIDE carries 1 in its subdir field. Taken for a subdirectory number, that
  // would sort it under \AAA, ahead of its own archive.
  member(arc, "INSIDE", "");
  file("FIRST", "", d2, 0);
  // Root sorts before every name with a leading backslash.
  EXPECT_EQ(sorted({5, 1}), (Names{"FIRST.", "ROOTFILE.", "ARC.ZIP", "INSIDE."}));
  // Descending by disk puts DISK2 first with its three files by name, INSIDE among them; ROOTFILE
  // on DISK1 is last.
  EXPECT_EQ(sorted({-3, 1}), (Names{"ARC.ZIP", "FIRST.", "INSIDE.", "ROOTFILE."}));
}

TEST_F(SortTest, SizesDatesAndTimesCompareUnsigned) {
  const std::uint16_t s = file("SMALL"), h = file("HUGE"), n = file("NOW"), l = file("LATER");
  at(s).size = 1000;
  // Read as a signed 32-bit number this would be negative and sort before 1000.
  at(h).size = 3'000'000'000u;  // above 2 GB
  at(n).date = kDate1990;
  // The word is 35873, which would be -29663 as a signed 16-bit number and so earlier than 1990.
  at(l).date = (70 << 9) | (1 << 5) | 1;  // 2050: the date word's top bit set
  set_keys({6});
  EXPECT_LT(compare(s, h), 0);
  set_keys({-6});
  EXPECT_GT(compare(s, h), 0);
  set_keys({7});
  EXPECT_LT(compare(n, l), 0);
  at(n).time = 0x8000;  // 16:00:00: the time word's top bit set
  // The dates are made equal so that key 7 has to go on to the time words, 0x8000 against 0.
  at(l).date = kDate1990;
  EXPECT_GT(compare(n, l), 0);
}

TEST_F(SortTest, LaterZeroKeysArePassedOverAndEqualFilesCompareEqual) {
  file("SAME", "A");
  file("SAME", "B");
  // The names tie, the zero is skipped and key 2 decides, A before B. Only a zero in first place
  // switches sorting off.
  set_keys({1, 0, 2});
  EXPECT_LT(compare(0, 1), 0);
  set_keys({1, 0});
  EXPECT_EQ(compare(0, 1), 0);
}

TEST_F(SortTest, DiskUnderTestFirstAndBothOnItEndsTheComparison) {
  const std::uint16_t other = disk("OTHER");
  const std::uint16_t tested = disk("TESTED");
  // Key 12 compares each file's disk with the one named here.
  backup_check = {true, tested};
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
  // Setting both counters to 0 is enough to start again: file() clears each record before filling
  // it and numbers from 0.
  catalog.selected = 0;
  file("X", "", other, 0, kDate1990);
  file("X", "", other, 0, kDate1991);
  file("X", "", tested, 0, kDate1990);
  file("W", "", other);
  set_keys({1, 2, 12, -7});
  sort_files(kSortAsSet);
  // Key 1 puts W, entry 3, first. Among the copies of X, key 12 brings entry 2 on the tested disk
  // to the front, and -7 puts entry 1 of 1991 before entry 0 of 1990. Key 12 has to stand before
  // -7, or the newer copy on the other disk would lead.
  EXPECT_EQ(std::vector<std::uint16_t>(catalog.selection.get(), catalog.selection.get() + 4),
            (std::vector<std::uint16_t>{3, 2, 1, 0}));
}

TEST_F(SortTest, NumbersOutsideTheArraysCompareAsEmpty) {
  const std::uint16_t d = disk("DISK1");
  // The number lies beyond the subdirectories in use and compares as empty, which sorts before the
  // root. The root therefore does not count as empty.
  const std::uint16_t lost_subdir = file("LOST", "", d, 900);
  const std::uint16_t rooted = file("ROOTED", "", d, 0);
  set_keys({5});
  EXPECT_LT(compare(lost_subdir, rooted), 0);

  // With key 3 the missing archive does not matter, because the disk comes from the member's own
  // volume field without the member bit. With key 10 the archive's name counts as empty, so the
  // orphan goes first.
  const std::uint16_t o = file("ZORPHAN", "", d | kArchiveMemberBit, 2999);  // no such archive
  const std::uint16_t bad_disk = file("BADDISK", "", 0x7FFF);
  set_keys({3});
  EXPECT_EQ(compare(o, rooted), 0);  // the member's own disk
  EXPECT_LT(compare(bad_disk, rooted), 0);
  set_keys({10});
  EXPECT_LT(compare(o, rooted), 0);
  set_keys({1});
  const std::uint16_t beyond = 2500;  // above nf: a stale record there is not read
  // If this record were read, ZZZ would sort after ROOTED; the result below zero shows that the
  // number is checked against nf. The strcpy needs the slot to lie inside the fixture's array.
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
  // -1 stands for no previous file, and the first file of a list starts no group.
  EXPECT_EQ(starts_group(-1, a), 0);
  EXPECT_EQ(starts_group(a, b), 1);
  // Only the count is cut, so key 3 alone remains in force. A and B share DISK1 and no longer
  // differ; C on DISK2 still does.
  sort_keys.count = 1;  // as the reports shorten it
  EXPECT_EQ(starts_group(a, b), 0);
  EXPECT_EQ(starts_group(b, c), 1);
  // A zero in first place means unsorted, so there are no groups although key 3 follows and the
  // disks differ.
  set_keys({0, 3});
  EXPECT_EQ(starts_group(b, c), 0);
}

// qsort on plain values; each call of the comparison is recorded.
struct Recorder {
  // The comparison is a plain function with no argument for context, so its data has to be static.
  // Every sort shares it, and calls holds the record of the latest one.
  static inline std::vector<std::pair<std::uint16_t, std::uint16_t>> calls;
  static inline std::vector<int> values;  // by entry
  static std::int16_t by_value(const std::uint16_t* a, const std::uint16_t* b) {
    calls.emplace_back(*a, *b);
    // The result is -1, 0 or 1; a difference such as 65534 - 1 would not fit into 16 bits.
    return static_cast<std::int16_t>((values[*a] > values[*b]) - (values[*a] < values[*b]));
  }
  static std::vector<std::uint16_t> sort(std::vector<int> v) {
    values = std::move(v);
    calls.clear();
    std::vector<std::uint16_t> entries(values.size());
    // The entries sorted are indexes into values, which lets a test tell equal values apart and
    // see the exact order of ties.
    std::iota(entries.begin(), entries.end(), std::uint16_t{0});
    // The argument list, without an element size, picks the program's own qsort and not the C
    // library's.
    qsort(entries.data(), static_cast<std::uint16_t>(entries.size()), by_value);
    return entries;
  }
};

using Entries = std::vector<std::uint16_t>;

TEST(Qsort, SixOrFewerEntriesTakeOnlyTheInsertionPass) {
  EXPECT_EQ(Recorder::sort({5, 5, 5, 5, 5, 5}), (Entries{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(Recorder::calls.size(), 5u);  // one per neighbour pair
  EXPECT_EQ(Recorder::sort({3, 1, 2, 1}), (Entries{1, 3, 2, 0}));
  // Each entry is compared from the end of the sorted part towards its front until one is not
  // greater. Entry 3, with value 1, passes entries 0 and 2 and stops at the equal entry 1, which
  // gives 1, 3, 2, 0.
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
  // Pivot 3 is exchanged with the first entry, giving 3 1 2 0 4 5 6. The scans from both ends stop
  // at equal entries and swap 1 with 6, 2 with 5 and 0 with 4, giving 3 6 5 4 0 2 1. Exchanging
  // the pivot with the entry in the middle gives the expected result, and the insertion pass then
  // compares its six neighbour pairs.
  const std::vector<std::pair<std::uint16_t, std::uint16_t>> calls = {
      {1, 3}, {3, 6}, {2, 3}, {3, 5}, {0, 3}, {3, 4},   // partition: (entry, pivot), (pivot, entry)
      {4, 6}, {6, 5}, {5, 3}, {3, 0}, {0, 2}, {2, 1}};  // insertion pass
  EXPECT_EQ(Recorder::calls, calls);
}

// (A rising-then-falling order is left out: the middle entry is then the
// largest and the partition degenerates, as it does by design.)
TEST(Qsort, SortsLargeArraysInAboutNLogNComparisons) {
  // Close to the largest count that a 16-bit length can pass to qsort.
  const int n = 65534;
  std::vector<std::vector<int>> shapes(5, std::vector<int>(n));
  for (int i = 0; i < n; ++i) {
    shapes[0][i] = i;                                          // sorted
    shapes[1][i] = n - i;                                      // reversed
    shapes[2][i] = 42;                                         // all equal
    // The product is unsigned and wraps; its upper 16 bits are kept, so the values stay between 0
    // and 65535.
    shapes[3][i] = static_cast<int>((i * 2654435761u) >> 16);  // scrambled
    shapes[4][i] = (i * 7919) % 1000;                          // many ties
  }
  for (const auto& shape : shapes) {
    std::vector<std::uint16_t> out = Recorder::sort(shape);
    std::vector<int> values;
    for (std::uint16_t e : out) values.push_back(shape[e]);
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
    // This destroys the sorted order, so the values have to be collected and checked before it.
    std::sort(out.begin(), out.end());
    EXPECT_EQ(std::adjacent_find(out.begin(), out.end()), out.end());  // a permutation
    // The logarithm of n to base 2 is about 16, so 40 per entry leaves room above n log n, while
    // comparing every pair would take about 32767 per entry.
    EXPECT_LT(Recorder::calls.size(), 40u * n);
  }
}

// The question on the scripted keyboard.
class SortQuestionTest : public SortTest {
 protected:
  void SetUp() override {
    SortTest::SetUp();
    const std::uint16_t d = disk("D");
    // B comes first in the catalog but is older and later by name and extension, so an ascending
    // sort by name or extension, or newest first, exchanges the two files. The order shows whether
    // a sort took place.
    file("B", "TXT", d, 0, kDate1990);
    file("A", "DOC", d, 0, kDate1991);
  }
  int rows_reading(const std::string& text) const {
    int n = 0;
    for (int r = 0; r < 25; ++r) n += row_trimmed(r) == text;
    return n;
  }
  void expect_keys(std::initializer_list<int> keys) {
    SortKeyList want = sort_keys;
    set_keys(keys);
    // set_keys can only write to the global list, so the expected keys are built there and then
    // exchanged with the real ones, which are back in force for the checks and for the rest of the
    // test.
    std::swap(want, sort_keys);
    EXPECT_EQ(sort_keys.count, want.count);
    for (int i = 0; i < want.count; ++i) {
      EXPECT_EQ(sort_keys.keys[i], want.keys[i]) << i;
      EXPECT_EQ(sort_keys.directions[i], want.directions[i]) << i;
    }
  }
};

TEST_F(SortQuestionTest, ShowsTheKeysAndSortsByTheTypedLine) {
  keys().push_text("2,-7\r");
  EXPECT_EQ(sort_files(kSortAsk), 0);
  expect_keys({2, -7});
  EXPECT_EQ(selection_names(), (Names{"A.DOC", "B.TXT"}));
  const int top = find_row("Available sorting options (change sign for decreasing order):");
  // Without the heading top would be -1, and the rows read below would mean nothing.
  ASSERT_GE(top, 0);
  const char* menu[] = {
      "   1 - filename             7 - date and time",
      "   2 - extension            8 - category",
      "   3 - disk name            9 - comment",
      "   4 - disk name as number  10 - archive file name",
      "   5 - subdirectory         11 - archive file extension",
      "   6 - size",
      "Enter/edit options separated by commas (none for unsorted) ESC to abort:",
      "2,-7",
      "Sorting...",
  };
  for (int i = 0; i < 9; ++i) EXPECT_EQ(row_trimmed(top + 1 + i), menu[i]);
  EXPECT_EQ(bells(), 0);
}

TEST_F(SortQuestionTest, EmptyLineLeavesTheFilesUnsorted) {
  // Blanks and commas alone name no key. This is stored as the single key 0, not as an empty list.
  keys().push_text(" , \r");
  EXPECT_EQ(sort_files(kSortAsk), 0);
  expect_keys({0});
  EXPECT_EQ(selection_names(), (Names{"B.TXT", "A.DOC"}));
  EXPECT_FALSE(shown("Sorting..."));
}

TEST_F(SortQuestionTest, StartsFromTheSortKeysSettingNotFromTheLastKeys) {
  // A run of blanks and commas separates like a single comma, so the text gives keys 1 and 2. Key
  // 9, set next, must not show up in the answer.
  std::strcpy(settings.sort_keys, "1  ,,2");
  set_keys({9});
  keys().push_text("\r");
  EXPECT_EQ(ask_sort_keys(kSortAsk), 0);
  expect_keys({1, 2});
  keys().push_text(",-3");  // over the start of the setting's text
  // Ctrl-End clears what is left of the line after the typed text, so that -3 is the only key.
  keys().push_code(kCtrlEnd);
  keys().push_text("\r");
  EXPECT_EQ(ask_sort_keys(kSortAsk), 0);
  expect_keys({-3});
}

TEST_F(SortQuestionTest, RefusedLinesAreOfferedAgainAsTyped) {
  struct Case {
    const char* line;
    const char* shown;
    // True if the message itself waits for a key; the script then needs one more key before Esc.
    bool waits;
  };
  // The sign does not make a key different, so 2 and -2 are duplicates, and a repeated 0 is
  // refused too. The line with thirteen numbers also repeats 4, but the limit of twelve is
  // reported first.
  const Case cases[] = {
      {"2,-2", "Duplicate sort option 2", false},
      {"0,0", "Duplicate sort option 0", false},
      {"13", "Illegal sort option 13", false},
      {"1,-13", "Illegal sort option -13", false},
      {"1,2,3,4,5,6,7,8,9,10,11,0,4", "Too many sort keys", false},
      {"3,x7", "Error, bad sort option x7 - hit any key", true},
  };
  for (const Case& c : cases) {
    // The screen and the keyboard script are cleared so that the row count and the messages belong
    // to this case alone. The bell count runs on, hence the difference taken below.
    clear_screen(kToScreen);
    screen.message_row = 0;
    keys().clear();
    const int bells_before = bells();
    set_keys({4});
    keys().push_text(c.line);
    keys().push_text("\r");
    if (c.waits) keys().push_text(" ");
    // The refused line is offered again, so Esc is needed to leave the question.
    keys().push_code(kEsc);
    EXPECT_EQ(sort_files(kSortAsk), 1) << c.line;
    EXPECT_TRUE(shown(c.shown)) << c.line;
    EXPECT_EQ(bells() - bells_before, 1) << c.line;
    EXPECT_EQ(keys().exhausted(), 0) << c.line;
    EXPECT_EQ(rows_reading(c.line), 2) << c.line;  // typed, then offered again
    expect_keys({4});                              // Esc changes nothing
    EXPECT_EQ(selection_names(), (Names{"B.TXT", "A.DOC"}));
  }
}

TEST_F(SortQuestionTest, TwelveKeysAreAccepted) {
  keys().push_text("1 2 3 4 5 6 7 8 9 10 11 -0\r");
  EXPECT_EQ(ask_sort_keys(kSortAsk), 0);
  // Twelve is the most the list accepts. The -0 typed last is stored as key 0 with the ascending
  // direction, as set_keys stores 0.
  expect_keys({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0});
}

TEST_F(SortQuestionTest, ModeTwoKeepsTheCallersKeysInFront) {
  set_keys({3});
  keys().push_text("-1\r");
  EXPECT_EQ(sort_files(kSortAskAfterSet), 0);
  expect_keys({3, -1});
  EXPECT_GE(find_row("3,-1"), 0);
  // Both files are on disk D, so key 3 ties and -1 puts B before A.
  EXPECT_EQ(selection_names(), (Names{"B.TXT", "A.DOC"}));

  set_keys({3});
  keys().push_text("3\r");
  keys().push_code(kEsc);
  EXPECT_EQ(ask_sort_keys(kSortAskAfterSet), 1);
  EXPECT_TRUE(shown("Duplicate sort option 3"));

  set_keys({3});
  // Twelve typed keys and the caller's one make thirteen. The line leaves out 3, so the caller's
  // key is not what gets it refused.
  keys().push_text("1,2,4,5,6,7,8,9,10,11,0,-5\r");
  keys().push_code(kEsc);
  EXPECT_EQ(ask_sort_keys(kSortAskAfterSet), 1);
  EXPECT_TRUE(shown("Too many sort keys"));
}

TEST_F(SortQuestionTest, LeavingWithoutEnterUnsortsOrKeepsTheCallersKeys) {
  keys().push_text("1");
  // Ctrl-R drops the typed 1 but, unlike Esc, returns 0. What remains is the single key 0, or the
  // caller's own keys in the mode that keeps them.
  keys().push_code(kCtrlR);
  EXPECT_EQ(ask_sort_keys(kSortAsk), 0);
  expect_keys({0});
  set_keys({3});
  keys().push_text("1");
  keys().push_code(kCtrlR);
  EXPECT_EQ(ask_sort_keys(kSortAskAfterSet), 0);
  expect_keys({3});
}

TEST_F(SortQuestionTest, ProgramResetClearsTheKeysAndTheBackupCheck) {
  set_keys({1, 2});
  backup_check = {true, 4};
  // SetUp has put two files into the selection, so the zero expected for selected below is a real
  // change.
  testing::reset_all();
  EXPECT_EQ(sort_keys.count, 0);
  EXPECT_EQ(sort_keys.keys[0], 0);
  EXPECT_FALSE(backup_check.on);
  EXPECT_EQ(backup_check.disk, 0);
  EXPECT_EQ(catalog.selected, 0);
}

}  // namespace
}  // namespace vlr
