// Output destinations and page layout: the destination question and the
// geometry it leaves, export fields, dates in report form, the volume
// listing's page header and the printer pause.
#include "listmakr/output.h"

#include <cstdio>
#include <fstream>
#include <string>

#include "base/settings.h"
#include "config/startup.h"
#include "listmakr/file_report.h"
#include "listmakr_fixture.h"
#include "platform/notices.h"
#include "support/env_var.h"
#include "support/snooping_keys.h"

namespace vlr::listmakr {
namespace {

// The tests queue every answer before they call open_output, which reads the keys in the order of
// its questions: a missing or extra key would shift all later answers. The geometry stays in the
// global `output`, where the tests read it.
class OutputTest : public testing::ReportTest {
 protected:
  // Opens OUT.TXT as an export file and runs `write` into it; its bytes.
  template <class F>
  std::string exported(char separator, bool quote_all, F&& write) {
    // One test calls this twice, so the old file goes first: the bytes read back are then those of
    // this run.
    std::remove(host("OUT.TXT").c_str());
    // The answers in order: E for export, the separator itself, Y or N for quoting every field,
    // then the file name.
    keys().push_text(std::string("E") + separator + (quote_all ? "Y" : "N") + "OUT.TXT\r");
    const OpenedOutput opened = open_output({.screen_geometry = true, .export_allowed = true});
    EXPECT_FALSE(opened.abandoned());
    EXPECT_EQ(output.separator, separator);
    write();
    report_end(nullptr);
    return testing::read_host_file(host("OUT.TXT"));
  }
};

TEST_F(OutputTest, GeometryFromThePaperAndTheScreen) {
  // The returned owner is a temporary that is gone by the end of the statement; lines_per_page and
  // line_width outlive it.
  keys().push_text("S");
  ASSERT_FALSE(open_output({}).abandoned());
  EXPECT_EQ(output.lines_per_page, 55);  // 66 - 3 - 8
  EXPECT_EQ(output.line_width, 80);
  EXPECT_EQ(output_dest(), kToScreen);
  ASSERT_FALSE(open_output({.quick = true, .screen_geometry = true}).abandoned());  // no question
  EXPECT_EQ(output.lines_per_page, 24);
  EXPECT_EQ(output.line_width, 79);
  // The file listings never offer E: the key asks again.
  settings.word(kWordLeftMargin) = 5;
  // Neither E nor X opens anything, so D is the answer taken. N then turns the headers off and
  // Enter accepts No for the margin: the 5 set above is dropped and the line keeps its full 80
  // columns.
  keys().push_text("EXDOUT.TXT\rN\r");
  {
    const OpenedOutput opened = open_output({});
    ASSERT_FALSE(opened.abandoned());
    EXPECT_GE(find_row("Output to Printer, Screen or Disk (P/S/D)? E"), 0);
    EXPECT_GE(find_row("Do you want left margin allowance in disk file? (Y/N) N"), 0);  // default No
    EXPECT_FALSE(output.headers);
    EXPECT_EQ(output.left_margin, 0);
    EXPECT_EQ(output.line_width, 80);
    report_end(nullptr);
  }
  keys().push_text("\x1b");
  EXPECT_TRUE(open_output({.export_allowed = true}).abandoned());
}

TEST_F(OutputTest, AnOutputLeftWithoutItsEndIsClosedWhenItsOwnerGoes) {
  keys().push_text("DOUT.TXT\rN\r");
  {
    const OpenedOutput opened = open_output({});
    ASSERT_FALSE(opened.abandoned());
    EXPECT_NE(screen.output, nullptr);
    // No newline and no report_end: the owner's destructor alone has to bring these four bytes to
    // the file and detach screen.output.
    put_str("line", kToOutput);
  }
  EXPECT_EQ(screen.output, nullptr);
  EXPECT_FALSE(output.stream);
  EXPECT_EQ(testing::read_host_file(host("OUT.TXT")), "line");
}

TEST_F(OutputTest, ExportFieldsQuoteWhatNeedsIt) {
  // The separator goes before each field, the first one included. Quotes inside a field are
  // doubled, and a null pointer counts as an empty field: nothing after the separator here, a pair
  // of quotes when all fields are quoted.
  EXPECT_EQ(exported(',', false,
                     [] {
                       export_field("A,B", kToOutput);
                       export_field("say \"hi\"", kToOutput);
                       export_field("plain", kToOutput);
                       export_field(nullptr, kToOutput);
                     }),
            ",\"A,B\",\"say \"\"hi\"\"\",plain,");
  EXPECT_EQ(exported('\t', true,
                     [] {
                       export_field("A,B", kToOutput);
                       export_field(nullptr, kToOutput);
                     }),
            "\t\"A,B\"\t\"\"");
  EXPECT_EQ(output.lines_per_page, 63000);
  EXPECT_FALSE(output.headers);
}

TEST_F(OutputTest, DatesInReportForm) {
  // Years count from 1900 and are not reduced, so 105 prints in full. Styles 0, 1 and 2 order the
  // numbers as month/day/year, day/month/year and year/month/day. Style 3 names the month, and
  // months 0 and 13 give "ill".
  struct Case {
    std::uint16_t style;
    unsigned day, month, year;
    const char* text;
  } cases[] = {
      {0, 31, 12, 89, " 12/31/89"}, {3, 1, 0, 90, "  1-ill-90"}, {3, 1, 13, 90, "  1-ill-90"},
      {3, 7, 3, 90, "  7-Mar-90"},  {2, 7, 3, 105, "105/ 3/ 7"}, {1, 7, 3, 90, "  7/ 3/90"},
  };
  for (const Case& c : cases) {
    settings.word(kWordDateStyle) = c.style;
    // The order of the parts is derived from the style, so it is renewed after each change.
    update_date_order();
    char text[32];
    render_date(text, sizeof text, c.day, c.month, c.year, "%3u/%2u/%2u", "%3u-%.3s-%2u");
    EXPECT_STREQ(text, c.text);
  }
}

TEST_F(OutputTest, VolumeListingHeaderOnPaper) {
  std::snprintf(catalog.name, sizeof catalog.name, "C:\\CATS\\mine.dir");
  today = TodayDate{105, 2, 9};
  settings.word(kWordTopMargin) = 1;
  settings.word(kWordBlankBetweenHeaders) = 2;
  settings.word(kWordLeftMargin) = 3;
  keys().push_text("DOUT.TXT\r\r\r");
  const OpenedOutput opened = open_output({});
  ASSERT_FALSE(opened.abandoned());
  // Starting at 7 shows that page_header sets the line count anew instead of adding to it; the
  // page number goes up by one after it is printed.
  std::uint16_t lines = 7, page = 1;
  page_header(lines, page, " Volume Listing", kToOutput);
  EXPECT_EQ(lines, 3);  // the header line and its two blank lines
  EXPECT_EQ(page, 2);
  report_end(nullptr);
  const std::string title = "MINE.DIR Volume Listing  2/ 9/ 5";  // 2005: two digits
  // The top margin is the first newline and is not counted in `lines`. The left margin of 3 leaves
  // 77 of 80 columns: a title of 32, 37 blanks and the 8 of "page   1". The closing blanks are the
  // margin of the next line.
  EXPECT_EQ(testing::read_host_file(host("OUT.TXT")),
            "\n   " + title + std::string(77 - title.size() - 8, ' ') + "page   1\n\n\n   ");
}

TEST_F(OutputTest, APrinterThatCannotBeOpenedNamesVlrprinterWhenThereIsNoLp) {
  // PATH holds only the test's own directory, so no lp is found there. The hint is due only when
  // VLRPRINTER is unset as well; a path that fails to open gets the error alone.
  testing::EnvVar no_lp("PATH", host("").c_str());
  struct Case {
    const char* printer;
    bool hint;
  } cases[] = {{nullptr, true}, {"/nonexistent/dir/prn", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hint);
    testing::EnvVar printer("VLRPRINTER", c.printer);
    keys().push_text("P  ");
    EXPECT_TRUE(open_output({}).abandoned());
    EXPECT_GE(find_row("Unable to open PRN for output"), 0);
    EXPECT_EQ(find_row("No lp found: set VLRPRINTER to a file, or to |command for a print queue") >= 0, c.hint);
    // Otherwise the first case's hint would still be on the screen when the second looks for its
    // absence.
    clear_screen(kToScreen);
  }
}

TEST_F(OutputTest, ADiskFileWrittenIsToldAfterTheEnd) {
  keys().push_text("DOUT.TXT\r\r");
  const OpenedOutput opened = open_output({});
  ASSERT_FALSE(opened.abandoned());
  put_str("line\n", kToOutput);
  report_end(nullptr);
  EXPECT_EQ(platform::take_notices(), host("OUT.TXT") + " written\n");
}

TEST_F(OutputTest, PausingPrinterWaitsBeforeTheFirstPageToo) {
  testing::EnvVar printer("VLRPRINTER", host("PRN.OUT").c_str());
  settings.flag(kFlagPauseAtBreaks) = 1;
  // Loading clears the key queue, so it has to come before the answers are pushed.
  load_catalog_of(testing::report_fixture());
  std::string def = "----\nname\nP\nid\nI\n";
  for (int k = 0; k < 20; ++k) def += "item\n0\n";
  std::ofstream(host("VLRPRINT.DEF"), std::ios::binary) << def;
  int waits = 0;
  testing::SnoopingKeys& snoop = testing::SnoopingKeys::install();
  snoop.push_text("\r1\rP\r\r");
  // Counts a wait for a key only while "Ready printer" is on the screen, which leaves out the
  // waits of the earlier questions. The two blanks pushed next answer the two pauses expected.
  snoop.on_wait = [&] { waits += find_row("Ready printer") >= 0 ? 1 : 0; };
  snoop.push_text("  ");
  file_report(kReportListing);
  EXPECT_EQ(waits, 2);
  EXPECT_NE(testing::read_host_file(host("PRN.OUT")).find("README   TXT"), std::string::npos);
}

}  // namespace
}  // namespace vlr::listmakr
