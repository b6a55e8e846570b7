// The file report procedure: column widths, headings, the page buffer's
// columns and pages, group blank lines, the backup rule, the refusals and
// abandoning a report while it prints.
#include "listmakr/file_report.h"

#include <cstdio>
#include <fstream>
#include <string>

#include "base/settings.h"
#include "catalog/sort.h"
#include "config/startup.h"
#include "console/keyboard.h"
#include "listmakr/printer_def.h"
#include "listmakr/selection.h"
#include "listmakr_fixture.h"
#include "query/compare.h"
#include "support/env_var.h"
#include "support/report_keys.h"

namespace vlr::listmakr {
namespace {

using testing::Headers;
using testing::ReportKeys;

using testing::CatalogBuilder;
using testing::report_fixture;

// The header line of page n for the fixture catalog on 4 July 1990.
std::string header(int width, int page) {
  const std::string title = "FIX.DIR File Listing  7/ 4/90";
  return title + std::string(static_cast<std::size_t>(width) - title.size() - 8, ' ') + "page   " +
         std::to_string(page) + "\n";
}
// The column heading of the fields Size and Date, for `columns` columns.
// The column heading line: each column's heading in its width, no blanks
// after the last.
std::string heading(int columns, int width) {
  const std::string one = "  File name     Size   Updated";
  std::string line;
  for (int c = 0; c < columns; ++c)
    line += c ? "  " + std::string(static_cast<std::size_t>(width) - one.size(), ' ') + one : one;
  return line + "\n";
}
std::string pad(const std::string& text, std::size_t width = 41) {
  return text + std::string(width - text.size(), ' ');
}

class FileReportTest : public testing::ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    // The start and end strings "IN" and "DE"; every other value 0.
    std::string def = "Test definition\n----\nprinter name\nTest printer\nlabel id\nID\n";
    for (int k = 0; k < 20; ++k) def += "label\n" + std::string(k == 0 ? "I N" : k == 3 ? "D,E" : "0") + "\n";
    std::ofstream(host("VLRPRINT.DEF"), std::ios::binary) << def;
    // Name, size and date only.
    for (FlagSetting f : {kFlagTime, kFlagSubdirectory, kFlagVolume, kFlagComment, kFlagCategory, kFlagArchiveName})
      settings.flag(f) = 0;
    settings.word(kWordTopMargin) = 0;
    settings.word(kWordBottomMargin) = 0;
    today = TodayDate{90, 7, 4};
    load_catalog_of(report_fixture());
  }
  // Runs a report of `kind` to the disk file OUT.TXT with `columns`
  // columns; `rest` answers the questions after the headers question.
  std::string report_to_file(std::uint16_t kind, int columns, const ReportKeys& rest) {
    std::remove(host("OUT.TXT").c_str());
    ReportKeys typed;
    if (!printer_def.loaded) typed.offered_definition();
    keys().push_text(typed.columns(columns).to_disk("OUT.TXT").keys(rest.str()));
    file_report(kind);
    return testing::read_host_file(host("OUT.TXT"));
  }
  std::string backup_listing(int of, std::uint16_t volume, std::uint16_t subdir, int days, int ticks);
  testing::EnvVar no_variable_{"VLRPRINT", nullptr};
};

TEST_F(FileReportTest, ColumnsShareTheLineWidth) {
  settings.word(kWordPaperLength) = 5;
  const std::string two = report_to_file(kReportListing, 2, ReportKeys().all_files().offered_sort());
  EXPECT_EQ(two.substr(0, 2 + header(80, 1).size() + heading(2, 39).size()), "IN" + header(80, 1) + heading(2, 39));
  settings.flag(kFlagSize) = 0;  // W 22 fits a column of 25
  const std::string three = report_to_file(kReportListing, 3, ReportKeys().all_files().offered_sort());
  std::string one = "  File name    Updated";
  EXPECT_EQ(three.substr(0, 2 + header(79, 1).size()), "IN" + header(79, 1));
  EXPECT_NE(three.find(pad(one, 25) + "  " + pad(one, 25) + "  " + one + "\n"), std::string::npos);
  EXPECT_EQ(report_settings.columns, 3);  // kept for the next report
}

TEST_F(FileReportTest, TheColumnHeadingLineEndsWithItsLastColumnsText) {
  // The heading is cut in each column of 39; what the last one shows of
  // "  Disk volume" is blanks, and those are dropped too.
  settings.flag(kFlagTime) = settings.flag(kFlagVolume) = settings.flag(kFlagSubdirectory) = 1;
  settings.word(kWordPaperLength) = 5;
  const std::string out = report_to_file(kReportListing, 2, ReportKeys().all_files().offered_sort());
  const std::string one = "  File name     Size     Last updated";
  EXPECT_NE(out.find("\n" + pad(one, 39) + "  " + one + "\n"), std::string::npos) << out;
}

