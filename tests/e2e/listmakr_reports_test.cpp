// LISTMAKR's file reports as a user runs them in an 80 x 25 terminal, on a
// fixture catalog: a 2-column listing to a disk file (compared line by line
// with the listing as it must be), the same listing on the screen, "files
// not backed up" for one disk, and the printer with its stream sent to a
// file.
#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/catalog_writer.h"
#include "support/config_writer.h"
#include "support/pty_runner.h"
#include "support/scratch_dir.h"

namespace vlr::testing {
namespace {

const std::string kListmakr = std::string(VLR_BIN_DIR) + "/listmakr";
constexpr const char* kTitle = "Listmakr Main Menu";

std::uint16_t dos_date(int year, int month, int day) {
  return static_cast<std::uint16_t>((year - 1980) << 9 | month << 5 | day);
}

// FILE01.TXT to FILE15.TXT on DISK1 (1000 bytes each per number, dated
// 1 to 15 March 1990); FILE02 has a short comment, FILE03 a category,
// FILE05 a comment too long for its line. On DISK2: a copy of FILE01 of the
// same date, one of FILE02 a day older.
CatalogBuilder fixture() {
  CatalogBuilder b;
  b.volumes = {{.name = "DISK1"}, {.name = "DISK2"}};
  for (int k = 1; k <= 15; ++k) {
    char name[9];
    std::snprintf(name, sizeof name, "FILE%02d", k);
    TestFile f = test_file(name, "TXT", 0, 0);
    f.size = static_cast<std::uint32_t>(k * 1000);
    f.date = dos_date(1990, 3, k);
    b.files.push_back(f);
  }
  b.files[1].comment = "ok";
  b.files[2].category = "WORK";
  b.files[4].comment = "a longer comment";
  TestFile same = b.files[0];
  same.volume = 1;
  TestFile older = b.files[1];
  older.volume = 1;
  older.date = dos_date(1990, 3, 1);
  b.files.push_back(same);
  b.files.push_back(older);
  return b;
}

// Paper 10 lines (top and bottom margin 1), left margin 2, width 80; the
// fields Size, Date, Comment and CateGory; form feeds.
ConfigFile configuration() {
  ConfigFile c;
  c.flags = std::string(34, 'N');
  for (int f : {3, 6, 8, 12, 16, 22, 28}) c.flags[f] = 'Y';
  c.words[2] = 1;    // Bottom margin
  c.words[9] = 2;    // Left Margin
  c.words[10] = 10;  // Paper Length
  c.words[20] = 1;   // Top margin
  return c;
}

// ESC @ before a listing, a form feed after it.
const char* const kDefinition =
    "Test printer\n----\nprinter name\nTest\nlabel id\nTEST\nprinter 1,2,... init\n\\E@\n"
    "label init\n0\ncover init\n0\ndeinit\n\\F\n"
    "lm\n0\nlc\n0\nlw\n0\nls\n0\nll\n0\nlp\n0\ncm\n0\ncw\n0\ncl\n0\n"
    "adv\n0\nside\n0\ntop\n0\nul\n0\nur\n0\nll\n0\nlr\n0\n";

// Today's date as the page headers show it (month, day, two-digit year).
std::string today_text() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::snprintf(text, sizeof text, "%3u/%2u/%2u", static_cast<unsigned>(local.tm_mon + 1),
                static_cast<unsigned>(local.tm_mday), static_cast<unsigned>(local.tm_year % 100));
  return text;
}

class ListmakrReports : public ::testing::Test {
 protected:
  ScratchDir dir;
  std::unique_ptr<PtyRunner> program;

