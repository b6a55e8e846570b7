// File selection: the option line and its refusals,
// the criteria and their questions, the date entry and the previous subset.
#include "listmakr/selection.h"

#include <string>
#include <vector>

#include "base/settings.h"
#include "listmakr_fixture.h"

namespace vlr {
namespace {

using testing::report_fixture;
using Names = std::vector<std::string>;

class SelectionTest : public testing::ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    load_catalog_of(report_fixture());
  }
  // Runs a selection on the typed keys; its result.
  Outcome select(const std::string& typed) {
    keys().push_text(typed);
    return file_selection();
  }
  Names all_names() const {
    return {"README.TXT",  "OLD.BAK", "LETTER.DOC", "PKG.ZIP", "B.C", "A.H",
            "COMMAND.COM", ".ID",     "README.TXT", "MAIN.C",  ".ID"};
  }
};

TEST_F(SelectionTest, EmptyLineSelectsEveryFileInCatalogOrder) {
  ASSERT_EQ(select("\r"), Outcome::done);
  EXPECT_EQ(selected_names(), all_names());
  EXPECT_TRUE(catalog.previous_subset);
  EXPECT_GE(find_row("11 files match selection criteria"), 0);
  EXPECT_GE(find_row("Selecting..."), 0);
}

TEST_F(SelectionTest, SelectionAndRejectionSpecs) {
  // 1,-1 with *.* and *.BAK: every file but the BAK one.
  ASSERT_EQ(select("1,-1\r*.*\r\r*.BAK\r\r"), Outcome::done);
  Names expected = all_names();
  expected.erase(expected.begin() + 1);
  EXPECT_EQ(selected_names(), expected);
  // The lists stay for the next selection.
  ASSERT_TRUE(selection.select_specs);
  EXPECT_STREQ(selection.reject_specs->ext, "BAK");
}