TEST_F(FileReportTest, EntriesMoveWholeToTheNextColumnWithTheirGroupsBlankLines) {
  settings.word(kWordPaperLength) = 6;  // 4 body lines under the two heading lines
  const std::string out =
      report_to_file(kReportListing, 2, ReportKeys().all_files().sort("3,1,5").offered_blank_lines());
  const std::string expected = "IN" + header(80, 1) + heading(2, 39) + "LETTER   DOC   30000  12/31/90\n" +
                               pad("OLD      BAK    2000   3/ 1/89") + "A        H        40   6/ 1/90\n" +
                               pad("README   TXT     100   1/ 5/90") + "B        C       500   6/ 1/90\n" + pad("") +
                               "COMMAND  COM   25000   1/ 1/91\n" + "\f" + header(80, 2) + heading(2, 39) +
                               pad("PKG      ZIP12000000   6/ 1/90") + "MAIN     C      4000   2/ 2/90\n" + pad("") +
                               "README   TXT     100   1/ 5/90\n" + "Volume label DISK2\n" + "Subdirectory \\SRC\n" +
                               "DE";
  EXPECT_EQ(out, expected);
  EXPECT_GE(find_row("How many blank lines do you want when first sort key changes? 1"), 0);
}

// A listing sorted by twelve keys is the same, byte for byte, as the one
// whose order the file comparison itself gives through the same qsort: the
// second listing takes that order as the previous subset, unsorted.
TEST_F(FileReportTest, TwelveKeyListingIsTheOrderOfTheComparisonItself) {
  const char* const names[] = {"", "A", "README", "SETUP", "PKG"};
  const char* const exts[] = {"ID", "TXT", "ZIP", "EXE"};
  const char* const texts[] = {"", "games", "GAMES", "utilities for the disk", "Utilities for the disk2"};
  CatalogBuilder b;
  b.volumes = {{"DISK10"}, {"DISK2"}, {"BACKUP 3"}};
  b.subdirs.push_back({1, "\\SRC"});
  b.subdirs.push_back({2, "\\DOCS"});
  int archive = -1;
  for (int n = 0; n < 240; ++n) {
    const std::uint16_t volume = static_cast<std::uint16_t>(n * 7 % 3);
    testing::TestFile f = n % 9 == 4 && archive >= 0
                              ? testing::archive_member(names[n % 5], exts[n / 5 % 4], b.files[archive].volume,
                                                        static_cast<std::uint16_t>(archive))
                              : testing::test_file(names[n % 5], exts[n / 5 % 4], volume,
                                                   static_cast<std::uint16_t>(volume == 0 ? 0 : volume));
    if (std::string(exts[n / 5 % 4]) == "ZIP" && n % 9 != 4) archive = n;
    f.size = static_cast<std::uint32_t>(n % 6) * 1000;
    f.date = static_cast<std::uint16_t>((10 + n % 3) << 9 | 1 << 5 | 1);
    f.time = static_cast<std::uint16_t>(n % 4);
    if (n % 3) f.comment = texts[n % 5];
    if (n % 4) f.category = texts[(n + 1) % 5];
    b.files.push_back(f);
  }
  load_catalog_of(b);
  settings.sort_keys[0] = '\0';
  settings.selection_list[0] = '\0';
  for (FlagSetting f : {kFlagTime, kFlagSubdirectory, kFlagVolume, kFlagComment, kFlagCategory}) settings.flag(f) = 1;
  const std::string keys_line = "8,9,4,3,5,10,11,1,2,6,-7,0";
  const std::string sorted = report_to_file(kReportListing, 1, ReportKeys().all_files().sort(keys_line).blank_lines(0));
  ASSERT_NE(sorted.find("Utilities for the disk2"), std::string::npos);

  const query::SortKeyList keys = query::parse_sort_keys(keys_line).keys;
  for (std::uint16_t n = 0; n < catalog.nf; ++n) catalog.selection[n] = n;
  qsort(catalog.selection.get(), catalog.nf,
        [&](const std::uint16_t* a, const std::uint16_t* c) { return query::compare_files(keys, *a, *c); });
  catalog.selected = catalog.nf;
  catalog.previous_subset = true;
  EXPECT_EQ(report_to_file(kReportListing, 1, ReportKeys().selection("12").sort("0")), sorted);
}