  void SetUp() override {
    fixture().write(dir.path("VOLARIUM.DIR"));
    configuration().write(dir.path("VOLARIUM.CNF"));
    dir.write("VLRPRINT.DEF", kDefinition);
  }
  void start(std::vector<std::pair<std::string, std::string>> env = {}) {
    env.insert(env.end(), {{"VLRESCDELAY", "5"}, {"VLRDRIVES", ""}, {"VLRNOPAUSE", "1"}, {"VLRPRINT", ""}});
    program = std::make_unique<PtyRunner>(kListmakr, PtyOptions{{"*", "VOLARIUM.DIR"}, std::move(env), dir.path()});
    ASSERT_TRUE(program->wait_for_text(kTitle));
  }
  // Types `keys` after the question that shows `question`.
  void answer(const std::string& question, const std::string& keys) {
    ASSERT_TRUE(program->wait_for_text(question)) << question;
    program->type(keys);
  }
  // From the main menu item to the sort question, which is answered with
  // `sort`.
  void run_listing(const std::string& destination, const std::string& sort = "\r") {
    program->type("M");
    answer("Enter/edit printer configuration file name:", "\r");
    answer("How many columns for multi-column listing: 2", "\r");
    answer("Output to Printer, Screen or Disk (P/S/D)? ", destination);
    if (destination == "D") {
      answer("Enter disk file name: ", "OUT.TXT\r");
      answer("Do you want headers in disk file? (Y/N) ", "\r");
      answer("Do you want left margin allowance in disk file? (Y/N) ", "\r");
    }
    answer("Enter/edit list of desired options (none for all files)", "\r");
    answer("Enter/edit options separated by commas (none for unsorted)", sort);
  }
};

// The header line of a page: margin, title and date, "page" at column 78.
std::string header(int page) {
  const std::string title = "VOLARIUM.DIR File Listing" + today_text();
  return "  " + title + std::string(78 - title.size() - 8, ' ') + "page   " + std::to_string(page);
}
std::string column(const std::string& text) { return text + std::string(40 - text.size(), ' '); }
const std::string kHeading = "  File name     Size   Updated        ";  // 38 columns

TEST_F(ListmakrReports, TwoColumnListingToADiskFile) {
  start();
  run_listing("D");
  ASSERT_TRUE(program->wait_for_text(kTitle));
  const std::vector<std::string> expected = {
      "\x1b@",  // the start string, then the top margin's empty line
      header(1),
      "  " + kHeading + "  " + kHeading.substr(0, kHeading.find_last_not_of(' ') + 1),
      "  " + column("FILE01   TXT    1000   3/ 1/90") + "FILE06   TXT    6000   3/ 6/90",
      "  " + column("FILE02   TXT    2000   3/ 2/90    ok") + "FILE07   TXT    7000   3/ 7/90",
      "  " + column("FILE03   TXT    3000   3/ 3/90  WORK") + "FILE08   TXT    8000   3/ 8/90",
      "  " + column("FILE04   TXT    4000   3/ 4/90") + "FILE09   TXT    9000   3/ 9/90",
      "  " + column("FILE05   TXT    5000   3/ 5/90") + "FILE10   TXT   10000   3/10/90",
      "  " + column("      a longer comment") + "FILE11   TXT   11000   3/11/90",
      "\f",  // a form feed, then the top margin
      header(2),
      "  " + kHeading + "  " + kHeading.substr(0, kHeading.find_last_not_of(' ') + 1),
      "  FILE12   TXT   12000   3/12/90",
      "  FILE13   TXT   13000   3/13/90",
      "  FILE14   TXT   14000   3/14/90",
      "  FILE15   TXT   15000   3/15/90",
      "  FILE01   TXT    1000   3/ 1/90",  // the copies on DISK2
      "  FILE02   TXT    2000   3/ 1/90    ok",
      "\f",  // the end string
  };
  const std::vector<std::string> actual = lines_of(dir.read("OUT.TXT"));
  ASSERT_EQ(actual.size(), expected.size()) << dir.read("OUT.TXT");
  for (std::size_t k = 0; k < expected.size(); ++k) EXPECT_EQ(actual[k], expected[k]) << "line " << k + 1;
}

TEST_F(ListmakrReports, TheSameListingOnTheScreen) {
  start();
  run_listing("S");
  ASSERT_TRUE(program->wait_for_text("Hit any key to return to menu..."));
  // The screen has no margin; the columns are as on paper.
  const int row = program->find_row("FILE01   TXT    1000   3/ 1/90");
  ASSERT_GE(row, 0) << program->screen_dump();
  EXPECT_EQ(program->find_in_row(row, "FILE06   TXT    6000   3/ 6/90"), 41);
  EXPECT_GE(program->find_row("FILE15   TXT   15000   3/15/90"), 0);
  EXPECT_GE(program->find_row("VOLARIUM.DIR File Listing" + today_text()), 0);
  program->type(" ");
  ASSERT_TRUE(program->wait_for_text(kTitle));
}

TEST_F(ListmakrReports, FilesNotBackedUpForOneDisk) {
  start();
  program->type("B");
  answer("Enter/edit printer configuration file name:", "\r");
  answer("How many columns for files not backed up: 2", "1\r");
  answer("Output to Printer, Screen or Disk (P/S/D)? ", "D");
  answer("Enter disk file name: ", "NOBACKUP.TXT\r");
  answer("Do you want headers in disk file? (Y/N) ", "N");
  answer("Do you want left margin allowance in disk file? (Y/N) ", "\r");
  answer("Enter name (no wildcards) of disk to check for backups: ", "DISK1\r");
  answer("Enter/edit list of desired options (none for all files)", "\r");
  ASSERT_TRUE(program->wait_for_text(kTitle));
  // FILE01 has a copy of the same date on DISK2; FILE02's copy is older.
  const std::vector<std::string> lines = lines_of(dir.read("NOBACKUP.TXT"));
  ASSERT_GE(lines.size(), 14u);
  EXPECT_EQ(lines[0], "FILE02   TXT    2000   3/ 2/90    ok");
  EXPECT_EQ(lines[1], "FILE03   TXT    3000   3/ 3/90  WORK");
  EXPECT_EQ(lines[13], "FILE15   TXT   15000   3/15/90");
  EXPECT_EQ(dir.read("NOBACKUP.TXT").find("FILE01"), std::string::npos);
}

TEST_F(ListmakrReports, PrinterStreamToAFile) {
  start({{"VLRPRINTER", dir.path("PRINTER.OUT")}});
  run_listing("P", "-1\r");
  answer("How many blank lines do you want when first sort key changes? 0", "\r");
  answer("Ready printer", " ");
  ASSERT_TRUE(program->wait_for_text(kTitle));
  const std::string printed = dir.read("PRINTER.OUT");
  // The printer gets CR LF; newest name first by key -1.
  EXPECT_EQ(printed.substr(0, 4), "\x1b@\r\n");
  EXPECT_NE(printed.find(header(1) + "\r\n"), std::string::npos);
  EXPECT_NE(printed.find("  " + column("FILE15   TXT   15000   3/15/90") + "FILE09   TXT    9000   3/ 9/90\r\n"),
            std::string::npos)
      << printed;
  EXPECT_EQ(printed.back(), '\f');
}

TEST_F(ListmakrReports, PrinterThatCannotBeOpened) {
  start({{"VLRPRINTER", dir.path("NO/SUCH/DIR/PRINTER.OUT")}});
  program->type("M");
  answer("Enter/edit printer configuration file name:", "\r");
  answer("How many columns for multi-column listing: 2", "\r");
  answer("Output to Printer, Screen or Disk (P/S/D)? ", "P");
  ASSERT_TRUE(program->wait_for_text("Unable to open PRN for output"));
  program->type(" ");
  ASSERT_TRUE(program->wait_for_text(kTitle));
}

}  // namespace
}  // namespace vlr::testing
