// LISTMAKR's disk reports as a user runs them in an 80 x 25 terminal, on a
// fixture catalog of three disks: labels and covers to disk files, each
// compared line by line with the output as it must be; the volume export
// read back by Python's csv module; and the quick volume list of a larger
// catalog paged on the screen.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "base/dosdate.h"
#include "support/catalog_writer.h"
#include "support/config_writer.h"
#include "support/listmakr_fixture.h"
#include "support/pty_runner.h"
#include "support/scratch_dir.h"

namespace vlr::testing {
namespace {

// Drives listmakr through a pseudo-terminal and checks either the file a report leaves in the
// scratch directory or the rows on the screen. SetUp writes catalog, configuration and printer
// definition there, start launches the program and waits for the main menu, and answer types keys
// once their question is shown. A report's file is read only after the menu has come back, since
// that marks the end of the report. The expected texts follow from fixture() and kDefinition, so a
// change to either must be carried into them.
constexpr const char* kTitle = "Listmakr Main Menu";

// GAMES: ROGUE.EXE 90000, SAVE.DAT 20. SAY "HI": HELLO.COM 1500.
// WORK 1: its ".ID" entry (comment and category), LETTER.DOC 12000,
// MEMO.TXT 800 in \OLD, NOTES.TXT 30000.
CatalogBuilder fixture() {
  // Files name their disk by its position in b.volumes, so WORK 1 is 0, SAY "HI" is 1 and GAMES is
  // 2. That order is the reverse of the name order expected in the reports, which shows that the
  // program sorts the disks.
  CatalogBuilder b;
  // After the name come size, free bytes, file count, subdirectory count, date and a Y/N flag.
  // Years count from 1980: dos_date(10, 3, 5) is shown as 3/ 5/90. The count of 3 for WORK 1
  // leaves out its ".ID" entry.
  b.volumes = {{"WORK 1", 1457664, 500000, 3, 1, dos_date(10, 3, 5), 'N'},
               {"SAY \"HI\"", 362496, 999, 1, 0, dos_date(9, 12, 31), 'Y'},
               {"GAMES", 730112, 0, 2, 0, dos_date(11, 1, 15), 'N'}};
  b.subdirs.push_back({0, "\\OLD"});
  auto file = [](std::string name, std::string ext, std::uint16_t vol, std::uint16_t sub, std::uint32_t size,
                 std::uint16_t date) {
    // test_file fills in the fields not set here, so an entry differs from its defaults only in
    // size and date.
    TestFile f = test_file(std::move(name), std::move(ext), vol, sub);
    f.size = size;
    f.date = date;
    return f;
  };
  // An empty name with the extension ID marks the entry that describes the disk itself. Its
  // comment appears on the label and cover, and the export shows its category as well.
  TestFile id = file("", "ID", 0, 0, 0, 0);
  id.comment = "Letters and reports";
  id.category = "DOCS";
  b.files = {id,
             file("LETTER", "DOC", 0, 0, 12000, dos_date(10, 3, 1)),
             file("MEMO", "TXT", 0, 1, 800, dos_date(10, 2, 2)),
             file("NOTES", "TXT", 0, 0, 30000, dos_date(10, 3, 4)),
             file("HELLO", "COM", 1, 0, 1500, dos_date(10, 1, 1)),
             file("ROGUE", "EXE", 2, 0, 90000, dos_date(9, 5, 5)),
             file("SAVE", "DAT", 2, 0, 20, dos_date(9, 5, 6))};
  return b;
}

// The fields Size and Date; comments may stay on a line.
ConfigFile configuration() {
  ConfigFile c;
  for (int f : {8, 16, 22}) c.flags[f] = 'Y';
  return c;
}

// Labels two abreast, 34 wide, 2 apart, 8 text rows of 9 lines, margin 1;
// covers 50 wide with a margin of 2, 14 lines long, framed with | = +.
const char* const kDefinition =
    "Test printer\n----\nprinter name\nTest\nlabel id\nVOLARIUM TEST\n"
    "printer 1,2,... init\nL,I,S\nlabel init\nL,A,B\ncover init\nC,O,V\ndeinit\nE,N,D\n"
    "label margin\n1\nlabel columns\n2\nlabel width\n34\nlabel separation\n2\nlabel length\n9\n"
    "label printable length\n8\ncover margin\n2\ncover width\n50\ncover length\n14\n"
    "cover page advance\n\\F\nbox side\n|\nbox top\n=\nbox upper left\n+\nbox upper right\n+\n"
    "box lower left\n+\nbox lower right\n+\n";

// The text must not be longer than width: the subtraction is unsigned, so it would wrap round to a
// huge count and the string constructor would throw.
std::string pad(const std::string& text, std::size_t width) { return text + std::string(width - text.size(), ' '); }

class ListmakrDiskReports : public ListmakrFixture {
 protected:
  // The program is not started here, so a test can still replace one of these files before it
  // calls start().
  void SetUp() override {
    fixture().write(dir.path("VOLARIUM.DIR"));
    configuration().write(dir.path("VOLARIUM.CNF"));
    dir.write("VLRPRINT.DEF", kDefinition);
  }
  // Hides the base class's start. No key is typed before the wait, so the test goes on only if the
  // program reaches the menu from its parameters without a question.
  void start() {
    ListmakrFixture::start({"*", "VOLARIUM.DIR"}, {{"VLRPRINT", ""}});
    ASSERT_TRUE(program->wait_for_text(kTitle));
  }
  // Waiting first keeps the keys from reaching an earlier question. A failed wait ends only this
  // helper: the keys are not typed, the failure is recorded, and the calling test runs on to its
  // next step.
  void answer(const std::string& question, const std::string& keys) {
    ASSERT_TRUE(program->wait_for_text(question)) << question << "\n" << program->screen_dump();
    program->type(keys);
  }
  // The line counts must agree before the loop, which indexes both lists by the same k. Inside it
  // EXPECT_EQ lets the comparison continue, so one run reports every differing line, counted from
  // 1.
  void compare(const std::string& file, const std::vector<std::string>& expected) {
    const std::vector<std::string> actual = lines_of(dir.read(file));
    ASSERT_EQ(actual.size(), expected.size()) << dir.read(file);
    for (std::size_t k = 0; k < expected.size(); ++k) EXPECT_EQ(actual[k], expected[k]) << "line " << k + 1;
  }
};

// A column takes 36 characters, the width 34 plus the separation 2, after a margin of 1. Sizes are
// divided by 1000 and cut, not rounded: 730112 gives 730K and 999 free bytes give 0K. A label has
// 8 text rows and an empty ninth. On WORK 1 the heading, comment, label id and blank rows leave
// room for one file, so only the largest, NOTES.TXT, is shown.
TEST_F(ListmakrDiskReports, LabelsToADiskFile) {
  start();
  program->type("L");
  answer("Enter/edit printer configuration file name:", "\r");
  answer("Enter list of desired options, 0 or RETURN for all disks", "\r");
  answer("Output to Printer, Screen or Disk (P/S/D)? ", "D");
  answer("Enter disk file name: ", "LABELS.TXT\r");
  answer("Do you want headers in disk file? (Y/N) ", "\r");
  answer("Do you want to print an alignment record? ", "N");
  ASSERT_TRUE(program->wait_for_text(kTitle));
  // In disk name order; on each label the largest files first. The first
  // row has GAMES and SAY "HI", the second WORK 1 alone, cut before the
  // unused second column.
  compare("LABELS.TXT", {
                            "LAB " + pad("GAMES        730K, 0K free", 36) + "SAY \"HI\"     362K, 0K free",
                            " " + pad("1/15/91  2 files", 36) + "12/31/89  1 files",
                            " ",
                            " " + pad("ROGUE    EXE    90000   5/ 5/89", 36) + "HELLO    COM     1500   1/ 1/90",
                            " " + pad("SAVE     DAT       20   5/ 6/89", 36),
                            " " + std::string(36, ' ') + "VOLARIUM TEST",
                            " " + pad("VOLARIUM TEST", 36),
                            " " + std::string(36, ' '),
                            "",
                            " " + pad("WORK 1       1457K, 500K free", 35),
                            " " + pad("3/ 5/90  3 files,  1 subdirs", 35),
                            " ",
                            " " + pad("Letters and reports", 35),
                            " " + std::string(35, ' '),
                            " " + pad("NOTES    TXT    30000   3/ 4/90", 35),
                            " " + std::string(35, ' '),
                            " " + pad("VOLARIUM TEST", 35),
                            "",
                            "END",
                        });
}

// The init string C,O,V comes once, before the first frame. Later covers begin with the form feed
// of the page advance, and one more form feed stands before the closing END.
TEST_F(ListmakrDiskReports, CoversToADiskFile) {
  start();
  program->type("C");
  answer("Enter/edit printer configuration file name:", "\r");
  // The 2 in the awaited text is the offered default; the typed 1 takes its place.
  answer("How many columns for disk covers: 2", "1\r");
  answer("Output to Printer, Screen or Disk (P/S/D)? ", "D");
  answer("Enter disk file name: ", "COVERS.TXT\r");
  answer("Do you want headers in disk file? (Y/N) ", "\r");
  answer("Enter list of desired options, 0 or RETURN for all disks", "\r");
  answer("Enter/edit options separated by commas (none for unsorted)", "1\r");
  answer("How many blank lines do you want when first sort key changes? ", "\r");
  ASSERT_TRUE(program->wait_for_text(kTitle));
  // Line width 50 - 4 - 2 = 44 in one column; 12 lines inside the frame.
  const std::string edge = "  +" + std::string(46, '=') + "+";
  // Adds up to the cover width of 50: margin 2, bar and space 2, text 45, bar 1. The edge is just
  // as wide, with 2 + 1 + 46 + 1.
  auto framed = [](const std::string& text) { return "  | " + pad(text, 45) + "|"; };
  std::vector<std::string> expected = {"COV" + edge};
  // Appends one cover of 14 lines: top edge, 12 framed rows, bottom edge. The list already holds
  // the first cover's top edge, so its size is 1 on the first call and no second edge is added.
  // For GAMES, 3 block rows and 2 files leave 7 empty rows.
  auto cover = [&](std::vector<std::string> block, std::vector<std::string> files) {
    if (expected.size() > 1) expected.push_back("\f" + edge);
    for (const std::string& line : block) expected.push_back(framed(line));
    for (const std::string& line : files) expected.push_back(framed(line));
    for (std::size_t k = block.size() + files.size(); k < 12; ++k) expected.push_back(framed(""));
    expected.push_back(edge);
  };
  cover({"GAMES        730K, 0K free", "1/15/91  2 files", ""},
        {"ROGUE    EXE   90000   5/ 5/89", "SAVE     DAT      20   5/ 6/89"});
  cover({"SAY \"HI\"     362K, 0K free", "12/31/89  1 files", ""}, {"HELLO    COM    1500   1/ 1/90"});
  // The disk's ".ID" comment in its block; the entry itself is no file.
  cover({"WORK 1       1457K, 500K free", "3/ 5/90  3 files,  1 subdirs", "", "Letters and reports", ""},
        {"LETTER   DOC   12000   3/ 1/90", "MEMO     TXT     800   2/ 2/90", "NOTES    TXT   30000   3/ 4/90"});
  expected.push_back("\fEND");
  compare("COVERS.TXT", expected);
}

// Reading the file with an independent parser checks the field values rather than the exact bytes.
// The name SAY "HI" is the hard case, as it holds quotes while quoting all strings is declined.
TEST_F(ListmakrDiskReports, VolumeExportReadsBackAsCsv) {
  start();
  program->type("V");
  answer("Enter option 0,1,2,3,U, ESC to abort: ", "0");
  answer("Print volume comments and categories? ", "Y");
  answer("Output to Printer, Screen, Disk or Export (P/S/D/E)? ", "E");
  answer("Enter character to use as field separator (comma, space, tab, etc): ", ";");
  answer("Put quotes around all strings? ", "N");
  answer("Enter disk file name: ", "VOLS.CSV\r");
  ASSERT_TRUE(program->wait_for_text(kTitle));
  // Opening with newline='' leaves line ends to the csv module. Joining with | makes the field
  // borders visible, and no field in the fixture contains that character or the semicolon.
  const std::string command =
      "python3 -c \"import csv, sys\n"
      "for row in csv.reader(open(sys.argv[1], newline=''), delimiter=';'):\n"
      "    print('|'.join(row))\" " +
      dir.path("VOLS.CSV");
  FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string parsed;
  // A line longer than 255 characters would arrive in pieces, which appending to parsed joins
  // again.
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) parsed += buffer;
  // pclose waits for Python to end and returns its status, so a script that failed is reported
  // here and not as a mismatch of rows.
  ASSERT_EQ(::pclose(pipe), 0) << parsed;
  // Names are padded to 11 characters, and free space comes before size. A disk without an ".ID"
  // entry still has its last two fields, both empty, hence the closing ||.
  EXPECT_EQ(lines_of(parsed), (std::vector<std::string>{
                                  "GAMES      |0|730112|2|0|1|15|91|N||",
                                  "SAY \"HI\"   |999|362496|1|0|12|31|89|Y||",
                                  "WORK 1     |500000|1457664|3|1|3|5|90|N|DOCS|Letters and reports",
                              }));
}

// The 50 disks make pages of 22, 22 and 6, starting at DISK01, DISK23 and DISK45. Disks begin on
// row 2, so the last page ends on row 7 with DISK50 and a full page on row 23. The three pages
// have different prompts, so each wait shows that the page has really changed.
TEST_F(ListmakrDiskReports, QuickVolumeListPagedOnTheScreen) {
  CatalogBuilder b;
  b.volumes = numbered_volumes("DISK", 50);
  // Overwrites the three-disk catalog from SetUp, which must happen before start() because the
  // program loads it on the way to the menu.
  b.write(dir.path("VOLARIUM.DIR"));
  start();
  program->type("\x16");  // ^V
  // 22 disks a page below the title and the column heading.
  answer("---Top: PgDn or Q for menu---", "\x1b[6~");
  answer("---PgUp/PgDn or Q for menu---", "\x1b[6~");
  ASSERT_TRUE(program->wait_for_text("---End: PgUp or Q for menu---"));
  EXPECT_EQ(program->row_text(2).substr(0, 6), "DISK45");
  EXPECT_EQ(program->row_text(7).substr(0, 6), "DISK50");
  program->type("\x1b[5~");  // back to page 2
  ASSERT_TRUE(program->wait_for_text("---PgUp/PgDn or Q for menu---"));
  EXPECT_EQ(program->row_text(2).substr(0, 6), "DISK23");
  EXPECT_GE(program->find_in_row(0, "page   2"), 0);
  program->type("\x1b[H");  // Home
  ASSERT_TRUE(program->wait_for_text("---Top: PgDn or Q for menu---"));
  EXPECT_EQ(program->row_text(2).substr(0, 6), "DISK01");
  EXPECT_EQ(program->row_text(23).substr(0, 6), "DISK22");
  program->type("q");
  ASSERT_TRUE(program->wait_for_text(kTitle));
}

}  // namespace
}  // namespace vlr::testing