TEST_F(FileReportTest, PagesWithoutFormFeedsAreFilledWithTheBottomMargin) {
  settings.flag(kFlagFormFeeds) = 0;
  settings.word(kWordPaperLength) = 9;
  settings.word(kWordTopMargin) = 1;
  settings.word(kWordBottomMargin) = 2;  // 6 lines a page, 4 of them body lines
  const std::string out = report_to_file(kReportListing, 1, ReportKeys().all_files().sort("1").offered_blank_lines());
  const std::string page1 = "IN\n" + header(80, 1) + heading(1, 80);
  ASSERT_EQ(out.substr(0, page1.size()), page1);
  // Page 2 starts after the bottom margin (2) and the top margin (1).
  const std::string break1 = "B        C       500   6/ 1/90\n\n\n\n" + header(80, 2);
  EXPECT_NE(out.find(break1), std::string::npos);
  EXPECT_NE(out.find("OLD      BAK    2000   3/ 1/89\n\n\n\n" + header(80, 3)), std::string::npos);
}

TEST_F(FileReportTest, DiskFileWithoutHeadersHoldsOnlyTheLines) {
  keys().push_text(ReportKeys().offered_definition().columns(1).to_disk("OUT.TXT", Headers::no).all_files().sort("0"));
  file_report(kReportListing);
  const std::string out = testing::read_host_file(host("OUT.TXT"));
  EXPECT_EQ(out.substr(0, 31), "README   TXT     100   1/ 5/90\n");
  EXPECT_EQ(out.find("page"), std::string::npos);
  EXPECT_EQ(out.substr(out.size() - 2), "\n\n");  // no end string
}

// "Files not backed up" for DISK2 after adding a copy of fixture file `of`
// on `volume` in `subdir`, its date and time moved on by the steps given.
std::string FileReportTest::backup_listing(int of, std::uint16_t volume, std::uint16_t subdir, int days, int ticks) {
  CatalogBuilder b = report_fixture();
  testing::TestFile copy = b.files[static_cast<std::size_t>(of)];
  copy.volume = volume;
  copy.subdir = subdir;
  copy.date = static_cast<std::uint16_t>(copy.date + days);
  copy.time = static_cast<std::uint16_t>(copy.time + ticks);
  b.files.push_back(copy);
  load_catalog_of(b);
  settings.word(kWordPaperLength) = 20;
  return report_to_file(kReportNotBackedUp, 1, ReportKeys().disk_to_check("DISK2").all_files());
}

TEST_F(FileReportTest, FilesNotBackedUp) {
  // On DISK2: README.TXT (copy on DISK1 of the same date and time),
  // MAIN.C (only there), OLD.BAK (its copy on DISK1 is one day older).
  const std::string out = backup_listing(1, 2, 2, 1, 0);
  EXPECT_EQ(out, "IN" + header(80, 1) + "Files on DISK2       without current backups\n" + heading(1, 80) +
                     "MAIN     C      4000   2/ 2/90\n" + "OLD      BAK    2000   3/ 2/89\n" + std::string(15, '\n') +
                     "DE");
  EXPECT_FALSE(backup_check.on);
}

TEST_F(FileReportTest, BackupRuleLooksAtTheFirstCopyOnAnotherDisk) {
  // README.TXT of DISK2 gets a newer copy on DISK10 besides the one of the
  // same time on DISK1: the newer one decides.
  const std::string out = backup_listing(8, 1, 0, 0, 1);
  EXPECT_EQ(out.find("README"), std::string::npos);
  EXPECT_NE(out.find("MAIN"), std::string::npos);
}

TEST_F(FileReportTest, AnEntryWiderThanItsColumnIsCutAtTheColumnsEnd) {
  settings.flag(kFlagTime) = 1;
  settings.flag(kFlagSeconds) = 1;  // W 40 in columns of 39: the seconds lose their last digit
  const std::string out = report_to_file(kReportListing, 2, ReportKeys().all_files().offered_sort());
  EXPECT_NE(out.find("\nREADME   TXT     100   1/ 5/90  10:30:0\n"), std::string::npos) << out;
}

