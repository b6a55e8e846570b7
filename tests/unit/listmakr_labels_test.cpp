// Disk labels: the row buffer's geometry and its refusals, one label per
// disk with its rows, labels side by side, the alignment record, abandoning
// the labels, the printer strings and write errors.
#include "listmakr/labels.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "base/settings.h"
#include "console/keyboard.h"
#include "listmakr/printer_def.h"
#include "listmakr_fixture.h"
#include "support/env_var.h"

namespace vlr::listmakr {
namespace {

using testing::read_host_file;

// Label stock of a printer definition.
struct Stock {
  int margin, columns, width, separation, length, printable;
};

std::string lines(const std::vector<std::string>& rows, const std::string& margin = "") {
  std::string out;
  for (const std::string& r : rows) out += margin + r + "\n";
  return out;
}

TEST(LabelGeometry, RowStrideBlockAndRefusals) {
  PrinterDefinition def;
  def.label_columns = 3;
  def.label_width = 35;
  def.label_separation = 2;
  def.label_printable_length = 8;
  LabelGeometry g;
  const char* refusal = nullptr;
  ASSERT_TRUE(label_geometry(def, g, &refusal));
  EXPECT_EQ(g.stride, 111u);
  EXPECT_EQ(g.block, 988u);
  // 255 columns of 255: a row of 129797 bytes, past any 16-bit size.
  def.label_columns = def.label_width = def.label_separation = 255;
  EXPECT_FALSE(label_geometry(def, g, &refusal));
  EXPECT_NE(std::string(refusal).find("label row buffer"), std::string::npos);
  def.label_columns = 0;
  EXPECT_FALSE(label_geometry(def, g, &refusal));
  EXPECT_NE(std::string(refusal).find("0 label columns"), std::string::npos);
}

class LabelsTest : public testing::ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    load_catalog_of(testing::disk_fixture());
  }
  // A definition with the start string "LI" and the end string "DE".
  void use_stock(const Stock& s, const std::string& label_id) {
    reset_printer_def();
    std::vector<std::string> values = {"0", "L I", "0", "D,E"};
    for (int v : {s.margin, s.columns, s.width, s.separation, s.length, s.printable})
      values.push_back(std::to_string(v));
    for (int k = 0; k < 10; ++k) values.push_back("0");
    std::ofstream(host("VLRPRINT.DEF"), std::ios::binary) << testing::printer_definition(label_id, values);
  }
  // Labels of the disks that `disks` chooses to the disk file OUT.TXT,
  // after `alignment` answers the alignment question.
  std::string labels_to_file(const std::string& disks, const std::string& alignment = "N") {
    std::remove(host("OUT.TXT").c_str());
    keys().push_text("\r" + disks + "DOUT.TXT\r\r" + alignment);
    disk_labels();
    return read_host_file(host("OUT.TXT"));
  }
  testing::EnvVar no_variable_{"VLRPRINT", nullptr};
};

TEST_F(LabelsTest, OneLabelPerDiskWithItsCommentsLargestFilesAndLabelId) {
  use_stock({2, 1, 35, 0, 9, 8}, "LABEL ID");
  // P = 8 with a label id: 6 content rows, the id after an empty row.
  const std::string expected =
      "LI" +
      lines({"ALPHA        362K, 0K free", "3/ 5/90  2 files", "", "A1       TXT     5000   3/ 2/90",
             "A2       TXT      300   3/ 1/90", "", "LABEL ID", ""},
            "  ") +
      "\n" +  // up to the label length
      // The disk's comment and its subdirectory's fill the content rows.
      lines({"BETA         1457K, 730K free", "12/31/89  5 files,  1 subdirs", "", "Beta's own comment", "sub comment",
             "", "", "LABEL ID"},
            "  ") +
      "\n" +
      lines({"GAMMA        1213K, 1K free", "1/ 1/91  1 files", "", "G1       EXE     1000   3/ 6/90", "", "LABEL ID",
             "", ""},
            "  ") +
      "\n" +
      lines({"ZETA         1K, 0K free", "6/15/90  1 files", "", "Z1       C         10   3/ 7/90", "", "LABEL ID", "",
             ""},
            "  ") +
      "\n" + "DE";
  EXPECT_EQ(labels_to_file("\r"), expected);
}

