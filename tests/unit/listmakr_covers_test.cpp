// Disk covers: the geometry and the frame, the disk block with its
// comments, cover pages of one disk, the page advance, covers without
// headers, the printer pauses and a disk block that leaves no room.
#include "listmakr/covers.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "base/settings.h"
#include "listmakr/printer_def.h"
#include "listmakr_fixture.h"
#include "support/env_var.h"
#include "support/report_keys.h"

namespace vlr::listmakr {
namespace {

using testing::Headers;
using testing::read_host_file;
using testing::ReportKeys;

class CoversTest : public testing::ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    // Name, size and date only.
    for (FlagSetting f : {kFlagTime, kFlagSubdirectory, kFlagVolume, kFlagComment, kFlagCategory, kFlagArchiveName})
      settings.flag(f) = 0;
    load_catalog_of(testing::disk_fixture());
  }
  // Covers with the start string "CI", the end string "DE" and a frame of
  // | - and +.
  void use_covers(int margin, int width, int length, const std::string& advance) {
    reset_printer_def();
    std::vector<std::string> values = {"0", "0", "C I", "D,E"};
    for (int k = 0; k < 6; ++k) values.push_back("0");
    for (int v : {margin, width, length}) values.push_back(std::to_string(v));
    for (const char* v : {advance.c_str(), "|", "-", "+", "+", "+", "+"}) values.push_back(v);
    std::ofstream(host("VLRPRINT.DEF"), std::ios::binary) << testing::printer_definition("ID", values);
    margin_ = std::string(static_cast<std::size_t>(margin), ' ');
  }
  // Covers of the disk named `disk` (disk selection option 1) to OUT.TXT;
  // `rest` answers the questions from the sort keys on.
  std::string covers_to_file(int columns, Headers headers, const std::string& disk, const ReportKeys& rest) {
    std::remove(host("OUT.TXT").c_str());
    keys().push_text(ReportKeys()
                         .offered_definition()
                         .columns(columns)
                         .to_disk("OUT.TXT", headers)
                         .selection("1")
                         .answer(disk)
                         .keys(rest.str()));
    file_report(kReportCovers);
    return read_host_file(host("OUT.TXT"));
  }
  // Lines of a cover of total width `total`.
  std::string edge(int total) const {
    return margin_ + "+" + std::string(static_cast<std::size_t>(total) + 2, '-') + "+\n";
  }
  std::string framed(int total, const std::string& text) const {
    return margin_ + "| " + text + std::string(static_cast<std::size_t>(total) + 1 - text.size(), ' ') + "|\n";
  }
  std::string margin_;
  testing::EnvVar no_variable_{"VLRPRINT", nullptr};
};

TEST_F(CoversTest, CoverGeometryFrameAndDiskBlock) {
  // Width 80, margin 5, 2 columns: line width 71, columns of 34, total 70.
  use_covers(5, 80, 10, "\\F");
  const std::string out =
      covers_to_file(2, Headers::offered, "ALPHA", ReportKeys().offered_sort().offered_blank_lines());
  const std::string expected =
      "CI" + edge(70) + framed(70, "ALPHA        362K, 0K free") + framed(70, "3/ 5/90  2 files") + framed(70, "") +
      framed(70, "A2       TXT     300   3/ 1/90") + framed(70, "A1       TXT    5000   3/ 2/90") + framed(70, "") +
      framed(70, "") + framed(70, "") + edge(70) + "\f" + "DE";
  EXPECT_EQ(out, expected);
  EXPECT_EQ(out.substr(2, 80), "     +" + std::string(72, '-') + "+\n");
}

TEST_F(CoversTest, DiskCommentOnTheFirstCoverPageOnly) {
  // Width 40, no margin, one column of 36; 7 lines inside the frame. Sorted
  // by disk name, subdirectory and file name (the keys after the first two
  // are dropped once sorted).
  use_covers(0, 40, 9, "\\F");
  const std::string out = covers_to_file(1, Headers::offered, "BETA", ReportKeys().sort("5,1").blank_lines(0));
  const std::string block =
      framed(36, "BETA         1457K, 730K free") + framed(36, "12/31/89  5 files,  1 subdirs") + framed(36, "");
  const std::string expected =
      "CI" + edge(36) + block + framed(36, "Beta's own comment") + framed(36, "") +
      framed(36, "B2       DAT    2000   3/ 4/90") + framed(36, "B3       DAT    3000   3/ 5/90") + edge(36) + "\f" +
      // The subdirectory's comment never shows in the block.
      edge(36) + block + framed(36, "Subdirectory \\SUB") + framed(36, "B1       DAT  100000   3/ 3/90") +
      framed(36, "") + framed(36, "") + edge(36) + "\f" + "DE";
  EXPECT_EQ(out, expected);
}

