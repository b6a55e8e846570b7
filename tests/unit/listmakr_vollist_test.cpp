// The volume listing: the volume order of each sort option, the sort
// question, the line formats, the comment fields in print and export, the
// screen pages and the quick form.
#include "listmakr/vollist.h"

#include <cstdio>
#include <string>
#include <vector>

#include "base/dosdate.h"
#include "base/settings.h"
#include "catalog/catalog.h"
#include "catalog/sort.h"
#include "config/startup.h"
#include "console/keyboard.h"
#include "listmakr/selection.h"
#include "listmakr_fixture.h"

namespace vlr::listmakr {
namespace {

using testing::CatalogBuilder;
using testing::read_host_file;
using Names = std::vector<std::string>;

// Five disks in this catalog order; SYSTEM's ".ID" entry has a comment
// and a category, BACKUP2's a category only.
CatalogBuilder volume_fixture() {
  CatalogBuilder b;
  b.volumes = {{"SYSTEM", 1457664, 5000, 12, 2, dos_date(10, 1, 1), 'Y'},
               {"BACKUP10", 0xA0000000, 0x90000000, 300, 20, dos_date(10, 6, 1)},
               {"BACKUP2", 1457664, 5000, 0, 0, dos_date(10, 6, 1)},
               {"ARCHIVE", 0x20000000, 0x10000000, 7, 1, dos_date(9, 3, 5)},
               {"MY \"DISK\"", 362496, 5000, 1, 0, dos_date(10, 3, 5)}};
  testing::TestFile system_id = testing::test_file("", "ID", 0, 0);
  system_id.comment = "sys; main";
  system_id.category = "OS";
  testing::TestFile backup_id = testing::test_file("", "ID", 2, 0);
  backup_id.category = "WEEKLY";
  b.files = {testing::test_file("IO", "SYS", 0, 0), system_id, backup_id};
  return b;
}

class VolumeListTest : public testing::ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    settings.flag(kFlagCommentsBefore) = 0;
    settings.flag(kFlagNewLineStored) = 1;  // comment and category may stay on the line
    settings.word(kWordCategoryDelimiter) = 1;
    settings.word(kWordCommentWidth) = 0;
    load_catalog_of(volume_fixture());
  }
  // The names in the order of a sort option.
  Names order(std::uint16_t option) {
    volume_list.sort_option = option;
    std::vector<std::uint16_t> v = {0, 1, 2, 3, 4};
    qsort(v.data(), 5, compare_volumes);
    Names names;
    for (std::uint16_t n : v) names.push_back(std::string(catalog.volumes[n].name).substr(0, 9));
    return names;
  }
  // The full form to the file OUT.TXT: `sort` answers the sort question,
  // `comments` the comments question, `destination` the rest.
  std::string listing(const std::string& sort, const std::string& comments, const std::string& destination) {
    std::remove(host("OUT.TXT").c_str());
    keys().push_text(sort + comments + destination);
    vollist(VolumeListForm::full);
    return read_host_file(host("OUT.TXT"));
  }
};

TEST_F(VolumeListTest, SortOptionsWithTiesByName) {
  EXPECT_EQ(order(kVolumeByName), (Names{"ARCHIVE  ", "BACKUP10 ", "BACKUP2  ", "MY \"DISK\"", "SYSTEM   "}));
  // Free bytes compare unsigned: 2.4 GB free comes before 256 MB.
  EXPECT_EQ(order(kVolumeByFreeSpace), (Names{"BACKUP10 ", "ARCHIVE  ", "BACKUP2  ", "MY \"DISK\"", "SYSTEM   "}));
  EXPECT_EQ(order(kVolumeByDate), (Names{"BACKUP10 ", "BACKUP2  ", "MY \"DISK\"", "SYSTEM   ", "ARCHIVE  "}));
  // No number counts as 0; BACKUP2 before BACKUP10.
  EXPECT_EQ(order(kVolumeByNumber), (Names{"ARCHIVE  ", "MY \"DISK\"", "SYSTEM   ", "BACKUP2  ", "BACKUP10 "}));
}

TEST_F(VolumeListTest, InvalidKeysAreAskedAgainAndUKeepsCatalogOrder) {
  const std::string out = listing("x5u", "N",
                                  "E;N"
                                  "OUT.TXT\r");
  EXPECT_GE(find_row("Invalid sort option"), 0);
  EXPECT_EQ(volume_list.sort_option, kVolumeUnsorted);
  std::vector<std::string> names;
  for (std::size_t at = 0; at < out.size(); at = out.find('\n', at) + 1) names.push_back(out.substr(at + 1, 3));
  EXPECT_EQ(names, (std::vector<std::string>{"SYS", "BAC", "BAC", "ARC", "MY "}));
  EXPECT_LT(find_row("Invalid sort option"), find_row("Print volume comments"));
}