TEST_F(LabelsTest, ThreeRowsWithoutLabelIdHoldNameDateAndAnEmptyRow) {
  use_stock({0, 1, 35, 0, 3, 3}, "");
  EXPECT_EQ(labels_to_file("1\rALPHA\r"), "LI" + lines({"ALPHA        362K, 0K free", "3/ 5/90  2 files", ""}) + "DE");
}

TEST_F(LabelsTest, LabelsSideBySideAndALastRowCutAfterItsLabels) {
  use_stock({0, 3, 30, 2, 3, 3}, "");
  const std::string blanks6(6, ' '), blanks3(3, ' ');
  const std::string expected =
      "LI" +
      lines({"ALPHA        362K, 0K free" + blanks6 + "BETA         1457K, 730K free" + blanks3 +
                 "GAMMA        1213K, 1K free",
             "3/ 5/90  2 files" + std::string(16, ' ') + "12/31/89  5 files,  1 subdirs" + blanks3 + "1/ 1/91  1 files",
             ""}) +
      // DELTA has no files and no label; ZETA's row ends before column 2.
      lines({"ZETA         1K, 0K free" + std::string(7, ' '), "6/15/90  1 files" + std::string(15, ' '), ""}) + "DE";
  EXPECT_EQ(labels_to_file("\r"), expected);
}

TEST_F(LabelsTest, TextsAreCutAtTheEndOfTheirRow) {
  use_stock({0, 1, 10, 0, 4, 4}, "A VERY LONG LABEL ID");  // rows of 12 bytes
  EXPECT_EQ(labels_to_file("1\rALPHA\r"), "LI" + lines({"ALPHA       ", "3/ 5/90  2 f", "", "A VERY LONG "}) + "DE");
}

TEST_F(LabelsTest, YesToAbortPrintingDropsTheRowBeingFilled) {
  use_stock({0, 2, 30, 2, 3, 3}, "");
  // Ctrl-S twice before each of the first three labels (a pause and its
  // end), Ctrl-C before the fourth, then Y.
  const std::string out = labels_to_file("\r", "N\x13\x13\x13\x13\x13\x13\x03Y");
  EXPECT_GE(find_row("Abort printing (Y/N)? Y"), 0);
  EXPECT_NE(out.find("ALPHA"), std::string::npos);
  EXPECT_NE(out.find("BETA"), std::string::npos);
  EXPECT_EQ(out.find("GAMMA"), std::string::npos);
  EXPECT_EQ(out.substr(out.size() - 2), "DE");
}

TEST_F(LabelsTest, PrinterPausesOnceAndPrintsEachAlignmentRowAskedFor) {
  use_stock({0, 1, 35, 0, 5, 5}, "ID");
  settings.word(kWordDateStyle) = 3;
  update_date_order();
  testing::EnvVar printer("VLRPRINTER", host("PRN.OUT").c_str());
  keys().push_text("\r1\rZETA\rP YYN");
  disk_labels();
  EXPECT_EQ(keys().pending(), 0u);
  EXPECT_EQ(keys().exhausted(), 0);
  const std::string sample = "VOLARIUMSMP   360K, 123K free\r\n01-Jan-80  222 files, 2 subdirs\r\n\r\n\r\nID\r\n";
  const std::string label = "ZETA         1K, 0K free\r\n15-Jun-90  1 files\r\n\r\n\r\nID\r\n";
  EXPECT_EQ(read_host_file(host("PRN.OUT")), "LI" + sample + sample + label + "DE");
}

TEST_F(LabelsTest, AFullDiskIsReported) {
  use_stock({0, 1, 35, 0, 5, 5}, "ID");
  testing::EnvVar printer("VLRPRINTER", "/dev/full");
  keys().push_text("\r\rP N ");
  disk_labels();
  EXPECT_GE(find_row("Output error (full disk?)"), 0);
}

}  // namespace
}  // namespace vlr::listmakr