TEST_F(CoversTest, TheDiskCommentStaysWhenASubdirectoryEntrySortsFirst) {
  // Sorted by disk, file name and subdirectory downwards: \SUB's ".ID"
  // entry comes before BETA's own.
  use_covers(0, 40, 12, "\\F");
  const std::string out = covers_to_file(1, Headers::offered, "BETA", ReportKeys().sort("1,-5").blank_lines(0));
  const std::string expected =
      "CI" + edge(36) + framed(36, "BETA         1457K, 730K free") + framed(36, "12/31/89  5 files,  1 subdirs") +
      framed(36, "") + framed(36, "Beta's own comment") + framed(36, "") + framed(36, "Subdirectory \\SUB") +
      framed(36, "B1       DAT  100000   3/ 3/90") + framed(36, "B2       DAT    2000   3/ 4/90") +
      framed(36, "B3       DAT    3000   3/ 5/90") + framed(36, "") + edge(36) + "\f" + "DE";
  EXPECT_EQ(out, expected);
}

TEST_F(CoversTest, WithoutHeadersACoverHasItsFrameAndFilesButNoDiskBlock) {
  use_covers(0, 40, 4, "0");  // a single zero byte: nothing between covers
  const std::string out = covers_to_file(1, Headers::no, "A*", ReportKeys().offered_sort());
  EXPECT_EQ(out, edge(36) + framed(36, "A2       TXT     300   3/ 1/90") +
                     framed(36, "A1       TXT    5000   3/ 2/90") + edge(36));
}

TEST_F(CoversTest, PageAdvanceAfterEachCoverPage) {
  struct Case {
    const char* advance;
    const char* sent;
  } cases[] = {{"\\F", "\f"}, {"\\N\\N", "\n\n"}, {"0", ""}, {"", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.advance);
    use_covers(0, 40, 6, c.advance);
    const std::string out =
        covers_to_file(1, Headers::offered, "GAMMA", ReportKeys().offered_sort().offered_blank_lines());
    const std::string gamma = edge(36) + framed(36, "GAMMA        1213K, 1K free") + framed(36, "1/ 1/91  1 files") +
                              framed(36, "") + framed(36, "G1       EXE    1000   3/ 6/90") + edge(36);
    EXPECT_EQ(out, "CI" + gamma + c.sent + "DE");
  }
}

TEST_F(CoversTest, AnEmptyPageAdvancePausesThePrinterBeforeEachCover) {
  use_covers(0, 40, 6, "");
  testing::EnvVar printer("VLRPRINTER", host("PRN.OUT").c_str());
  // The report's pause, then the cover page's: two before the first cover.
  keys().push_text(ReportKeys()
                       .offered_definition()
                       .columns(1)
                       .to_printer()
                       .selection("1")
                       .answer("GAMMA")
                       .offered_sort()
                       .offered_blank_lines()
                       .any_key()
                       .any_key());
  file_report(kReportCovers);
  EXPECT_EQ(keys().pending(), 0u);
  EXPECT_EQ(keys().exhausted(), 0);
  const std::string out = read_host_file(host("PRN.OUT"));
  EXPECT_EQ(out.substr(0, 2), "CI");
  EXPECT_NE(out.find("+" + std::string(38, '-') + "+\r\nDE"), std::string::npos) << out;
}

TEST_F(CoversTest, ADiskBlockThatLeavesNoRoomForFilesIsRefused) {
  use_covers(0, 40, 7, "\\F");  // 5 lines inside the frame, BETA's block takes 5
  const std::string out =
      covers_to_file(1, Headers::offered, "BETA", ReportKeys().offered_sort().offered_blank_lines().any_key());
  EXPECT_GE(find_row("A cover of length 7 has no room for files below the disk block of BETA"), 0);
  EXPECT_EQ(out, "CIDE");
}

}  // namespace
}  // namespace vlr::listmakr
