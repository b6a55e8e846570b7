// Every kind of file the suite writes, made from the sample catalog by the
// real programs as a user drives them, compared byte for byte with the
// files kept in tests/golden/: file listings (two columns with the default
// fields, three columns under eleven sort keys with every field, grouped,
// to the printer stream), files not backed up, labels, covers, the volume
// listing and its export, and the catalogs VLRSTUBS, VLRSPLIT, VLRMERGE
// and VLRIMPORT save. Work on the code behind them must leave them as they
// are; a deliberate change of an output regenerates its file with
// VLR_GOLDEN_UPDATE=1 (and says why in its commit).
//
// Page headers carry today's date; it is replaced by "TODAY" before the
// comparison.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "support/pty_runner.h"
#include "support/scratch_dir.h"

namespace vlr::testing {
namespace {

const std::string kBin = VLR_BIN_DIR;
const std::filesystem::path kGolden = std::filesystem::path(VLR_SOURCE_DIR) / "tests" / "golden";
constexpr const char* kTitle = "Listmakr Main Menu";

// Start and end strings, labels two abreast with an id line, covers
// framed: every control string of a definition shows in the outputs.
const char* const kDefinition =
    "Golden printer\n----\nprinter name\nGolden\nlabel id\nGOLDEN SET\n"
    "printer 1,2,... init\n\\E@\nlabel init\nL,A,B\ncover init\nC,O,V\ndeinit\n\\F\n"
    "label margin\n1\nlabel columns\n2\nlabel width\n36\nlabel separation\n2\nlabel length\n9\n"
    "label printable length\n8\ncover margin\n2\ncover width\n60\ncover length\n40\n"
    "cover page advance\n\\F\nbox side\n|\nbox top\n-\nbox upper left\n+\nbox upper right\n+\n"
    "box lower left\n+\nbox lower right\n+\n";

// Today's date as the page headers show it (month, day, two-digit year).
std::string today_text() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::snprintf(text, sizeof text, "%2u/%2u/%2u", static_cast<unsigned>(local.tm_mon + 1),
                static_cast<unsigned>(local.tm_mday), static_cast<unsigned>(local.tm_year % 100));
  return text;
}

std::string without_today(std::string text) {
  const std::string today = today_text();
  for (std::size_t at = text.find(today); at != std::string::npos; at = text.find(today, at))
    text.replace(at, today.size(), "   TODAY");
  return text;
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The first line (1-based) where two texts differ, with both lines.
std::string first_difference(const std::string& expected, const std::string& actual) {
  std::size_t line = 1, start = 0;
  for (std::size_t k = 0; k < std::min(expected.size(), actual.size()); ++k) {
    if (expected[k] != actual[k]) {
      const auto line_of = [&](const std::string& t) { return t.substr(start, t.find('\n', start) - start); };
      return "line " + std::to_string(line) + ": expected \"" + line_of(expected) + "\", got \"" + line_of(actual) +
             "\"";
    }
    if (expected[k] == '\n') ++line, start = k + 1;
  }
  return "lengths " + std::to_string(expected.size()) + " and " + std::to_string(actual.size()) + " from line " +
         std::to_string(line);
}

// One question and the keys that answer it.
struct Answer {
  std::string question;
  std::string keys;
};

class GoldenOutputs : public ::testing::Test {
 protected:
  ScratchDir dir;

  void SetUp() override {
    const std::string command = kBin + "/samples/make_samples " + dir.path() + " >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    dir.write("VLRPRINT.DEF", kDefinition);
  }

  std::vector<std::pair<std::string, std::string>> environment() const {
    return {{"VLRESCDELAY", "5"}, {"VLRDRIVES", ""},  {"VLRNOPAUSE", "1"},
            {"VLRPRINT", ""},     {"VLRICNF", ""},    {"VLRIDIR", ""},
            {"VLRPRINTER", dir.path("PRINTER.OUT")}};
  }

  // Runs `program` with `args`, answering each question in turn (each
  // answer typed once its question shows), then `finish` if given, then
  // waits for its end with status 0.
  void drive(const std::string& program, std::vector<std::string> args, const std::vector<Answer>& answers,
             const std::function<void(PtyRunner&)>& finish = {}) {
    PtyRunner p(kBin + "/" + program, PtyOptions{std::move(args), environment(), dir.path()});
    for (const Answer& a : answers) {
      ASSERT_TRUE(p.wait_for_text(a.question)) << a.question << "\n" << p.screen_dump();
      p.type(a.keys);
    }
    if (finish) finish(p);
    int status = -1;
    ASSERT_TRUE(p.wait_for_exit(&status)) << p.screen_dump();
    ASSERT_EQ(status, 0) << program << "\n" << p.screen_dump();
  }
  // A LISTMAKR session on the sample catalog: the main-menu key, the
  // answers, and ^Q (quick quit) once the main menu stands alone on the
  // screen again and waits for its key (the report is over).
  void listmakr(const std::string& item, std::vector<Answer> answers) {
    answers.insert(answers.begin(), {kTitle, item});
    drive("listmakr", {"*", "VOLARIUM.DIR"}, answers, [](PtyRunner& p) {
      const auto menu_alone = [&] {
        if (p.find_row(kTitle) < 0 || !p.waiting_for_input()) return false;
        for (int row = 17; row < p.rows(); ++row)
          if (p.row_text(row).find_first_not_of(' ') != std::string::npos) return false;
        return true;
      };
      ASSERT_TRUE(p.wait_until(menu_alone, "the main menu alone")) << p.screen_dump();
      p.type("\x11");
    });
  }

  // Compares the scratch file `name` with its golden file, or writes the
  // golden file when asked to.
  void expect_golden(const std::string& name, const std::string& golden) {
    ASSERT_TRUE(std::filesystem::exists(dir.path(name))) << name << " was not written";
    const std::string actual = without_today(dir.read(name));
    const std::filesystem::path kept = kGolden / golden;
    if (std::getenv("VLR_GOLDEN_UPDATE") != nullptr) {
      std::filesystem::create_directories(kGolden);
      std::ofstream(kept, std::ios::binary) << actual;
      return;
    }
    ASSERT_TRUE(std::filesystem::exists(kept)) << kept << " missing (VLR_GOLDEN_UPDATE=1 writes it)";
    const std::string expected = read_file(kept);
    EXPECT_TRUE(expected == actual) << golden << ": " << first_difference(expected, actual);
  }
};

// Keys that empty an edit line: Home, then Ctrl-End (cut to the end).
const std::string kClear = "\x1b[H\x1b[1;5F";

// The questions of a file listing up to the file selection, to a disk file
// with headers and the left margin.
std::vector<Answer> listing_to_disk(const std::string& columns, const std::string& file) {
  return {{"Enter/edit printer configuration file name:", "\r"},
          {"How many columns for multi-column listing:", columns + "\r"},
          {"Output to Printer, Screen or Disk (P/S/D)? ", "D"},
          {"Enter disk file name: ", file + "\r"},
          {"Do you want headers in disk file? (Y/N) ", "Y"},
          {"Enter/edit list of desired options (none for all files)", "\r"}};
}

TEST_F(GoldenOutputs, TwoColumnListingWithTheDefaultFields) {
  std::vector<Answer> a = listing_to_disk("\x7f\x7f" "2", "LIST2.TXT");
  a.push_back({"Enter/edit options separated by commas (none for unsorted)", kClear + "\r"});
  listmakr("M", a);
  expect_golden("LIST2.TXT", "listing_2_columns.txt");
}

TEST_F(GoldenOutputs, ThreeColumnsUnderElevenKeysGrouped) {
  std::vector<Answer> a = listing_to_disk("\x7f\x7f" "3", "LIST3.TXT");
  a.push_back({"Enter/edit options separated by commas (none for unsorted)", kClear + "3,5,10,11,1,2,-6,-7,8,9,4\r"});
  a.push_back({"How many blank lines do you want when first sort key changes?", "\x7f\x7f" "1\r"});
  listmakr("M", a);
  expect_golden("LIST3.TXT", "listing_3_columns_11_keys.txt");
}

TEST_F(GoldenOutputs, ListingToThePrinterStream) {
  listmakr("M", {{"Enter/edit printer configuration file name:", "\r"},
                 {"How many columns for multi-column listing:", "\r"},
                 {"Output to Printer, Screen or Disk (P/S/D)? ", "P"},
                 {"Enter/edit list of desired options (none for all files)", "\r"},
                 {"Enter/edit options separated by commas (none for unsorted)", kClear + "-7\r"},
                 {"How many blank lines do you want when first sort key changes?", "\r"},
                 {"Ready printer", " "}});
  expect_golden("PRINTER.OUT", "listing_printer_stream.txt");
}

TEST_F(GoldenOutputs, FilesNotBackedUp) {
  listmakr("B", {{"Enter/edit printer configuration file name:", "\r"},
                 {"How many columns for files not backed up:", "\x7f\x7f" "1\r"},
                 {"Output to Printer, Screen or Disk (P/S/D)? ", "D"},
                 {"Enter disk file name: ", "NOBACKUP.TXT\r"},
                 {"Do you want headers in disk file? (Y/N) ", "N"},
                 {"Enter name (no wildcards) of disk to check for backups: ", "GAMES    01\r"},
                 {"Enter/edit list of desired options (none for all files)", "\r"}});
  expect_golden("NOBACKUP.TXT", "files_not_backed_up.txt");
}

TEST_F(GoldenOutputs, DiskLabels) {
  listmakr("L", {{"Enter/edit printer configuration file name:", "\r"},
                 {"Enter list of desired options, 0 or RETURN for all disks", "\r"},
                 {"Output to Printer, Screen or Disk (P/S/D)? ", "D"},
                 {"Enter disk file name: ", "LABELS.TXT\r"},
                 {"Do you want headers in disk file? (Y/N) ", "\r"},
                 {"Do you want to print an alignment record? ", "N"}});
  expect_golden("LABELS.TXT", "labels.txt");
}

TEST_F(GoldenOutputs, DiskCovers) {
  listmakr("C", {{"Enter/edit printer configuration file name:", "\r"},
                 {"How many columns for disk covers:", "\x7f\x7f" "2\r"},
                 {"Output to Printer, Screen or Disk (P/S/D)? ", "D"},
                 {"Enter disk file name: ", "COVERS.TXT\r"},
                 {"Do you want headers in disk file? (Y/N) ", "\r"},
                 {"Enter list of desired options, 0 or RETURN for all disks", "\r"},
                 {"Enter/edit options separated by commas (none for unsorted)", kClear + "-6\r"},
                 {"How many blank lines do you want when first sort key changes?", "\r"}});
  expect_golden("COVERS.TXT", "covers.txt");
}

TEST_F(GoldenOutputs, VolumeListingAndExport) {
  listmakr("V", {{"Enter option 0,1,2,3,U, ESC to abort: ", "2"},
                 {"Print volume comments and categories? ", "Y"},
                 {"Output to Printer, Screen, Disk or Export (P/S/D/E)? ", "D"},
                 {"Enter disk file name: ", "VOLS.TXT\r"},
                 {"Do you want headers in disk file? (Y/N) ", "Y"}});
  expect_golden("VOLS.TXT", "volume_listing.txt");
  listmakr("V", {{"Enter option 0,1,2,3,U, ESC to abort: ", "0"},
                 {"Print volume comments and categories? ", "Y"},
                 {"Output to Printer, Screen, Disk or Export (P/S/D/E)? ", "E"},
                 {"Enter character to use as field separator (comma, space, tab, etc): ", ";"},
                 {"Put quotes around all strings? ", "Y"},
                 {"Enter disk file name: ", "VOLS.CSV\r"}});
  expect_golden("VOLS.CSV", "volume_export.csv");
}

TEST_F(GoldenOutputs, CatalogsTheUtilitiesSave) {
  drive("vlrstubs", {"*", "VOLARIUM"}, {{"Enter/edit output database file name or ESC to abort:", "\r"}});
  expect_golden("ID-ADDED.DIR", "vlrstubs_id_added.dir");

  // Every other disk of the list's first column into the second half:
  // Space marks a disk and moves down, an arrow moves down once more.
  drive("vlrsplit", {},
        {{"Enter/edit input database file name or ESC to abort:", "\r"},
         {"Enter/edit name for output database number 1:", "\r"},
         {"Enter/edit name for output database number 2:", "\r"},
         {"space - toggle mark, arrows or PgUp/PgDn - move, S - sort, W - write, A - abort", ""}},
        [](PtyRunner& p) {
          for (int row = 0; row < 24; row += 2) {
            p.type(" \x1b[B");
            ASSERT_TRUE(p.wait_until([&] { return p.cell(row, 0).bold; }, "a mark")) << p.screen_dump();
          }
          p.type("W");
        });
  expect_golden("1ST_HALF.DIR", "vlrsplit_first.dir");
  expect_golden("2ND_HALF.DIR", "vlrsplit_second.dir");

  drive("vlrmerge", {"*", "2ND_HALF", "1ST_HALF", "WHOLE", "MERGED", "-"}, {});
  expect_golden("WHOLE.DIR", "vlrmerge_whole.dir");

  drive("vlrimport", {"*", "*", "COMMENTS.TXT"},
        {{"Strip high-bits from file? (Y/N): ", "\r"},
         {"Is input format fn.ext (Y/N): ", "y"},
         {"Enter starting column for filename: 1", "\r"},
         {"Enter starting column for comments: 14", "\r"},
         {"Do you want to replace previously existing comments in database? (Y/N): ", "y"},
         {"Enter common category for all files or return: ", "IMPORTED\r"},
         {"Do you want to make another pass? (Y/N): ", "\r"},
         {"Enter/edit output database file name or ESC to abort:", "\r"}});
  expect_golden("VOLARIUM.DIR", "vlrimport_saved.dir");
  expect_golden("VOLARIUM.BAK", "sample_catalog.dir");
}

}  // namespace
}  // namespace vlr::testing
