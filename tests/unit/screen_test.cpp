// Screen output on the virtual PC: the three writing methods, read back
// from the page's cells, and the bytes the DOS method sends to the console.
#include <cstdlib>
#include <string>
#include <vector>

#include "base/settings.h"
#include "console/screen.h"
#include "platform/services.h"
#include "support/vpc.h"

namespace vlr {
namespace {

// Collects what is written; with a console given, also passes it on.
class CaptureStream : public platform::Stream {
 public:
  // Without a console the stream only records, which suits tests that compare bytes sent to
  // screen.output.
  explicit CaptureStream(platform::AnsiConsole* console = nullptr) : console_(console) {}
  std::size_t read(void*, std::size_t) override { return 0; }
  std::size_t write(const void* buf, std::size_t count) override {
    bytes.append(static_cast<const char*>(buf), count);
    // The DOS method draws through the console, so the bytes must reach it too if a test is to
    // read them back from the page cells.
    if (console_ != nullptr) console_->write(buf, count);
    return count;
  }
  std::string bytes;

 private:
  // Null means record only. The stream does not own the console, which must outlive it.
  platform::AnsiConsole* console_;
};

class ScreenTest : public testing::VirtualPcTest {
 protected:
  // Clearing right after the switch gives each test a blank page, the cursor at 0,0 and no
  // protected rows. Call it before capture_console, or the bytes of the set-up end up in the
  // record.
  void use(int method) {
    set_display(method);
    clear_screen(kToScreen);
  }
  // Standard output replaced by a recorder that still draws on the page.
  CaptureStream& capture_console() {
    auto tee = std::make_unique<CaptureStream>(&pc().console);
    // The reference is taken before the move, because standard_output owns the recorder
    // afterwards. It stays good only until standard_output is replaced.
    CaptureStream& ref = *tee;
    pc().standard_output = std::move(tee);
    return ref;
  }
  int cursor_row() {
    // The row and column fields are read only after where_cursor has brought them up to date, so
    // tests use these helpers rather than the fields.
    where_cursor();
    return screen.cursor_row;
  }
  int cursor_col() {
    where_cursor();
    return screen.cursor_col;
  }
};

// Each TEST_P body runs once per method, but the fixture does not select it: the body has to call
// use(GetParam()) itself before it draws.
class MethodTest : public ScreenTest, public ::testing::WithParamInterface<int> {};

INSTANTIATE_TEST_SUITE_P(AllMethods, MethodTest, ::testing::Values(kMethodDos, kMethodMda, kMethodCga),
                         [](const auto& test) {
                           // The suffix ends up in the test's name, so it must differ for each
                           // parameter. It compares plain numbers, so a renumbering of the method
                           // constants has to be followed here.
                           return std::string(test.param == 0 ? "Dos" : test.param == 1 ? "Mda" : "Cga");
                         });

TEST_F(ScreenTest, VlrdispChoosesTheStartupMethod) {
  struct Case {
    const char* value;
    int method;
    std::uint16_t segment;
  };
  // A recognised value sets both the method and the video segment. The DOS method writes to no
  // video memory, so its segment is 0.
  const Case cases[] = {{"cga", kMethodCga, 0xB800},
                        {"Mono", kMethodMda, 0xB000},
                        {"X", kMethodDos, 0},
                        {"", kMethodDos, 0},
                        {nullptr, kMethodDos, 0}};
  for (const Case& c : cases) {
    // Starts each case from fresh state, so the method found for the previous value cannot satisfy
    // the checks of this one.
    testing::reset_all();
    if (c.value != nullptr)
      setenv("VLRDISP", c.value, 1);
    else
      unsetenv("VLRDISP");
    // -1 names no method and leaves the choice to VLRDISP. The result has to agree in the startup
    // fields, the settings words and method_setting.
    set_display(-1);
    SCOPED_TRACE(c.value != nullptr ? c.value : "(unset)");
    EXPECT_EQ(screen.startup_method, c.method);
    EXPECT_EQ(screen.startup_segment, c.segment);
    EXPECT_EQ(settings.word(kWordScreenMethod), c.method);
    EXPECT_EQ(settings.method_setting, c.method);
    EXPECT_EQ(settings.word(kWordVideoSegment), c.segment);
  }
  // The environment belongs to the whole process and would carry over into later tests. The last
  // case already unsets the variable; this holds even if the table is reordered.
  unsetenv("VLRDISP");
}

TEST_F(ScreenTest, NumbersArePaddedToTheirWidth) {
  struct Case {
    bool is_long;
    long value;
    int width;
    const char* text;
  };
  // A positive width pads on the left and a negative one on the right, so 7 gives two blanks and 7
  // for 3, and 7 and two blanks for -3. The width is a minimum: 123456 in 4 keeps its six digits.
  // The long form ignores a negative width, so 5 in -3 is just 5.
  const Case cases[] = {{false, 7, 3, "  7"}, {false, 7, -3, "7  "},        {false, -12, 2, "-12"},
                        {false, 42, 0, "42"}, {true, 123456, 4, "123456"},  {true, 5, 3, "  5"},
                        {true, 5, -3, "5"},   {true, -70000, 8, "  -70000"}};
  for (const Case& c : cases) {
    CaptureStream out;
    screen.output = &out;
    int length =
        c.is_long ? put_long(c.value, c.width, kToOutput) : put_int(static_cast<int>(c.value), c.width, kToOutput);
    EXPECT_EQ(out.bytes, c.text) << c.value << " width " << c.width;
    // The length returned counts the sign and digits but not the padding: 7 in width 3 writes
    // three bytes and returns 1.
    EXPECT_EQ(length, static_cast<int>(std::to_string(c.value).size()));
  }
  // The recorder was a local of the loop body, so the pointer must not outlast it.
  screen.output = nullptr;
}

TEST_F(ScreenTest, SpacesAndLaidOutTextToTheOutputStream) {
  struct Case {
    int spaces;
    std::string text;  // written with put_text after the spaces
    std::string written;
  };
  const Case cases[] = {
      {0, "", ""},
      {-3, "AB", "AB"},
      {1, "x", " x"},
      {150, "", std::string(150, ' ')},                           // more blanks than one block
      {2, std::string("A\0B C", 5), std::string("  A\0B C", 7)},  // a zero byte written too
  };
  for (const Case& c : cases) {
    CaptureStream out;
    screen.output = &out;
    put_spaces(c.spaces, kToOutput);
    // The length is passed separately, so a zero byte counts as text. For the same reason the
    // table builds those strings with explicit sizes, 5 and 7.
    put_text(c.text.data(), static_cast<int>(c.text.size()), kToOutput);
    EXPECT_EQ(out.bytes, c.written) << c.spaces << " spaces";
  }
  screen.output = nullptr;
}

TEST_F(ScreenTest, PutIntOnScreenPadsWithBlankCells) {
  use(kMethodCga);
  gotoxy(0, 3);
  // The x's show whether padding is really written: blanks that merely moved the cursor would
  // leave them visible.
  put_str("xxxxxxxx", kToScreen);
  gotoxy(0, 3);
  put_int(7, 3, kToScreen);
  put_int(8, -3, kToScreen);
  // Widths 3 and -3 fill six cells, two blanks and 7, then 8 and two blanks, so the two x's in
  // columns 6 and 7 remain.
  EXPECT_EQ(row_trimmed(3), "  78  xx");
  EXPECT_EQ(cursor_col(), 6);
}

TEST_P(MethodTest, FieldsAreCutOrPaddedToTheirWidth) {
  use(GetParam());
  struct Case {
    int width;
    const char* text;
    const char* shown;
    int end_col;
  };
  // Width 5 cuts ABCDEFG to ABCDE and fills AB with three blanks. A width of zero or less writes
  // nothing and leaves the cursor in column 0.
  const Case cases[] = {{5, "ABCDEFG", "ABCDE", 5}, {5, "AB", "AB   ", 5}, {0, "AB", "", 0}, {-2, "AB", "", 0}};
  int row = 2;
  for (const Case& c : cases) {
    gotoxy(0, row);
    put_str("#########", kToScreen);
    gotoxy(0, row);
    put_field(c.width, c.text, kToScreen);
    // Nine marks were written first, so whatever the field does not cover must still be marks: AB
    // in width 5 leaves four of them.
    std::string expected = std::string(c.shown) + std::string(9 - std::string(c.shown).size(), '#');
    EXPECT_EQ(row_trimmed(row), expected) << "width " << c.width << " text " << c.text;
    EXPECT_EQ(cursor_col(), c.end_col);
    ++row;
  }
}

TEST_F(ScreenTest, HighlightFieldUsesTheHighlightAttribute) {
  use(kMethodCga);
  put_hilite_field(4, "ab");
  EXPECT_EQ(row_trimmed(0), "ab");
  EXPECT_EQ(attr_at(0, 0), screen.highlight_attr);
  EXPECT_EQ(attr_at(0, 1), screen.highlight_attr);
  // Only the text is highlighted. The two padding cells keep the normal attribute, though the
  // cursor still moves past them to column 4.
  EXPECT_EQ(attr_at(0, 2), screen.normal_attr);
  EXPECT_EQ(cursor_col(), 4);
}

TEST_P(MethodTest, GotoxyKeepsTheRowOnScreen) {
  use(GetParam());
  gotoxy(10, 30);
  // Row 30 is past the end of the page and becomes 24, the last row; the column is kept.
  EXPECT_EQ(cursor_row(), 24);
  EXPECT_EQ(cursor_col(), 10);
  put_char('Q', kToScreen);
  EXPECT_EQ(char_at(24, 10), 'Q');
}

// Rows marked with their letter in column 0: "a" on row 0 to "y" on row 24.
void mark_rows() {
  for (int row = 0; row < 25; ++row) {
    gotoxy(0, row);
    put_char(static_cast<std::uint8_t>('a' + row), kToScreen);
  }
}

TEST_F(ScreenTest, TextAtTheEndOfTheScreenScrollsTheUnprotectedRows) {
  use(kMethodCga);
  mark_rows();
  screen.protected_rows = 3;
  screen.menu_drawn = true;
  // Five of the ten characters fit in columns 75 to 79. The other five need a new row, which
  // forces one scroll of rows 3 to 24.
  gotoxy(75, 24);
  put_str("0123456789", kToScreen);
  EXPECT_EQ(char_at(2, 0), 'c');
  EXPECT_EQ(char_at(3, 0), 'e');  // row 4 moved up onto the first unprotected row
  EXPECT_EQ(char_at(22, 0), 'x');
  EXPECT_EQ(char_at(23, 0), 'y');
  EXPECT_EQ(row_text(23).substr(75), "01234");
  EXPECT_EQ(row_trimmed(24), "56789");
  EXPECT_EQ(cursor_row(), 24);
  EXPECT_EQ(cursor_col(), 5);
  // The scroll leaves the protected rows alone, yet the menu no longer counts as drawn.
  EXPECT_FALSE(screen.menu_drawn);
  EXPECT_EQ(page().cursor_cell(), 23 * 80 + 75);  // the cursor shown where the text starts
}

TEST_F(ScreenTest, AfterClearScreenAScrollMovesEveryRow) {
  use(kMethodMda);
  screen.protected_rows = 5;
  // The clear sets protected_rows back to 0, so the 5 set above no longer holds and the b of row 1
  // can move up to row 0.
  clear_screen(kToScreen);
  mark_rows();
  gotoxy(0, 24);
  new_line(kToScreen);
  EXPECT_EQ(char_at(0, 0), 'b');
  EXPECT_EQ(char_at(23, 0), 'y');
  EXPECT_EQ(row_trimmed(24), "");
  EXPECT_EQ(cursor_row(), 24);
  EXPECT_EQ(cursor_col(), 0);
}

TEST_F(ScreenTest, TextLongerThanTheRestOfTheScreenStaysOnThePage) {
  use(kMethodCga);
  mark_rows();
  gotoxy(70, 24);
  // From column 70 the 100 characters split into 10, 80 and 10, so the text needs two more rows
  // and the page scrolls twice. The y of row 24 ends on row 22, in front of the first ten.
  put_str(std::string(100, 'z').c_str(), kToScreen);
  EXPECT_EQ(row_text(22).substr(70), std::string(10, 'z'));
  EXPECT_EQ(row_text(23), std::string(80, 'z'));
  EXPECT_EQ(row_trimmed(24), std::string(10, 'z'));
  EXPECT_EQ(char_at(22, 0), 'y');  // two rows scrolled
  EXPECT_EQ(char_at(21, 0), 'x');
}

TEST_P(MethodTest, ClearScreenBlanksThePageAndResetsTheRowBookkeeping) {
  use(GetParam());
  mark_rows();
  screen.protected_rows = 4;
  screen.message_row = 7;
  screen.first_row_below_menu = 4;
  screen.menu_drawn = true;
  screen.output_below_menu = true;
  // A clear aimed at the output stream must leave the page alone, so the f of row 5 is still
  // there.
  clear_screen(kToOutput);
  EXPECT_EQ(char_at(5, 0), 'f');
  clear_screen(kToScreen);
  for (int row = 0; row < 25; ++row) EXPECT_EQ(row_trimmed(row), "") << row;
  // The last cell of the page shows that the clear reaches the end and writes attributes as well
  // as blanks.
  EXPECT_EQ(attr_at(24, 79), screen.normal_attr);
  EXPECT_EQ(screen.cursor_offset, 0);
  EXPECT_EQ(screen.protected_rows, 0);
  EXPECT_EQ(screen.message_row, 0);
  EXPECT_EQ(screen.first_row_below_menu, 0);
  EXPECT_FALSE(screen.menu_drawn);
  EXPECT_FALSE(screen.output_below_menu);
}

TEST_P(MethodTest, ClearToEndOfLineAndClearRowsKeepTheRest) {
  use(GetParam());
  mark_rows();
  for (int row = 0; row < 25; ++row) {
    // Starting in column 1 keeps the row's letter, so row 1 reads b123456. Clearing from column 3
    // then leaves b12.
    gotoxy(1, row);
    put_str("123456", kToScreen);
  }
  gotoxy(3, 1);
  clear_to_eol(kToScreen);
  EXPECT_EQ(row_trimmed(1), "b12");
  // The last row asked for lies beyond the page: rows 10 to 24 are blanked, row 9 is untouched and
  // the cursor goes to the start of row 10.
  clear_rows(10, 30);
  EXPECT_EQ(row_trimmed(9), "j123456");
  EXPECT_EQ(row_trimmed(10), "");
  EXPECT_EQ(row_trimmed(24), "");
  EXPECT_EQ(cursor_row(), 10);
  EXPECT_EQ(cursor_col(), 0);
}

TEST_F(ScreenTest, PaintBarColoursOnlyAttributes) {
  use(kMethodCga);
  put_str("menu items", kToScreen);
  gotoxy(2, 0);
  // A width of 0 still paints one cell, the one under the cursor in column 2.
  paint_bar(0);
  EXPECT_EQ(attr_at(0, 1), screen.normal_attr);
  EXPECT_EQ(attr_at(0, 2), screen.bar_attr);
  EXPECT_EQ(attr_at(0, 3), screen.normal_attr);
  gotoxy(5, 0);
  // Three cells from column 5 are columns 5 to 7, so column 8 stays normal. The text and the
  // cursor do not change.
  paint_bar(3);
  EXPECT_EQ(attr_at(0, 7), screen.bar_attr);
  EXPECT_EQ(attr_at(0, 8), screen.normal_attr);
  EXPECT_EQ(row_trimmed(0), "menu items");
  EXPECT_EQ(cursor_col(), 5);
}

TEST_F(ScreenTest, PaintBarDoesNothingThroughDos) {
  use(kMethodDos);
  put_str("menu", kToScreen);
  gotoxy(0, 0);
  paint_bar(4);
  EXPECT_EQ(attr_at(0, 0), screen.normal_attr);
}

TEST_P(MethodTest, BlankAheadLeavesTheCursorWhereItWas) {
  use(GetParam());
  gotoxy(10, 5);
  put_str("HELLO", kToScreen);
  gotoxy(10, 5);
  show_cursor();
  blank_ahead(3, kToScreen);
  // A negative count blanks nothing, so only H, E and L are gone from HELLO.
  blank_ahead(-2, kToScreen);
  EXPECT_EQ(row_text(5).substr(10, 5), "   LO");
  EXPECT_EQ(cursor_row(), 5);
  EXPECT_EQ(cursor_col(), 10);
  EXPECT_EQ(page().cursor_cell(), 5 * 80 + 10);
}

TEST_F(ScreenTest, BlankAheadThroughDosRepositionsTheConsoleCursor) {
  use(kMethodDos);
  gotoxy(10, 5);
  CaptureStream& out = capture_console();
  blank_ahead(3, kToScreen);
  // After the three blanks the cursor is sent back. The escape sequence counts from 1, so row 5,
  // column 10 becomes 6;11.
  EXPECT_EQ(out.bytes, "   \x1b[6;11H");
}

TEST_P(MethodTest, FormFeedAndTabHighlightOneLetter) {
  use(GetParam());
  gotoxy(0, 4);
  // A form feed turns the highlight on and a tab turns it off. Neither takes a cell, so the text
  // fills four columns and the cursor stops at 4.
  put_str("\fF\tile", kToScreen);
  EXPECT_EQ(row_trimmed(4), "File");
  EXPECT_EQ(attr_at(4, 0), 0x0F);
  EXPECT_EQ(attr_at(4, 1), 0x07);
  EXPECT_EQ(attr_at(4, 3), 0x07);
  EXPECT_EQ(cursor_col(), 4);
}

TEST_P(MethodTest, PutHiliteAndNewLine) {
  use(GetParam());
  // The highlight lasts across the newline, so the d on row 1 has it, while the e written next by
  // put_str is back to normal.
  put_hilite("ab\ncd");
  put_str("e", kToScreen);
  EXPECT_EQ(row_trimmed(0), "ab");
  EXPECT_EQ(row_trimmed(1), "cde");
  EXPECT_EQ(attr_at(1, 1), 0x0F);
  EXPECT_EQ(attr_at(1, 2), 0x07);
}

TEST_P(MethodTest, NegativeSpacesMoveTheCursorBack) {
  use(GetParam());
  put_str("abcdef", kToScreen);
  // Three back from column 6 is column 3, so X replaces d. The two blanks then take columns 4 and
  // 5, and Y lands in column 6.
  put_spaces(-3, kToScreen);
  put_char('X', kToScreen);
  put_spaces(2, kToScreen);
  EXPECT_EQ(row_trimmed(0), "abcX");
  put_char('Y', kToScreen);
  EXPECT_EQ(row_trimmed(0), "abcX  Y");
  // Goes back to column 0 without erasing, so Z replaces only the first letter.
  line_start();
  put_char('Z', kToScreen);
  EXPECT_EQ(row_trimmed(0), "ZbcX  Y");
}

TEST_F(ScreenTest, DosColourSequenceOfEachRole) {
  use(kMethodDos);
  // The border colour closes the sequence of every role as 50 plus its number, here 52. Text
  // colours are 30 and 40 plus theirs, so 6 on 1 gives 36;41. Style 0 gives 0;0, style 2 gives 5;5
  // and style 3 gives 1;5.
  settings.colour_style[kRoleBorder] = 0;
  settings.colour_fg[kRoleBorder] = 2;
  settings.colour_style[kRoleHighlight] = 3;
  settings.colour_fg[kRoleHighlight] = 6;
  settings.colour_bg[kRoleHighlight] = 1;
  settings.colour_style[kRoleStatus] = 2;
  CaptureStream& out = capture_console();
  set_role(kRoleNormal);
  EXPECT_EQ(out.bytes, "\x1b[0;0;0;37;40;52m");
  out.bytes.clear();
  set_role(kRoleHighlight);
  EXPECT_EQ(out.bytes, "\x1b[0;1;5;36;41;52m");
  EXPECT_EQ(screen.current_role, kRoleHighlight);
  out.bytes.clear();
  set_role(kRoleStatus);
  EXPECT_EQ(out.bytes, "\x1b[0;5;5;30;47;52m");
}

TEST_F(ScreenTest, DosMethodAnnouncesTheColourMode) {
  settings.flag(kFlagUseColor) = 1;
  CaptureStream& out = capture_console();
  // Called directly rather than through use, whose clear would add its own bytes to the record.
  set_display(kMethodDos);
  EXPECT_EQ(out.bytes, "\x1b[=3h\x1b[0;0;0;37;40;50m");
  out.bytes.clear();
  settings.flag(kFlagUseColor) = 0;
  apply_colours(ColourApply::with_mode_escape);
  // This form sends nothing, so the record holds only the mode escape of the call before it.
  apply_colours(ColourApply::attributes_only);
  EXPECT_EQ(out.bytes, "\x1b[=2h");
}

TEST_F(ScreenTest, RoleAttributesFromTheColourTable) {
  apply_colours(ColourApply::attributes_only);
  EXPECT_EQ(screen.normal_attr, 0x07);
  EXPECT_EQ(screen.highlight_attr, 0x0F);
  EXPECT_EQ(screen.status_attr, 0x70);
  EXPECT_EQ(screen.bar_attr, 0x50);
  // The attribute is the high byte and the character the low one: 07 over 20, a blank in the
  // normal colours.
  EXPECT_EQ(screen.blank_cell, 0x0720);
  struct Case {
    std::uint16_t style, fg, bg;
    std::uint8_t attr;
  };
  // Colours are numbered in ANSI order, with red and blue swapped against the adapter's. Style 2,
  // colours 1 on 4, becomes blink 80, background 10 and foreground 04, together 94. Style 3 adds
  // brightness too: 6 on 3 gives EB. Colours out of range fall back to 7 on 0, and style 7 acts
  // like 3.
  const Case cases[] = {{0, 7, 0, 0x07}, {1, 7, 0, 0x0F},      {2, 1, 4, 0x94}, {3, 6, 3, 0xEB},
                        {0, 2, 2, 0x22}, {0, 0xFFFF, 8, 0x07}, {7, 7, 0, 0x8F}};
  for (const Case& c : cases) {
    settings.colour_style[kRoleStatus] = c.style;
    settings.colour_fg[kRoleStatus] = c.fg;
    settings.colour_bg[kRoleStatus] = c.bg;
    EXPECT_EQ(role_attribute(kRoleStatus), c.attr) << c.style << " " << c.fg << " " << c.bg;
  }
}

TEST_F(ScreenTest, SetRoleChangesThePlainTextAttributeInDirectMethods) {
  use(kMethodMda);
  set_role(kRoleStatus);
  put_char('s', kToScreen);
  set_role(kRoleBorder);  // no attribute of its own: the status attribute stays
  put_char('b', kToScreen);
  EXPECT_EQ(attr_at(0, 0), 0x70);
  EXPECT_EQ(attr_at(0, 1), 0x70);
  EXPECT_EQ(screen.current_role, kRoleBorder);
}

TEST_F(ScreenTest, CgaRegistersFollowTheColourSettings) {
  settings.colour_fg[kRoleBorder] = 4;  // blue border
  settings.flag(kFlagUseColor) = 1;
  set_display(kMethodCga);
  EXPECT_EQ(page().cga_mode(), 0x29);
  // The low digit is the border: ANSI blue, 4, is 1 on the adapter.
  EXPECT_EQ(page().cga_colour(), 0x31);
  settings.flag(kFlagUseColor) = 0;
  apply_colours(ColourApply::attributes_only);
  // With colour off, bit 04 is added to the mode, 29 becoming 2D. The mode kept in cga_video_on
  // has to change with it.
  EXPECT_EQ(page().cga_mode(), 0x2D);
  EXPECT_EQ(screen.cga_video_on, 0x2D);
}

TEST_F(ScreenTest, SnowSuppressionWritesEverythingAndTurnsTheDisplayBackOn) {
  settings.flag(kFlagSuppressSnow) = 1;
  settings.flag(kFlagUseColor) = 1;
  use(kMethodCga);
  mark_rows();
  gotoxy(0, 24);
  // The line end on row 24 scrolls the page, so the text moves to row 23 and the c of row 2 to row
  // 1.
  put_line("last", kToScreen);
  gotoxy(0, 0);
  paint_bar(2);
  blank_ahead(1, kToScreen);
  // The blank replaces the b that had scrolled into row 0. Column 1 still has the bar painted
  // before it.
  EXPECT_EQ(char_at(0, 0), ' ');
  EXPECT_EQ(attr_at(0, 1), screen.bar_attr);
  EXPECT_EQ(char_at(1, 0), 'c');
  EXPECT_EQ(row_trimmed(23), "last");
  EXPECT_EQ(page().cga_mode(), 0x29);
}

TEST_F(ScreenTest, HardwareCursorFollowsTheProgramCursor) {
  use(kMethodMda);
  gotoxy(7, 3);
  show_cursor();
  EXPECT_EQ(page().cursor_cell(), 3 * 80 + 7);
  EXPECT_TRUE(page().monochrome());
  use(kMethodCga);
  gotoxy(1, 2);
  show_cursor();
  EXPECT_EQ(page().cursor_cell(), 2 * 80 + 1);
}

TEST_P(MethodTest, FlagZeroSendsTextToTheOutputStream) {
  use(GetParam());
  CaptureStream out;
  screen.output = &out;
  put_str("a\fb\tc", kToOutput);
  put_char('d', kToOutput);
  put_field(3, "e", kToOutput);
  put_spaces(-2, kToOutput);
  new_line(kToOutput);
  put_line("f", kToOutput);
  put_strs(kToOutput, {"g", "h"});
  gotoxy(5, 5, kToOutput);
  clear_screen(kToOutput);
  clear_to_eol(kToOutput);
  blank_ahead(4, kToOutput);
  // Form feed and tab go out as plain bytes here, and e is padded to three. The negative spaces
  // and the last four calls, which place the cursor or clear, add nothing.
  EXPECT_EQ(out.bytes, std::string("a\fb\tcde  \nf\ngh"));
  EXPECT_EQ(screen.cursor_offset, 0);
  EXPECT_EQ(row_trimmed(0), "");
  screen.output = nullptr;
}

TEST_F(ScreenTest, FlagZeroWithoutAReportStreamGoesToStandardOutput) {
  // No report stream is set in screen.output, so the text falls through to standard output.
  CaptureStream& out = capture_console();
  put_str("report", kToOutput);
  EXPECT_EQ(out.bytes, "report");
}

TEST_F(ScreenTest, AlarmRingsUnlessSwitchedOff) {
  use(kMethodCga);
  alarm();
  EXPECT_EQ(pc().console.bells(), 1);
  settings.flag(kFlagAlarmOff) = 1;
  alarm();
  EXPECT_EQ(pc().console.bells(), 1);
}

TEST_F(ScreenTest, RawModeSetsAndRestoresTheConsoleState) {
  std::uint16_t before = 0;
  std::uint16_t now = 0;
  ASSERT_TRUE(platform::ioctl_get_info(1, before));
  // Clears the raw bit, 20, so that the test starts from a known state and can see the bit being
  // set.
  before = static_cast<std::uint16_t>(before & ~0x20);
  ASSERT_TRUE(platform::ioctl_set_info(1, before));
  raw_mode(RawMode::restore);  // nothing saved yet: nothing to restore
  EXPECT_FALSE(screen.raw_saved);
  settings.flag(kFlagRawMode) = 0;
  raw_mode(RawMode::set);
  ASSERT_TRUE(platform::ioctl_get_info(1, now));
  EXPECT_EQ(now, before);
  settings.flag(kFlagRawMode) = 1;
  // With the flag at 0 the same call left the device as it was; now it sets the raw bit, and the
  // restore below has to bring back the earlier value.
  raw_mode(RawMode::set);
  ASSERT_TRUE(platform::ioctl_get_info(1, now));
  EXPECT_EQ(now & 0x20, 0x20);
  raw_mode(RawMode::restore);
  ASSERT_TRUE(platform::ioctl_get_info(1, now));
  EXPECT_EQ(now, before);
}

TEST_F(ScreenTest, FormatMessageStaysInsideTheBuffer) {
  std::string big(600, 'x');
  char* text = format_message("%s!", big.c_str());
  EXPECT_EQ(text, screen.message_buffer);
  // The text is cut to leave room for the closing zero, so the exclamation mark is lost. The
  // result lives in the shared buffer, and the next call overwrites it.
  EXPECT_EQ(std::string(text), std::string(kMessageBufferSize - 1, 'x'));
  EXPECT_STREQ(format_message("%d files", 12), "12 files");
}

TEST_F(ScreenTest, NumbersDoNotOverwriteTheMessageBuffer) {
  use(kMethodCga);
  format_message("keep me");
  // Numbers have to be formatted somewhere other than message_buffer, so that a message prepared
  // earlier survives.
  put_long(99, 0, kToScreen);
  EXPECT_STREQ(screen.message_buffer, "keep me");
}

}  // namespace
}  // namespace vlr