TEST_F(SelectionTest, RefusedLinesAreOfferedAgainWithTheirMessage) {
  struct Case {
    const char* line;
    const char* shown;
  } cases[] = {
      {"12", "Illegal selection option 12"},  // before any selection
      {"3,3", "Duplicate selection option 3"},
      {"13", "Illegal selection option 13"},
      {"-6", "Illegal selection option -6"},
      {"1,x", "Error, bad selection option x"},
      {"0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0", "Too many selection options"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    keys().clear();
    // The refused line, then Esc in the editor that offers it again
    // (after option 3's question for the duplicate).
    const std::string typed = std::string(c.line) + (std::string(c.line) == "3,3" ? "\rDISK1\r" : "\r");
    EXPECT_EQ(select(typed), Outcome::abandoned);
    EXPECT_GE(find_row(c.shown), 0);
    EXPECT_EQ(keys().exhausted(), 1);  // the Esc that ended the second edit
    EXPECT_EQ(catalog.selected, 0);
  }
}

TEST_F(SelectionTest, NineteenOptionsAreTaken) {
  std::string line = "0";
  for (int k = 0; k < 18; ++k) line += ",0";
  EXPECT_EQ(select(line + "\r"), Outcome::abandoned);  // 0 twice is a duplicate, but no longer too many
  EXPECT_GE(find_row("Duplicate selection option 0"), 0);
  EXPECT_LT(find_row("Too many"), 0);
}

TEST_F(SelectionTest, DiskNamesArePaddedUnlessSearched) {
  ASSERT_EQ(select("3\rDISK1\r"), Outcome::done);
  EXPECT_EQ(selected(), (std::vector<int>{0, 1, 2}));
  ASSERT_EQ(select("3\r*SK1\r"), Outcome::done);
  EXPECT_EQ(selected(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
  ASSERT_EQ(select("-3\rDISK1\r"), Outcome::done);
  EXPECT_EQ(selected(), (std::vector<int>{3, 4, 5, 6, 7, 8, 9, 10}));
}

TEST_F(SelectionTest, CommentAndCategoryPatterns) {
  ASSERT_EQ(select("4\r\r"), Outcome::done);  // empty: the files without a comment
  EXPECT_EQ(selected(), (std::vector<int>{1, 3, 4, 5, 6, 8, 9}));
  ASSERT_EQ(select("4\r*\r"), Outcome::done);  // "*": every file with one
  EXPECT_EQ(selected(), (std::vector<int>{0, 2, 7, 10}));
  ASSERT_EQ(select("-4\r\r"), Outcome::done);  // an empty rejection rejects nothing
  EXPECT_EQ(catalog.selected, 11);
  ASSERT_EQ(select("5\rMA*\r"), Outcome::done);  // "mail" matches in upper case
  EXPECT_EQ(selected(), (std::vector<int>{2}));
  ASSERT_EQ(select("-5\r*\r"), Outcome::done);
  EXPECT_EQ(selected(), (std::vector<int>{0, 3, 4, 5, 6, 7, 8, 10}));
}

TEST_F(SelectionTest, SubdirectoriesByNameWithRootAndArchiveMembers) {
  ASSERT_EQ(select("2\rROOT\r"), Outcome::done);  // members lie in their archive's directory
  EXPECT_EQ(selected(), (std::vector<int>{0, 3, 4, 5, 6, 7}));
  ASSERT_EQ(select("-2\r\\DOCS\r"), Outcome::done);
  EXPECT_EQ(selected(), (std::vector<int>{0, 3, 4, 5, 6, 7, 8, 9, 10}));
  // In backup-check mode files off the disk under test pass option 2.
  const BackupCheckScope backup_check_mode(2);
  ASSERT_EQ(select("2\r\\SRC\r"), Outcome::done);
  EXPECT_GE(find_row("Subdirectory selection will only be applied to disk being checked for backups"), 0);
  EXPECT_EQ(selected(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 8, 9, 10}));
}

TEST_F(SelectionTest, DateRangeInTheDateStyle) {
  ASSERT_EQ(select("6\r1/1/90\r12/31/90\r"), Outcome::done);
  EXPECT_EQ(selected(), (std::vector<int>{0, 2, 3, 4, 5, 8, 9}));
  EXPECT_GE(find_row("Enter earliest date (mm/dd/yy): "), 0);
  settings.word(kWordDateStyle) = 2;
  update_date_order();
  ASSERT_EQ(select("6\r90/6/1\r\r"), Outcome::done);  // y/m/d, no latest limit
  EXPECT_EQ(selected(), (std::vector<int>{2, 3, 4, 5, 6}));
}

TEST_F(SelectionTest, InvalidDateAsksAgain) {
  ASSERT_EQ(select("6\r16/1/90\r1/1/91\r\r"), Outcome::done);
  EXPECT_GE(find_row("Invalid date"), 0);
  EXPECT_EQ(selected(), (std::vector<int>{6}));
}

TEST_F(SelectionTest, SizesArchivesExceptionsAndSearchStrings) {
  ASSERT_EQ(select("7\r\r\r"), Outcome::done);  // defaults 0 to 10000000: PKG.ZIP is larger
  EXPECT_EQ(selected(), (std::vector<int>{0, 1, 2, 4, 5, 6, 7, 8, 9, 10}));
  ASSERT_EQ(select("7\r1000\r30000\r"), Outcome::done);
  EXPECT_EQ(selected(), (std::vector<int>{1, 2, 6, 9}));
  ASSERT_EQ(select("9,10\r"), Outcome::done);  // the archive files themselves
  EXPECT_EQ(selected(), (std::vector<int>{3}));
  ASSERT_EQ(select("10\r"), Outcome::done);
  EXPECT_EQ(selected(), (std::vector<int>{3, 4, 5}));
  ASSERT_EQ(select("8,1\r*.C*\r\r"), Outcome::done);  // COMMAND.COM is the configured exception
  EXPECT_EQ(selected(), (std::vector<int>{4, 9}));
  ASSERT_EQ(select("11\rANN\rCOD\r\r"), Outcome::done);  // a comment and a category
  EXPECT_EQ(selected(), (std::vector<int>{2, 9}));
}

TEST_F(SelectionTest, SizesAboveTwoGigabytesAreSelectedAndLargerAnswersRefused) {
  testing::CatalogBuilder b = report_fixture();
  b.files[2].size = 3'000'000'000u;  // LETTER.DOC
  b.files[5].size = 4'294'967'295u;  // A.H
  load_catalog_of(b);
  const int bells_before = pc().console.bells();
  ASSERT_EQ(select("7\r2000000000\r4000000000\r"), Outcome::done);
  EXPECT_EQ(selected(), (std::vector<int>{2}));
  EXPECT_EQ(pc().console.bells(), bells_before);
  // Beyond 32 bits (or below 0) the answer is refused with the alarm and the
  // question asked again.
  ASSERT_EQ(select("7\r-1\r2000000000\r4294967296\r4294967295\r"), Outcome::done);
  EXPECT_EQ(selected(), (std::vector<int>{2, 5}));
  EXPECT_EQ(pc().console.bells() - bells_before, 2);
  EXPECT_EQ(keys().exhausted(), 0);
}

TEST_F(SelectionTest, PreviousSubsetAndAFailedSelectionKeepsIt) {
  ASSERT_EQ(select("3\rDISK2\r"), Outcome::done);
  EXPECT_EQ(selected(), (std::vector<int>{7, 8, 9, 10}));
  // Nothing matches: the subset of the last selection stays whole.
  EXPECT_EQ(select("12,5\rNONE\r "), Outcome::abandoned);
  EXPECT_GE(find_row("No files match selection criteria"), 0);
  EXPECT_TRUE(catalog.previous_subset);
  EXPECT_EQ(selected(), (std::vector<int>{7, 8, 9, 10}));
  ASSERT_EQ(select("12,4\r\r"), Outcome::done);
  EXPECT_GE(find_row("Selection starting from previous subset"), 0);
  EXPECT_EQ(selected(), (std::vector<int>{8, 9}));
  // A catalog load makes 12 illegal again.
  load_catalog_of(report_fixture());
  EXPECT_EQ(select("12\r"), Outcome::abandoned);
  EXPECT_GE(find_row("Illegal selection option 12"), 0);
}

TEST_F(SelectionTest, EscAbandonsAndReleasesThePatterns) {
  EXPECT_EQ(select("3,4\rDISK1\r\x1b"), Outcome::abandoned);
  EXPECT_FALSE(selection.disk);
  EXPECT_FALSE(catalog.previous_subset);
  EXPECT_EQ(select("\x1b"), Outcome::abandoned);
}

TEST_F(SelectionTest, TheOptionLineStartsFromTheSetting) {
  std::snprintf(settings.selection_list, sizeof settings.selection_list, "9");
  ASSERT_EQ(select("\r"), Outcome::done);
  EXPECT_EQ(selected(), (std::vector<int>{0, 1, 2, 3, 6, 7, 8, 9, 10}));
}

}  // namespace
}  // namespace vlr
