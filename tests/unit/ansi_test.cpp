// The ANSI console: bytes in, cells, attributes and cursor out.
#include <gtest/gtest.h>

#include <string>

#include "platform/ansi.h"
#include "platform/page.h"

namespace vlr::platform {
namespace {

// Each test gets its own page and console. The page is declared first because the console is bound
// to it when it is constructed.
class AnsiTest : public ::testing::Test {
 protected:
  TextPage page;
  AnsiConsole con{page};

  void send(const std::string& bytes) { con.write(bytes.data(), bytes.size()); }
  // Trailing blanks are cut, so this cannot tell an erased cell from one never written; tests that
  // care look at the cell itself.
  std::string row(int r) const {
    std::string s;
    for (int c = 0; c < TextPage::kCols; ++c) s += static_cast<char>(page.cell(r, c).ch);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  }
};

struct TextCase {
  const char* name;
  std::string in;
  int row;           // the row whose text is checked
  const char* text;  // its text, trailing blanks removed
  int cursor_row, cursor_col;
};

// Positions in the sequences count from 1, those expected here from 0: "5;10H" goes to row 4,
// column 9, and the X written there leaves the cursor at column 10. A parameter beyond the page is
// clamped, so row 99 becomes 24. A dropped sequence must vanish whole, with the text after it
// still shown. In the broken sequence the line feed both ends the sequence and acts, which puts
// "b" on row 1.
const TextCase kTextCases[] = {
    {"plain", "abc", 0, "abc", 0, 3},
    {"position", "\x1b[5;10HX", 4, "         X", 4, 10},
    {"position f", "\x1b[2;3fX", 1, "  X", 1, 3},
    {"position defaults to home", "abc\x1b[HX", 0, "Xbc", 0, 1},
    {"position clamped", "\x1b[99;99H", 24, "", 24, 79},
    {"carriage return", "ab\rc", 0, "cb", 0, 1},
    {"line feed starts the next line", "ab\nc", 1, "c", 1, 1},
    {"back space", "abc\b\bX", 0, "aXc", 0, 2},
    {"back space stops at column 0", "\b\bX", 0, "X", 0, 1},
    {"tab", "a\tb", 0, "a       b", 0, 9},
    {"up", "\x1b[3;3H\x1b[2AX", 0, "  X", 0, 3},
    {"up stops at the top", "\x1b[9AX", 0, "X", 0, 1},
    {"down and right", "\x1b[5B\x1b[10CX", 5, "          X", 5, 11},
    {"left stops at column 0", "\x1b[5;5H\x1b[9DX", 4, "X", 4, 1},
    {"save and restore", "\x1b[2;2H\x1b[s\x1b[10;10H\x1b[uX", 1, " X", 1, 2},
    {"erase to end of line", "abcdef\x1b[1;3H\x1b[K", 0, "ab", 0, 2},
    {"erase display homes", "abc\n\x1b[2J", 0, "", 0, 0},
    {"other erase kinds dropped", "abc\x1b[J\x1b[1J", 0, "abc", 0, 3},
    {"unknown final byte dropped", "a\x1b[5ib", 0, "ab", 0, 2},
    {"device status request dropped", "a\x1b[6nb", 0, "ab", 0, 2},
    {"ESC without bracket dropped", "a\x1bZb", 0, "ab", 0, 2},
    {"private unknown mode dropped", "a\x1b[?25lb", 0, "ab", 0, 2},
    {"too many parameters", "a\x1b[1;2;3;4;5;6;7;8;9;10;11mb", 0, "ab", 0, 2},
    {"huge parameter", "\x1b[99999999999999999;2HX", 24, " X", 24, 2},
    {"broken sequence ends at a control", "a\x1b[12\nb", 1, "b", 1, 1},
    {"mode set clears", "abc\x1b[=3h", 0, "", 0, 0},
    {"other controls show their glyphs", "\x0c\x01", 0, "\x0c\x01", 0, 2},
};

TEST_F(AnsiTest, BytesToCellsAndCursor) {
  for (const TextCase& c : kTextCases) {
    SCOPED_TRACE(c.name);
    // The cases share one page and console. The page holds the cells and cursor, the console the
    // attribute, so both are reset to keep a case from starting where the last one stopped.
    page.clear();
    con.reset();
    send(c.in);
    EXPECT_EQ(row(c.row), c.text);
    EXPECT_EQ(page.cursor_row(), c.cursor_row);
    EXPECT_EQ(page.cursor_col(), c.cursor_col);
  }
}

// For example, 0;1;5;36;41 adds blink 0x80, red background 0x40, intensity 0x08 and cyan 0x03 to
// 0xCB. Parameter 7 swaps the two colours but leaves intensity alone: 1;32 is 0x0A, and 7 makes it
// 0x28. Parameter 8 gives the text its background's colour, so 35;43 ends as 0x66.
struct SgrCase {
  const char* in;
  std::uint8_t attr;
};

// CGA bit layout: foreground bits 0-2 (blue 1, green 2, red 4), intensity
// 0x08, background bits 4-6, blink 0x80.
const SgrCase kSgrCases[] = {
    {"", 0x07},
    {"\x1b[1m", 0x0F},
    {"\x1b[5m", 0x87},
    {"\x1b[31m", 0x04},
    {"\x1b[34m", 0x01},
    {"\x1b[36m", 0x03},
    {"\x1b[33;44m", 0x16},
    {"\x1b[0;1;5;36;41m", 0xCB},
    {"\x1b[7m", 0x70},
    {"\x1b[1;32;7m", 0x28},
    {"\x1b[35;43;8m", 0x66},
    {"\x1b[4m", 0x01},
    {"\x1b[1;44m\x1b[m", 0x07},
    {"\x1b[0;0;0;37;40;50m", 0x07},  // default normal role
    {"\x1b[0;1;5;37;44;57m", 0x9F},  // style 3, border colour ignored
    {"\x1b[31m\x1b[99m", 0x04},      // unknown parameter: no effect
};

TEST_F(AnsiTest, SgrSetsTheAttributeOfWrittenCells) {
  for (const SgrCase& c : kSgrCases) {
    // PrintToString escapes the ESC byte, which keeps a failure message from sending the sequence
    // to the terminal.
    SCOPED_TRACE(testing::PrintToString(std::string(c.in)));
    page.clear();
    con.reset();
    send(std::string(c.in) + "x");
    EXPECT_EQ(con.attribute(), c.attr);
    EXPECT_EQ(page.cell(0, 0), (Cell{'x', c.attr}));
  }
}

TEST_F(AnsiTest, ErasingUsesTheCurrentAttribute) {
  // The attribute becomes 0x17 after "abc" is written, so "a" keeps 0x07. The erasure starts at
  // the cursor's own cell, column 1, and reaches column 79 but not the next row.
  send("abc\x1b[44m\x1b[1;2H\x1b[K");
  EXPECT_EQ(page.cell(0, 0), (Cell{'a', 0x07}));
  EXPECT_EQ(page.cell(0, 1), (Cell{' ', 0x17}));
  EXPECT_EQ(page.cell(0, 79), (Cell{' ', 0x17}));
  EXPECT_EQ(page.cell(1, 0), (Cell{' ', 0x07}));
  send("\x1b[2J");
  EXPECT_EQ(page.cell(24, 79), (Cell{' ', 0x17}));
}

TEST_F(AnsiTest, WrapsAtColumnEightyAndScrollsAtTheBottom) {
  for (int r = 0; r < TextPage::kRows; ++r) page.set_cell(r, 0, Cell{static_cast<std::uint8_t>('A' + r), 0x07});
  // The text starts at row 24, column 75, so "abcde" fills columns 75 to 79 and the wrap scrolls
  // the page before "f" is written.
  send("\x1b[25;76H\x1b[32mabcdefghij");
  // Everything moved up one row: the text started on the bottom row and
  // is now on row 23, continued on the new bottom row.
  EXPECT_EQ(page.cell(0, 0).ch, 'B');
  EXPECT_EQ(row(23), "Y                                                                          abcde");
  EXPECT_EQ(row(24), "fghij");
  EXPECT_EQ(page.cursor_row(), 24);
  EXPECT_EQ(page.cursor_col(), 5);
  // The new bottom row is blank in the current attribute.
  EXPECT_EQ(page.cell(24, 79), (Cell{' ', 0x02}));
}

TEST_F(AnsiTest, WrapCanBeSwitchedOff) {
  // The text starts at column 77. With wrapping off, the cursor stays at column 79, so "d"
  // overwrites "c".
  send("\x1b[=7l\x1b[1;78Habcd");
  EXPECT_EQ(row(0).substr(77), "abd");
  EXPECT_EQ(row(1), "");
  EXPECT_EQ(page.cursor_col(), 79);
  // The cursor still stands at column 79: "x" replaces "d" there, and only then does the wrap take
  // "y" to the next row.
  send("\x1b[=7hxy");
  EXPECT_EQ(row(1), "y");
}

TEST_F(AnsiTest, LineFeedOnTheBottomRowScrolls) {
  // The scroll pushes "top" off the page, and the line feed also returns the cursor to column 0.
  send("top\x1b[25;1Hbottom\n");
  EXPECT_EQ(row(23), "bottom");
  EXPECT_EQ(row(0), "");
  EXPECT_EQ(page.cursor_row(), 24);
  EXPECT_EQ(page.cursor_col(), 0);
}

TEST_F(AnsiTest, BellsAreCountedNotShown) {
  send("a\a\ab");
  // The third bell comes through the single-byte write, which must count like the block write.
  con.write(std::uint8_t{7});
  EXPECT_EQ(con.bells(), 3);
  EXPECT_EQ(row(0), "ab");
}

TEST_F(AnsiTest, WritesAtThePageCursorAndMarkThePageColour) {
  page.set_monochrome(true);
  // Cell 81 is row 1, column 1 (80 + 1). The console has to take its position from the page at
  // each write, or output would miss a cursor moved by other code.
  page.set_cursor_cell(81);  // moved by a direct writing method
  send("Z");
  EXPECT_EQ(page.cell(1, 1).ch, 'Z');
  EXPECT_FALSE(page.monochrome());
  // A cursor the registers put off the page counts as the last cell.
  page.set_cursor_cell(5000);
  send("Q");
  EXPECT_EQ(page.cell(23, 79).ch, 'Q');
  EXPECT_EQ(page.cursor_cell(), 24 * 80);
}

TEST_F(AnsiTest, SequencesSplitAcrossWritesAreJoined) {
  // The cuts fall after the bracket and between two parameters, so the console must keep both its
  // parsing state and the numbers read so far from one write to the next.
  send("\x1b[");
  send("3;");
  send("4HX");
  EXPECT_EQ(page.cell(2, 3).ch, 'X');
}

}  // namespace
}  // namespace vlr::platform