TEST_F(VolumeListTest, ExportLinesWithCommentsAndQuoting) {
  struct Case {
    const char* quote_all;
    std::vector<std::string> lines;
  } cases[] = {
      {"N",
       {"\"ARCHIVE    \";268435456;536870912;7;1;3;5;89;N;;", "\"BACKUP10   \";2415919104;2684354560;300;20;6;1;90;N;;",
        "\"BACKUP2    \";5000;1457664;0;0;6;1;90;N;WEEKLY;", "\"MY \"\"DISK\"\"  \";5000;362496;1;0;3;5;90;N;;",
        "\"SYSTEM     \";5000;1457664;12;2;1;1;90;Y;OS;\"sys; main\""}},
      {"Y",
       {"\"ARCHIVE    \";268435456;536870912;7;1;3;5;89;N;;", "\"BACKUP10   \";2415919104;2684354560;300;20;6;1;90;N;;",
        "\"BACKUP2    \";5000;1457664;0;0;6;1;90;N;\"WEEKLY\";", "\"MY \"\"DISK\"\"  \";5000;362496;1;0;3;5;90;N;;",
        "\"SYSTEM     \";5000;1457664;12;2;1;1;90;Y;\"OS\";\"sys; main\""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.quote_all);
    std::string expected;
    for (const std::string& l : c.lines) expected += l + "\n";
    EXPECT_EQ(listing("0", "Y", std::string("E;") + c.quote_all + "OUT.TXT\r"), expected);
  }
}

TEST_F(VolumeListTest, PrintedLinesInBothDateFormsWithTheirTrailingFields) {
  settings.flag(kFlagCommentsBefore) = 1;
  const std::string out = listing("2", "Y", "DOUT.TXT\rN");
  const std::vector<std::string> expected = {
      "BACKUP10    2415919104   2684354560      300       20     6/ 1/90      N",
      // The fields move to a line of their own; the missing comment of
      // BACKUP2 leaves the category alone there.
      "BACKUP2           5000      1457664        0        0     6/ 1/90      N",
      "      WEEKLY",
      "MY \"DISK\"         5000       362496        1        0     3/ 5/90      N",
      "SYSTEM            5000      1457664       12        2     1/ 1/90      Y",
      "      (sys; main)  OS",
      "ARCHIVE      268435456    536870912        7        1     3/ 5/89      N",
  };
  std::string text;
  for (const std::string& l : expected) text += l + "\n";
  EXPECT_EQ(out, text);
  // A wider line keeps them on the volume's line.
  settings.word(kWordPaperWidth) = 100;
  EXPECT_NE(listing("2", "Y", "DOUT.TXT\rN")
                .find("\nSYSTEM            5000      1457664       12        2     1/ 1/90      Y  (sys; main)  OS\n"),
            std::string::npos);
  settings.word(kWordDateStyle) = 3;
  update_date_order();
  EXPECT_NE(listing("0", "N", "DOUT.TXT\rN")
                .find("\nBACKUP2           5000      1457664        0        0     1-Jun-90     N\n"),
            std::string::npos);
}

TEST_F(VolumeListTest, PageHeaderAndColumnHeading) {
  today = TodayDate{90, 7, 4};
  const std::string out = listing("0", "N", "DOUT.TXT\r\r");  // after the top margin of 3 lines
  const std::string title = "FIX.DIR Volume Listing  7/ 4/90";
  EXPECT_EQ(out.substr(0, out.find("ARCHIVE")),
            "\n\n\n" + title + std::string(80 - title.size() - 8, ' ') + "page   1\n" +
                "  Volume     bytes free   bytes total   files   subdirs   indexed   bootable\n");
}

TEST_F(VolumeListTest, OnePageOnTheScreenEndsWithTheMenuPrompt) {
  keys().push_text("0N");
  keys().push_text("S ");
  vollist(VolumeListForm::full);
  EXPECT_GE(find_row("Hit any key to return to menu..."), 0);
  EXPECT_GE(find_row("  Volume     bytes free"), 0);
  EXPECT_EQ(keys().pending(), 0u);
}

TEST_F(VolumeListTest, SeveralPagesOnTheScreenArePaged) {
  CatalogBuilder b;
  b.volumes = testing::numbered_volumes("DISK", 30);
  load_catalog_of(b);
  // 22 disks a page below the two heading lines.
  keys().push_code(kPgDn);
  keys().push_code(kPgUp);
  keys().push_code(kPgDn);
  keys().push_text("Q");
  quick_vollist();
  EXPECT_EQ(keys().pending(), 0u);
  EXPECT_GE(find_row("---End: PgUp or Q for menu---"), 0);
  EXPECT_EQ(row_trimmed(2).substr(0, 6), "DISK23");
  EXPECT_EQ(row_trimmed(9).substr(0, 6), "DISK30");
  EXPECT_NE(row_trimmed(0).find("page   2"), std::string::npos);
}

TEST_F(VolumeListTest, TheQuickFormLeavesThePreviousSelectionAlone) {
  keys().push_text("1\r*.SYS\r\r");
  ASSERT_EQ(file_selection(), Outcome::done);
  keys().clear();
  volume_list.sort_option = kVolumeByDate;
  keys().push_text(" ");  // only the wait at the end
  quick_vollist();
  EXPECT_EQ(keys().pending(), 0u);
  EXPECT_EQ(keys().exhausted(), 0);
  EXPECT_TRUE(catalog.previous_subset);
  EXPECT_EQ(selected(), (std::vector<int>{0}));
  EXPECT_EQ(volume_list.sort_option, kVolumeByName);
  EXPECT_EQ(row_trimmed(2).substr(0, 7), "ARCHIVE");
  // The full form clears the flag whatever the answer.
  keys().push_text("0NS ");
  vollist(VolumeListForm::full);
  EXPECT_FALSE(catalog.previous_subset);
}

TEST_F(VolumeListTest, NoDisks) {
  load_catalog_of(CatalogBuilder{});
  vollist(VolumeListForm::full);
  EXPECT_GE(find_row("No disks in database"), 0);
}

}  // namespace
}  // namespace vlr::listmakr
