// VLRIMPORT's comment-file lines: the tab-expanding, high-bit-stripping
// reader and taking name, extension and comment out of a line in both
// formats.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dosfs.h"
#include "support/scratch_dir.h"
#include "vlrimport/comment_file.h"
#include "vlrimport/comment_line.h"

namespace vlr::testing {
namespace {

using namespace vlr::import;

// Every line the reader gives for a file of `bytes`, read as text.
std::vector<std::string> read_lines(const std::string& bytes, bool strip) {
  ScratchDir dir;
  dir.write("C.TXT", bytes);
  platform::DosFs fs;
  // Drives count from 0 for A:, so 2 is the C: of the path opened below.
  fs.map_drive(2, dir.path());
  platform::StreamPtr file = fs.open("C:\\C.TXT", platform::OpenMode::read_text);
  EXPECT_TRUE(file);
  std::vector<std::string> lines;
  // The ASSERT macros return without a value and cannot be used in a function that returns one,
  // hence the check and this separate return.
  if (!file) return lines;
  CommentReader reader(*file);
  // One buffer serves every line. next() overwrites it, so each line is copied into the vector
  // before the following call.
  char line[kCommentLineSize];
  while (reader.next(line, strip)) lines.emplace_back(line);
  return lines;
}

using Lines = std::vector<std::string>;

// A final LF ends the last line and does not start an empty one, while two LFs in a row do give an
// empty line. An empty file gives no line at all.
TEST(CommentReader, LinesEndAtLfWithCrDroppedAndTheLastNeedsNone) {
  EXPECT_EQ(read_lines("one\r\ntwo\n\nlast", false), (Lines{"one", "two", "", "last"}));
  EXPECT_EQ(read_lines("one\n", false), (Lines{"one"}));
  EXPECT_EQ(read_lines("", false), Lines{});
}

// The blanks depend on the position reached: "a" is followed by seven, up to 8, but after the
// eight letters of "abcdefgh" a tab adds a full eight, up to 16.
TEST(CommentReader, TabsBecomeBlanksToTheNextMultipleOfEight) {
  EXPECT_EQ(read_lines("a\tb\n\tc\nabcdefgh\ti\n", false), (Lines{"a       b", "        c", "abcdefgh        i"}));
}

// Tabs and line ends are recognised before the high bit is cleared. So 0x89 becomes a tab
// character that is not expanded, and 0x8A an LF that stays inside the line.
TEST(CommentReader, StrippingClearsBitSevenButMakesNoTabsOrLineEnds) {
  EXPECT_EQ(read_lines("\xC1\x89x\x8Ay\n", true), (Lines{"A\tx\ny"}));
  EXPECT_EQ(read_lines("\xC1\n", false), (Lines{"\xC1"}));
}

TEST(CommentReader, LongLinesAreCutAt254AndGoOnAsTheNextLine) {
  const std::string long_line(300, 'x');
  EXPECT_EQ(read_lines(long_line + "\n", false), (Lines{std::string(254, 'x'), std::string(46, 'x')}));
  // Exactly 254 characters are one line; expanded tabs count.
  EXPECT_EQ(read_lines(std::string(254, 'y') + "\nz\n", false), (Lines{std::string(254, 'y'), "z"}));
  // The tab at 250 would reach 256, but only four blanks fit below the limit of 254. The other two
  // are dropped, not carried over, so the next line starts with "z".
  EXPECT_EQ(read_lines(std::string(250, 'y') + "\tz\n", false), (Lines{std::string(250, 'y') + "    ", "z"}));
}

TEST(CommentReader, RewindReadsFromTheStartAgain) {
  ScratchDir dir;
  dir.write("C.TXT", "first\nsecond\n");
  platform::DosFs fs;
  fs.map_drive(2, dir.path());
  platform::StreamPtr file = fs.open("C:\\C.TXT", platform::OpenMode::read_text);
  ASSERT_TRUE(file);
  CommentReader reader(*file);
  char line[kCommentLineSize];
  ASSERT_TRUE(reader.next(line, false));
  ASSERT_TRUE(reader.next(line, false));
  // After two reads the position is behind "second". Getting "first" next shows that nothing of
  // the earlier position survives the rewind.
  ASSERT_TRUE(reader.rewind());
  ASSERT_TRUE(reader.next(line, false));
  EXPECT_STREQ(line, "first");
}

struct LineCase {
  // Becomes the last part of the test's name, so it has to be unique among the cases and made of
  // letters and digits only.
  const char* what;
  std::string line;
  LineFormat format;
  // When false, the line is to be refused and the three expected fields below are not looked at.
  bool taken;
  const char* name;
  const char* ext;
  std::string comment;
};

// Formats as the user enters them, 1-based.
LineFormat fn_ext(std::size_t name, std::size_t comment) { return {true, name - 1, name + 8, comment - 1}; }
// The columns are unsigned and lowered by one, so each must be at least 1; a 0 would wrap to a
// huge offset. columns(1, 10, 14) gives the offsets 0, 9 and 13.
LineFormat columns(std::size_t name, std::size_t ext, std::size_t comment) {
  return {false, name - 1, ext - 1, comment - 1};
}

class ParseLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(ParseLine, TakesNameExtensionAndComment) {
  const LineCase& c = GetParam();
  CommentLine out;
  // A wrong verdict ends the case here, so the fields of a line that was not taken are never
  // compared.
  ASSERT_EQ(parse_comment_line(c.line.c_str(), c.format, out), c.taken);
  if (!c.taken) return;
  EXPECT_STREQ(out.name, c.name);
  EXPECT_STREQ(out.ext, c.ext);
  EXPECT_EQ(out.comment, c.comment);
}

// The digit at each position is its offset modulo ten, so a failed comparison shows where the cut
// fell: 64 characters end in 3, 61 in 0.
const std::string k70 = "0123456789012345678901234567890123456789012345678901234567890123456789";

// The 64 characters are counted first and blanks are trimmed afterwards: three leading blanks
// leave 61 characters of text, and "ab" followed by 70 blanks and "cd" leaves "ab". The bytes
// 0x01, 0x7F and 0xFF end the comment where they stand, but 0x82 is kept. If nothing remains, the
// line is refused. A blank or absent name is no reason to refuse: with the name column at 40 in a
// short line, the name is empty and the comment is still taken.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseLine,
    ::testing::Values(
        LineCase{"FnExt", "readme.doc   Installation notes", fn_ext(1, 14), true, "README", "DOC",
                 "Installation notes"},
        LineCase{"LongName", "LONGFILENAME.TXT   x", fn_ext(1, 20), true, "LONGFILE", "", "x"},
        LineCase{"NoDot", "makefile     builds it", fn_ext(1, 14), true, "MAKEFILE", "", "builds it"},
        LineCase{"ExtCutAtThree", "a.text       t", fn_ext(1, 14), true, "A", "TEX", "t"},
        LineCase{"Columns", "REPORT   TXT Quarterly figures", columns(1, 10, 14), true, "REPORT", "TXT",
                 "Quarterly figures"},
        LineCase{"ColumnsCutAtBlanks", "AB CD    E F comment", columns(1, 10, 14), true, "AB", "E", "comment"},
        LineCase{"NameFieldBlank", "         ID  disk comment", columns(1, 10, 14), true, "", "ID", "disk comment"},
        LineCase{"ShiftedColumns", "  x.c  --  the main file", fn_ext(3, 12), true, "X", "C", "the main file"},
        LineCase{"BlankCommentArea", "readme.doc        ", fn_ext(1, 14), false, "", "", ""},
        LineCase{"ShorterThanCommentColumn", "readme.doc", fn_ext(1, 14), false, "", "", ""},
        LineCase{"CommentColumnAtTheEnd", "readme.doc   ", fn_ext(1, 14), false, "", "", ""},
        // 64 characters counted from the comment column, leading blanks included.
        LineCase{"CutTo64", "f.x          " + k70, fn_ext(1, 14), true, "F", "X", k70.substr(0, 64)},
        LineCase{"CutTo64BeforeLeadingBlanks", "f.x             " + k70, fn_ext(1, 14), true, "F", "X",
                 k70.substr(0, 61)},
        LineCase{"TrailingBlanksAfterTheCut", "f.x          ab" + std::string(70, ' ') + "cd", fn_ext(1, 14), true, "F",
                 "X", "ab"},
        LineCase{"ControlCharacterCuts", "f.x          one\x01two", fn_ext(1, 14), true, "F", "X", "one"},
        LineCase{"DelCuts", "f.x          one \x7Ftwo", fn_ext(1, 14), true, "F", "X", "one"},
        LineCase{"FFCuts", "f.x          one\xFFtwo", fn_ext(1, 14), true, "F", "X", "one"},
        LineCase{"HighBitsStay", "f.x          caf\x82", fn_ext(1, 14), true, "F", "X", "caf\x82"},
        LineCase{"ControlAtStartLeavesNothing", "f.x          \x02text", fn_ext(1, 14), false, "", "", ""},
        LineCase{"NameBeyondTheLine", "short comment", columns(40, 50, 1), true, "", "", "short comment"}),
    [](const ::testing::TestParamInfo<LineCase>& p) { return std::string(p.param.what); });

}  // namespace
}  // namespace vlr::testing
