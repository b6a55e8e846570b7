// Selecting through the query engine alone: a caller that is not LISTMAKR
// selects and sorts a catalog, each criterion against one table of files,
// the pattern match, typed dates and disk names, the backup check.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/dosdate.h"
#include "base/settings.h"
#include "catalog/catalog.h"
#include "query/query.h"
#include "query_fixture.h"
#include "support/catalog_writer.h"

namespace vlr {
namespace {

using testing::Names;

// Packs a DOS date word: the year from bit 9, the month from bit 5, the day in bits 0 to 4.
// Nothing is range-checked, so a month above 15 would run into the year. date(10, 2, 2) is 5120 +
// 64 + 2 = 5186. With the year on top, comparing two words as numbers compares the dates.
constexpr std::uint16_t date(int years_since_1980, int month, int day) {
  return static_cast<std::uint16_t>(years_since_1980 << 9 | month << 5 | day);
}

// A catalog file written byte by byte and loaded as any program loads it;
// then a criterion is set and two lines select and sort, with no keyboard
// and no screen.
class QueryEngineTest : public testing::CatalogTest {};

TEST_F(QueryEngineTest, SelectsAndSortsALoadedCatalogInThreeLines) {
  testing::CatalogBuilder b;
  b.volumes = {{"DISK1"}, {"DISK2"}};
  b.subdirs.push_back({1, "\\SRC"});
  b.files = {
      {"MAIN", "C", 0, 0, date(10, 2, 2), 0, 4000, {}, {}}, {"PKG", "ZIP", 1, 1, date(10, 6, 1), 0, 12000, {}, {}},
      {"UTIL", "C", 1, 1, date(11, 1, 1), 0, 900, {}, {}},  {"README", "TXT", 0, 0, date(10, 1, 5), 0, 100, {}, {}},
      {"OLD", "C", 1, 0, date(9, 3, 1), 0, 50, {}, {}},
  };
  b.write(host("Q.DIR"));
  // An assertion, because the selection below reads the global catalog that this load fills.
  ASSERT_EQ(load("Q.DIR"), 0);

  query::Criteria criteria;
  criteria.names = {query::name_spec("*.C")};
  std::vector<std::uint16_t> files = query::select_files(criteria);
  // Key 3 is the disk name and -7 the date, newest first. PKG.ZIP and README.TXT fail *.C; MAIN.C
  // is alone on DISK1, and on DISK2 UTIL.C of 1991 goes before OLD.C of 1989.
  query::sort_files(files, query::parse_sort_keys("3,-7").keys);

  EXPECT_EQ(testing::names_of(files), (Names{"MAIN.C", "UTIL.C", "OLD.C"}));
}

// One table of files for every criterion.
class CriteriaTest : public testing::QueryTest {
 protected:
  // The expected lists name files by number, and a number is just the position of the file() call.
  // A file put in between shifts the lists; even one added at the end moves numbers 7 to 9 of the
  // backup test.
  void SetUp() override {
    QueryTest::SetUp();
    // Declarators are evaluated from left to right, so the disks become 0, 1 and 2, the numbers
    // that the backup test writes out as constants.
    const std::uint16_t d1 = disk("DISK1"), d10 = disk("DISK10"), backup = disk("BACKUP");
    const std::uint16_t src = subdir("\\SRC", d1), docs = subdir("\\DOCS\\OLD", d10);
    file("", "ID", d1, 0);                                                    // 0: the disk's .ID entry
    file("MAIN", "C", d1, src, date(10, 2, 2));                               // 1
    file("README", "TXT", d1, 0, date(10, 12, 31));                           // 2
    const std::uint16_t pkg = file("PKG", "ZIP", d10, docs, date(11, 1, 1));  // 3
    member(pkg, "INSIDE", "EXE");                                             // 4: on DISK10 in \DOCS\OLD
    file("NOTES", "BAK", d10, docs, date(9, 6, 1));                           // 5
    file("BIG", "ISO", backup, 0, date(26, 1, 1));                            // 6
    at(1).comment = "Main program";
    // An empty comment is not the same as none. File 2 passes both "*" and "", whereas a record
    // without a comment passes "" alone.
    at(2).comment = "";
    at(3).category = "Archives";
    at(5).category = "games";
    at(6).size = 3'000'000'000u;
    at(1).size = 4000;
    // Above the default size range: "default sizes" drops this file and the 3,000,000,000 bytes of
    // file 6, but keeps the files of size 0.
    at(2).size = 10'000'001;
  }
  std::vector<std::uint16_t> select(const query::Criteria& c) { return query::select_files(c); }
};

TEST_F(CriteriaTest, EachCriterionAgainstTheTable) {
  using query::Criteria;
  struct Case {
    const char* what;
    Criteria criteria;
    std::vector<std::uint16_t> files;
  };
  // Builds a Criteria inside the table from a lambda that sets a few fields; the others stay unset
  // and reject nothing.
  auto with = [](auto set) {
    Criteria c;
    set(c);
    return c;
  };
  const Case cases[] = {
      {"nothing set", Criteria{}, {0, 1, 2, 3, 4, 5, 6}},
      {"names",
       with([](Criteria& c) {
         // One matching spec is enough: MAIN.C passes by the first, README.TXT by the second.
         c.names = {query::name_spec("*.C"), query::name_spec("R*.*")};
       }),
       {1, 2}},
      {"rejected names", with([](Criteria& c) { c.rejected_names = {query::name_spec("*.BAK")}; }), {0, 1, 2, 3, 4, 6}},
      {"subdirectory", with([](Criteria& c) { c.subdir = "\\DOCS*"; }), {3, 4, 5}},
      {"root", with([](Criteria& c) { c.subdir = "ROOT"; }), {0, 2, 6}},
      {"rejected subdirectory", with([](Criteria& c) { c.rejected_subdir = "*OLD"; }), {0, 1, 2, 6}},
      {"disk padded", with([](Criteria& c) { c.disk = query::disk_pattern("DISK1"); }), {0, 1, 2}},
      {"disk search", with([](Criteria& c) { c.disk = query::disk_pattern("*SK1"); }), {0, 1, 2, 3, 4, 5}},
      {"rejected disk", with([](Criteria& c) { c.rejected_disk = "DISK*"; }), {6}},
      {"with a comment", with([](Criteria& c) { c.comment = "*"; }), {1, 2}},
      {"without a comment", with([](Criteria& c) { c.comment = ""; }), {0, 2, 3, 4, 5, 6}},
      {"comment substring", with([](Criteria& c) { c.comment = "*PROG"; }), {1}},
      {"rejected comment", with([](Criteria& c) { c.rejected_comment = "M*"; }), {0, 2, 3, 4, 5, 6}},
      {"empty rejection", with([](Criteria& c) { c.rejected_comment = ""; }), {0, 1, 2, 3, 4, 5, 6}},
      {"category", with([](Criteria& c) { c.category = "G?MES"; }), {5}},
      {"rejected category", with([](Criteria& c) { c.rejected_category = "*"; }), {0, 1, 2, 4, 6}},
      {"dates",
       with([](Criteria& c) {
         // Both ends belong to the range, as README.TXT is dated on the last day and is kept.
         c.dates = query::DateRange{date(10, 1, 1), date(10, 12, 31)};
       }),
       {1, 2}},
      {"dates and times, up to the first moment of the last day",
       with([](Criteria& c) {
         // The upper limit is one below midnight of 31 December. README.TXT has that date and time
         // 0, so it falls just outside and MAIN.C alone is left.
         c.date_times = query::DateTimeRange{date_time_key(date(10, 2, 2), 0), date_time_key(date(10, 12, 31), 0) - 1};
       }),
       {1}},
      {"default sizes", with([](Criteria& c) { c.sizes = query::SizeRange{}; }), {0, 1, 3, 4, 5}},
      {"sizes above 2 GB",
       with([](Criteria& c) {
         c.sizes = query::SizeRange{2'000'000'000, 4'000'000'000};
       }),
       {6}},
      {"exceptions", with([](Criteria& c) { c.exceptions = {query::name_spec("*.ZIP")}; }), {0, 1, 2, 4, 5, 6}},
      {"no members", with([](Criteria& c) { c.no_members = true; }), {0, 1, 2, 3, 5, 6}},
      {"archives only", with([](Criteria& c) { c.archives_only = true; }), {3, 4}},
      {"members only", with([](Criteria& c) { c.members_only = true; }), {4}},
      {"archive files themselves", with([](Criteria& c) { c.archives_only = c.no_members = true; }), {3}},
      {"search strings",
       with([](Criteria& c) {
         // The strings are alternatives and search several fields: "ARCH" is found in the category
         // of file 3, "EAD" in the name of file 2.
         c.search_strings = {"ARCH", "EAD"};
       }),
       {2, 3}},
      {"search in comment", with([](Criteria& c) { c.search_strings = {"PROGRAM"}; }), {1}},
      {".ID entries", with([](Criteria& c) { c.id_entries_only = true; }), {0}},
      {"subdirectory on the disk under test only",
       with([](Criteria& c) {
         // With a disk under test the subdirectory restricts that disk alone. Files 0 and 2 are on
         // disk 0 outside \SRC and drop out; files 3 to 6 on other disks pass wherever they are.
         c.subdir = "\\SRC";
         c.backup_disk = 0;
       }),
       {1, 3, 4, 5, 6}},
      {"all together",
       with([](Criteria& c) {
         // Different criteria must all hold. BACKUP removes file 6, the member rule file 4, the
         // rejected name file 5, and the undated file 0 lies before the range.
         c.disk = "DISK*";
         c.no_members = true;
         c.rejected_names = {query::name_spec("*.BAK")};
         c.dates = query::DateRange{date(10, 1, 1), 0xFFFF};
       }),
       {1, 2, 3}},
  };
  for (const Case& c : cases) EXPECT_EQ(select(c.criteria), c.files) << c.what;
}

TEST_F(CriteriaTest, CandidatesKeepTheirOrderAndNumbersOutsideTheCatalogAreLeftOut) {
  query::Criteria c;
  c.no_members = true;
  // 2999 is above the number of files and 4 is a member; the rest come back in the order given,
  // not by number.
  const std::vector<std::uint16_t> candidates = {6, 4, 2999, 1, 0};
  EXPECT_EQ(query::select_files(c, candidates), (std::vector<std::uint16_t>{6, 1, 0}));
}

TEST(PatternMatch, WalksWildcardsAndSearchesSubstrings) {
  // Without a leading star the whole text must fit, and a final question mark may stand for
  // nothing: "A?" takes "a". After a leading star the rest is looked for anywhere, and there "*K?"
  // does not take "DISK".
  struct Case {
    const char* pattern;
    const char* text;
    bool match;
  } cases[] = {
      {"A?C", "abc", true},
      {"A?C", "abd", false},
      {"A?C", "ab", false},
      {"A?", "a", true},
      {"AB*", "abxyz", true},
      {"AB*", "ab", true},
      {"AB*", "a", false},
      {"*", "anything", true},
      {"*", "", true},
      {"*SK1", "DISK10", true},
      {"*SK1", "", false},
      {"*K?", "DISK", false},
      {"*K?", "DISK?X", true},
      {"ROOT", "Root", true},
      {"ROOT", "Roots", false},
      {"DISK1      ", "DISK10     ", false},
      {"DISK1      ", "DISK1      ", true},
      {"", "", true},
      {"", "x", false},
      {"AB", "abc", false},
      {"\x81", "\x81", true},  // bytes above 127 are not folded
      {"*\xC9T", "\xE9t\xC9T", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(query::pattern_match(c.pattern, c.text), c.match) << c.pattern << " / " << c.text;
  EXPECT_FALSE(query::pattern_match(nullptr, "x"));
  // This is what makes "*" mean "has a comment": an absent text fails even the pattern that takes
  // an empty one.
  EXPECT_FALSE(query::pattern_match("*", nullptr));
}

TEST(DiskPattern, PadsToElevenUnlessSearched) {
  // Volume names are stored padded to eleven, so the padding keeps DISK1 from matching DISK10. A
  // search stays unpadded, since the blanks would have to be found too.
  EXPECT_EQ(query::disk_pattern("DISK1"), "DISK1      ");
  EXPECT_EQ(query::disk_pattern("*SK1"), "*SK1");
  EXPECT_EQ(query::disk_pattern("ABCDEFGHIJKLM"), "ABCDEFGHIJK");
  EXPECT_EQ(query::disk_pattern(""), "           ");
}

TEST(NameSpec, TakesTypedSpecsApartAsTheListEditorDoes) {
  const std::pair<const char*, query::NameSpec> cases[] = {
      {"*.ZIP", {"*", "ZIP"}},  {"README.TXT", {"README", "TXT"}},
      {"*", {"*", "*"}},        {"LONGNAME9.EXTRA", {"LONGNAME", "EXT"}},
      {"NOEXT", {"NOEXT", ""}},
  };
  // Name and extension are cut to eight and three characters. A lone "*" means any extension, but
  // "NOEXT" means an empty one.
  for (const auto& [text, spec] : cases) {
    const query::NameSpec got = query::name_spec(text);
    EXPECT_EQ(got.name, spec.name) << text;
    EXPECT_EQ(got.ext, spec.ext) << text;
  }
}

TEST(ParseDate, DateWordsInEachOrder) {
  DateOrderState mdy;
  DateOrderState ymd;
  ymd.order[0] = kDateYear;
  ymd.order[1] = kDateMonth;
  ymd.order[2] = kDateDay;
  struct Case {
    const char* text;
    // A reference, so the two orders must outlive the table. The year 2107 is the last that seven
    // bits can hold (127); month 16 and day 32 would overflow their fields. A short year 5 is read
    // as 2005, and 90 as 1990.
    const DateOrderState& order;
    std::optional<std::uint16_t> date;
  } cases[] = {
      {"1/1/90", mdy, date(10, 1, 1)}, {"12/31/1990", mdy, date(10, 12, 31)},
      {"1/1/5", mdy, date(25, 1, 1)},  {"2/29/2107", mdy, date(127, 2, 29)},
      {"90/6/1", ymd, date(10, 6, 1)}, {"1/1/2108", mdy, std::nullopt},
      {"16/1/90", mdy, std::nullopt},  {"0/1/90", mdy, std::nullopt},
      {"1/32/90", mdy, std::nullopt},  {"-1/1/90", mdy, std::nullopt},
      {"1/1", mdy, std::nullopt},      {"1/1/-5", mdy, std::nullopt},
      {"", mdy, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(query::parse_date(c.text, c.order), c.date) << c.text;
}

// The backup check: for files on the disk under test, the first copy on
// another disk in the check's order decides.
TEST_F(CriteriaTest, FilesNotBackedUp) {
  const std::uint16_t d1 = 0, d10 = 1, backup = 2;
  file("MAIN", "C", backup, 0, date(10, 2, 2));        // 7: the same date: a current copy of 1
  file("README", "TXT", backup, 0, date(10, 12, 30));  // 8: a day older: not current
  file("MAIN", "C", d10, 0, date(9, 1, 1));            // 9: older, but 7 is newer and comes first
  // File 1 is covered by copy 7, while file 2 has just the older copy 8. The nameless .ID entry 0
  // has no copy either, yet is not reported.
  EXPECT_EQ(query::files_not_backed_up(d1, {}), (std::vector<std::uint16_t>{2}));
  // Only the disk under test's subdirectory is tested.
  query::Criteria in_src;
  // The copy in the root of BACKUP still counts for MAIN.C, so nothing in \SRC is left to report.
  in_src.subdir = "\\SRC";
  EXPECT_TRUE(query::files_not_backed_up(d1, in_src).empty());
  in_src.subdir = "ROOT";
  EXPECT_EQ(query::files_not_backed_up(d1, in_src), (std::vector<std::uint16_t>{2}));
  // Files that exist only on their disk, in name order.
  EXPECT_EQ(query::files_not_backed_up(d10, {}), (std::vector<std::uint16_t>{4, 5, 3}));
}

}  // namespace
}  // namespace vlr