TEST_F(FileReportTest, RefusalsEndTheReportBeforeItsOutput) {
  struct Case {
    const char* what;
    void (*setup)();
    const char* typed;
    const char* shown;
    bool before_output = true;
  } cases[] = {
      {"no columns", [] {}, "0\r\x1b", "The number of columns must be at least 1"},
      {"narrow columns", [] {}, "6\rDOUT.TXT\r\r ", "6 columns of 11 characters are too narrow for file names"},
      {"no body lines", [] { settings.word(kWordPaperLength) = 2; }, "1\rDOUT.TXT\r\r\r\r ",
       "The page has no room for entries below its headings", false},
      {"margins above the paper length", [] { settings.word(kWordTopMargin) = 70; }, "1\rDOUT.TXT\r\r ",
       "Paper Length leaves no lines between Top margin and Bottom margin"},
      {"margin at the paper width", [] { settings.word(kWordLeftMargin) = 80; }, "1\rDOUT.TXT\r\rY ",
       "Paper Width to right margin leaves no room after the Left Margin"},
  };
  keys().push_text("\r");
  ASSERT_EQ(read_printer_config(PrinterConfigRead::when_missing), Outcome::done);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::remove(host("OUT.TXT").c_str());
    clear_screen(kToScreen);
    settings.word(kWordPaperLength) = 66;
    settings.word(kWordTopMargin) = settings.word(kWordLeftMargin) = 0;
    settings.flag(kFlagTime) = settings.flag(kFlagSeconds) = 0;
    c.setup();
    keys().clear();
    keys().push_text(c.typed);
    file_report(kReportListing);
    EXPECT_GE(find_row(c.shown), 0);
    if (c.before_output) {
      EXPECT_EQ(testing::read_host_file(host("OUT.TXT")), "");
    }
  }
}

TEST_F(FileReportTest, ARefusedColumnCountIsToldOnARowOfItsOwn) {
  keys().push_text("\r0\r-1\r\x1b");
  file_report(kReportListing);
  const std::string refusal = "The number of columns must be at least 1";
  int refusals = 0;
  for (int row = 0; row + 1 < 25; ++row) {
    if (row_text(row).find(refusal) == std::string::npos) continue;
    ++refusals;
    EXPECT_EQ(row_trimmed(row), refusal) << row;
    EXPECT_EQ(row_text(row + 1).rfind("How many columns for multi-column listing: ", 0), 0u) << row;
  }
  EXPECT_EQ(refusals, 2);
}

TEST_F(FileReportTest, AShortScreenListingStaysInViewAtItsEnd) {
  // 19 entries on a page of 66 lines: on the screen the page's empty lines
  // after them would push them out of view.
  testing::CatalogBuilder b;
  b.volumes = {{"DISK1"}};
  for (int k = 1; k <= 19; ++k) b.files.push_back(testing::test_file("FILE" + std::to_string(k), "TXT", 0, 0));
  load_catalog_of(b);
  keys().push_text(ReportKeys().offered_definition().columns(1).to_screen().all_files().offered_sort().any_key());
  file_report(kReportListing);
  EXPECT_EQ(keys().pending(), 0u);
  EXPECT_GE(find_row("Hit any key to return to menu..."), 0);
  for (int k = 1; k <= 19; ++k) EXPECT_GE(find_row("FILE" + std::to_string(k) + " "), 0) << k;
  EXPECT_GE(find_row("File Listing"), 0);
}

TEST_F(FileReportTest, DiskNotFoundAndEmptyCatalog) {
  keys().push_text(ReportKeys().offered_definition().columns(1).to_disk("OUT.TXT").disk_to_check("DISK9").any_key());
  file_report(kReportNotBackedUp);
  EXPECT_GE(find_row("Disk not found in database"), 0);
  EXPECT_EQ(testing::read_host_file(host("OUT.TXT")), "");  // opened, then closed empty
  catalog.nf = 0;
  file_report(kReportListing);
  EXPECT_GE(find_row("No files in database"), 0);
}

TEST_F(FileReportTest, CtrlCWhilePrintingAsksWhetherToAbort) {
  settings.word(kWordPaperLength) = 6;
  // To the screen: Ctrl-C after the first line, then Y.
  keys().push_text(ReportKeys().offered_definition().columns(1).to_screen().all_files().sort("1"));
  keys().push(kCtrlC);
  keys().push_text("Y ");
  file_report(kReportListing);
  EXPECT_GE(find_row("Abort printing (Y/N)? Y"), 0);
  EXPECT_LT(find_row("PKG      ZIP"), 0);  // the listing stopped on its first page
  EXPECT_EQ(keyboard.interrupt_request, 0);
}

TEST_F(FileReportTest, PrinterWriteErrorsAreReportedAtTheEnd) {
  testing::EnvVar printer("VLRPRINTER", "/dev/full");
  keys().push_text(ReportKeys().offered_definition().columns(1).to_printer().any_key().all_files().sort("1"));
  file_report(kReportListing);
  EXPECT_GE(find_row("Output error (full disk?)"), 0);
}

}  // namespace
}  // namespace vlr::listmakr
