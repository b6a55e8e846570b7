// The renderer: what it sends to the terminal for a page, frame by frame.
#include <gtest/gtest.h>
#include <vterm.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/internal/renderer.h"
#include "platform/page.h"

namespace vlr::platform {
namespace {

struct CountingSink : OutputSink {
  std::string last;  // the last write
  std::string all;
  int writes = 0;
  void write(const char* data, std::size_t count) override {
    last.assign(data, count);
    all += last;
    ++writes;
  }
};

// A full frame's clearing: in the terminal's own colours, or (where most
// of the page is blanks of one attribute) in those blanks' colours.
constexpr const char* kClear = "\x1b[0m\x1b[H\x1b[2J";
constexpr const char* kClearInNormal = "\x1b[0;37;40m\x1b[H\x1b[2J";

int count_of(const std::string& haystack, const std::string& needle) {
  int n = 0;
  for (auto p = haystack.find(needle); p != std::string::npos; p = haystack.find(needle, p + 1)) ++n;
  return n;
}

void put_text(TextPage& page, int row, int col, const std::string& text, std::uint8_t attr = 0x07) {
  for (std::size_t i = 0; i < text.size(); ++i)
    page.set_cell(row, col + static_cast<int>(i), Cell{static_cast<std::uint8_t>(text[i]), attr});
}

class RendererTest : public ::testing::Test {
 protected:
  TextPage page;
  CountingSink sink;
  Renderer renderer{sink, Renderer::Mode::terminal};
};

TEST_F(RendererTest, FirstFrameClearsAndDrawsEverythingInOneWrite) {
  put_text(page, 0, 0, "Hello");
  put_text(page, 24, 75, "\xC9\xCD\xBB");  // box drawing, CP437
  renderer.render(page);
  ASSERT_EQ(sink.writes, 1);
  // The blanks are left to the clearing.
  EXPECT_EQ(sink.last.rfind(std::string(kClearInNormal) + "Hello\x1b[25;76H\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97", 0),
            0u);
  // One attribute on the whole page: one SGR.
  EXPECT_EQ(count_of(sink.last, "\x1b[0;"), 1);
}

TEST_F(RendererTest, UnchangedPageWritesNothing) {
  renderer.render(page);
  renderer.render(page);
  put_text(page, 3, 3, " ");  // touched, but the same cell
  renderer.render(page);
  EXPECT_EQ(sink.writes, 1);
}

TEST_F(RendererTest, OneChangedCellIsOneSmallWrite) {
  renderer.render(page);
  page.set_cell(2, 4, Cell{'x', 0x07});
  renderer.render(page);
  ASSERT_EQ(sink.writes, 2);
  // Position, glyph (attribute as before: no SGR), cursor back home.
  EXPECT_EQ(sink.last, "\x1b[3;5Hx\x1b[1;1H");
}

TEST_F(RendererTest, SgrOnlyWhereTheAttributeChanges) {
  renderer.render(page);
  put_text(page, 5, 0, "ab", 0x1E);
  put_text(page, 5, 2, "cd", 0x07);
  renderer.render(page);
  // Only what changes; a reset where an attribute goes off.
  EXPECT_EQ(sink.last, "\x1b[6;1H\x1b[1;93;44mab\x1b[0;37;40mcd\x1b[1;1H");
}

TEST_F(RendererTest, CursorFollowsTheRegistersAndHidesOffThePage) {
  renderer.render(page);
  page.set_cursor_cell(85);
  renderer.render(page);
  EXPECT_EQ(sink.last, "\x1b[2;6H");
  page.set_cursor_cell(2000);
  renderer.render(page);
  EXPECT_EQ(sink.last, "\x1b[?25l");
  page.set_cursor_cell(0);
  renderer.render(page);
  EXPECT_EQ(sink.last, "\x1b[1;1H\x1b[?25h");
}

struct StyleCase {
  std::uint8_t attr;
  const char* sgr;  // followed by the glyph drawn
  char glyph;
};

// What a full frame starts with, after its clearing in the terminal's own
// colours, when every cell holds 'X' in `attr`.
std::string first_cell(std::uint8_t attr, bool mono, std::uint8_t mode = 0x29, const TerminalKind& kind = {}) {
  TextPage page;
  page.set_monochrome(mono);
  page.out(0x3D8, mode);
  for (int r = 0; r < TextPage::kRows; ++r)
    for (int c = 0; c < TextPage::kCols; ++c) page.set_cell(r, c, Cell{'X', attr});
  CountingSink sink;
  Renderer renderer(sink, Renderer::Mode::terminal);
  renderer.set_terminal(kind, GlyphTable());
  renderer.render(page);
  return sink.last.substr(std::string(kClear).size());
}

TEST(RendererStyles, CgaColoursWithIntensityAndBlink) {
  const StyleCase cases[] = {
      {0x07, "\x1b[37;40m", 'X'}, {0x1E, "\x1b[1;93;44m", 'X'},   {0x4F, "\x1b[1;97;41m", 'X'},
      {0x70, "\x1b[30;47m", 'X'}, {0x8A, "\x1b[1;5;92;40m", 'X'}, {0x03, "\x1b[36;40m", 'X'},
      {0x66, "\x1b[33;43m", 'X'}, {0x00, "\x1b[30;40m", 'X'},
  };
  for (const StyleCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.attr));
    EXPECT_EQ(first_cell(c.attr, false).rfind(std::string(c.sgr) + c.glyph, 0), 0u);
  }
}

TEST(RendererStyles, BlinkBitBrightensTheBackgroundWhenTheModeRegisterSaysSo) {
  EXPECT_EQ(first_cell(0x8A, false, 0x09).rfind("\x1b[1;92;100mX", 0), 0u);
  EXPECT_EQ(first_cell(0x9A, false, 0x09).rfind("\x1b[1;92;104mX", 0), 0u);
}

TEST(RendererStyles, MonochromeRules) {
  const StyleCase cases[] = {
      {0x07, "", 'X'},          {0x00, "", ' '},        {0x08, "", ' '},          {0x80, "", ' '},
      {0x88, "", ' '},          {0x70, "\x1b[7m", 'X'}, {0xF0, "\x1b[5;7m", 'X'}, {0x01, "\x1b[4m", 'X'},
      {0x09, "\x1b[1;4m", 'X'}, {0x0F, "\x1b[1m", 'X'}, {0x87, "\x1b[5m", 'X'},   {0x02, "", 'X'},
      {0x71, "", 'X'},          {0x11, "", 'X'},
  };
  for (const StyleCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.attr));
    EXPECT_EQ(first_cell(c.attr, true).rfind(std::string(c.sgr) + c.glyph, 0), 0u);
  }
}

TEST(RendererStyles, WithoutColoursAColourPageIsShownInAttributes) {
  const TerminalKind dec = terminal_kind("vt100");
  const StyleCase cases[] = {
      {0x07, "", 'X'},        {0x1E, "\x1b[1;7m", 'X'}, {0x5F, "\x1b[1;7m", 'X'},
      {0x70, "\x1b[7m", 'X'}, {0x8F, "\x1b[1;5m", 'X'}, {0x02, "", 'X'},
  };
  for (const StyleCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.attr));
    EXPECT_EQ(first_cell(c.attr, false, 0x29, dec).rfind(std::string(c.sgr) + c.glyph, 0), 0u);
  }
}

TEST(RendererGlyphs, AsciiTerminalGetsLookAlikesAndNoPrivateModes) {
  TextPage page;
  put_text(page, 0, 0, "\xC9\xCD\xBB \xB3\x82t\x82\xB3 \xC8\xCD\xBC");  // a box around "été"
  page.set_cursor_cell(2000);                                           // off the page
  CountingSink sink;
  Renderer renderer(sink, Renderer::Mode::terminal);
  const TerminalKind dec = terminal_kind("vt100");
  renderer.set_terminal(dec, GlyphTable::for_terminal("UTF-8", dec.ascii_only));
  renderer.render(page);
  EXPECT_NE(sink.last.find("+=+ |ete| +=+"), std::string::npos) << sink.last;
  for (unsigned char c : sink.last) EXPECT_LT(c, 0x80);
  EXPECT_EQ(sink.last.find("\x1b[?"), std::string::npos);
}

TEST_F(RendererTest, SwitchingAdapterRedrawsEverything) {
  renderer.render(page);
  page.set_monochrome(true);
  renderer.render(page);
  EXPECT_EQ(sink.last.rfind(kClear, 0), 0u);
}

TEST_F(RendererTest, ASmallTerminalShowsTheNoteUntilItGrows) {
  for (int c = 0; c < TextPage::kCols; ++c) {
    page.set_cell(0, c, Cell{'A', 0x07});
    page.set_cell(24, c, Cell{'B', 0x07});
  }
  renderer.render(page);
  renderer.resize(30, 100);  // larger: the whole page again, at the top left
  renderer.render(page);
  ASSERT_EQ(sink.writes, 2);
  EXPECT_EQ(sink.last.rfind(kClear, 0), 0u);
  EXPECT_EQ(count_of(sink.last, "A"), 80);
  EXPECT_EQ(count_of(sink.last, "B"), 80);

  renderer.resize(20, 60);
  renderer.render(page);  // the page did not change: still a new frame
  ASSERT_EQ(sink.writes, 3);
  EXPECT_EQ(sink.last.rfind(kClear, 0), 0u);
  EXPECT_NE(sink.last.find("This window is 60 x 20."), std::string::npos);
  EXPECT_NE(sink.last.find("please make the window larger."), std::string::npos);
  EXPECT_EQ(count_of(sink.last, "A"), 1);  // the "at least" of the note, nothing of the page
  page.set_cell(0, 0, Cell{'C', 0x07});
  renderer.render(page);  // the note stays
  EXPECT_EQ(sink.writes, 3);

  renderer.resize(25, 80);
  renderer.render(page);
  ASSERT_EQ(sink.writes, 4);
  EXPECT_EQ(sink.last.rfind(kClearInNormal, 0), 0u);
  EXPECT_EQ(count_of(sink.last, "B"), 80);
  EXPECT_EQ(sink.last.find("window"), std::string::npos);
}

TEST(SizeNote, WrapsAtTheWidthAndKeepsToTheRows) {
  struct Case {
    int rows, cols;
    const char* note;
  } cases[] = {
      {20, 60, "This window is 60 x 20. VOLARIUM needs at least 80 x 25:\nplease make the window larger.\n"},
      {24, 80, "This window is 80 x 24. VOLARIUM needs at least 80 x 25: please make the window\nlarger.\n"},
      {2, 16, "This window is\n16 x 2. VOLARIUM\n"},
      {3, 5, "This\nwindo\nis 5\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(size_note(c.rows, c.cols), c.note) << c.rows << " x " << c.cols;
}

TEST_F(RendererTest, InvalidateForcesAFullFrame) {
  renderer.render(page);
  renderer.invalidate();
  renderer.render(page);
  EXPECT_EQ(sink.writes, 2);
  EXPECT_EQ(sink.last.rfind(kClearInNormal, 0), 0u);
}

TEST_F(RendererTest, BlankRunsAreErasedAndShortGapsWrittenAgain) {
  renderer.render(page);
  put_text(page, 3, 0, "ab" + std::string(20, ' ') + "cd", 0x17);  // blanks on blue inside the row
  put_text(page, 3, 24, std::string(56, ' '), 0x17);               // and to its end
  renderer.render(page);
  EXPECT_EQ(sink.last, "\x1b[4;1H\x1b[44mab\x1b[20X\x1b[20Ccd\x1b[K\x1b[1;1H");
  put_text(page, 3, 0, "xb", 0x17);
  put_text(page, 3, 3, "y", 0x17);
  renderer.render(page);  // the unchanged "b " is written again: shorter than a move
  EXPECT_EQ(sink.last, "\x1b[4;1Hxb y\x1b[1;1H");
}

// Every cell as the terminal (libvterm) shows it: characters and pen.
std::vector<std::string> terminal_cells(const std::string& bytes) {
  VTerm* vt = vterm_new(TextPage::kRows, TextPage::kCols);
  vterm_set_utf8(vt, 1);
  VTermScreen* screen = vterm_obtain_screen(vt);
  vterm_screen_reset(screen, 1);
  vterm_input_write(vt, bytes.data(), bytes.size());
  std::vector<std::string> cells;
  for (int r = 0; r < TextPage::kRows; ++r)
    for (int c = 0; c < TextPage::kCols; ++c) {
      VTermScreenCell cell;
      vterm_screen_get_cell(screen, VTermPos{r, c}, &cell);
      std::string text = std::to_string(cell.chars[0] == 0 ? ' ' : cell.chars[0]);
      text += cell.attrs.bold ? "b" : "-";
      text += cell.attrs.underline ? "u" : "-";
      text += cell.attrs.blink ? "k" : "-";
      text += cell.attrs.reverse ? "r" : "-";
      for (const VTermColor* colour : {&cell.fg, &cell.bg}) {
        if (VTERM_COLOR_IS_DEFAULT_FG(colour) || VTERM_COLOR_IS_DEFAULT_BG(colour))
          text += ":default";
        else if (VTERM_COLOR_IS_INDEXED(colour))
          text += ":" + std::to_string(colour->indexed.idx);
        else
          text += ":rgb";
      }
      cells.push_back(text);
    }
  vterm_free(vt);
  return cells;
}

// The page written the plainest way: each cell on its own, placed, its
// attribute set from a reset as a frame of that attribute alone sets it,
// then its glyph (a blank where that frame shows the attribute hidden).
std::string cell_by_cell_frame(const TextPage& page) {
  std::map<std::uint8_t, std::string> frames_alone;
  std::string out = kClear;
  for (int r = 0; r < TextPage::kRows; ++r)
    for (int c = 0; c < TextPage::kCols; ++c) {
      const Cell cell = page.cell(r, c);
      auto [known, added] = frames_alone.try_emplace(cell.attr);
      if (added) known->second = first_cell(cell.attr, page.monochrome(), page.cga_mode()).substr(0, 64);
      const std::string& alone = known->second;
      const std::size_t glyph = alone.find_first_of("X ");
      out += "\x1b[" + std::to_string(r + 1) + ";" + std::to_string(c + 1) + "H\x1b[0m" + alone.substr(0, glyph);
      out += alone[glyph] == ' ' ? std::string(" ") : std::string(GlyphTable()[cell.ch]);
    }
  return out;
}

// Random pages of runs of blanks and text in a few attributes (normal,
// blue, bold yellow on blue, reverse, blinking), on the colour and on the
// monochrome adapter: the terminal shows the cells that writing each cell
// on its own shows, after a full frame, after a frame that changes the
// previous page into it, and after frames that change one cell at a time.
TEST(RendererOnATerminal, ErasingAndSkippingShowTheSameCells) {
  std::mt19937 random(7);
  const std::uint8_t attrs[] = {0x07, 0x17, 0x1E, 0x70, 0x87, 0x0F};
  const std::uint8_t chars[] = {' ', ' ', ' ', 'a', 0xCD, 0};
  auto random_page = [&](TextPage& page, bool mono) {
    page.set_monochrome(mono);
    for (int cell = 0; cell < TextPage::kRows * TextPage::kCols;) {
      const Cell c{chars[random() % 6], attrs[random() % 6]};
      for (int n = static_cast<int>(random() % 30); n >= 0 && cell < TextPage::kRows * TextPage::kCols; --n, ++cell)
        page.set_cell(cell / TextPage::kCols, cell % TextPage::kCols, c);
    }
  };
  auto copy = [](TextPage& to, const TextPage& from) {
    to.set_monochrome(from.monochrome());
    for (int r = 0; r < TextPage::kRows; ++r)
      for (int c = 0; c < TextPage::kCols; ++c) to.set_cell(r, c, from.cell(r, c));
  };
  for (int round = 0; round < 20; ++round) {
    const bool mono = round % 4 == 3;
    TextPage before, after;
    random_page(before, mono);
    random_page(after, mono);
    CountingSink full, changed, cell_by_cell;
    Renderer(full, Renderer::Mode::terminal).render(after);
    Renderer incremental(changed, Renderer::Mode::terminal);
    TextPage shown_page;
    copy(shown_page, before);
    incremental.render(shown_page);
    copy(shown_page, after);
    incremental.render(shown_page);
    Renderer one_at_a_time(cell_by_cell, Renderer::Mode::terminal);
    TextPage growing;
    copy(growing, before);
    one_at_a_time.render(growing);
    for (int r = 0; r < TextPage::kRows; ++r)
      for (int c = 0; c < TextPage::kCols; ++c) {
        growing.set_cell(r, c, after.cell(r, c));
        one_at_a_time.render(growing);
      }
    SCOPED_TRACE(round);
    const std::vector<std::string> shown = terminal_cells(cell_by_cell_frame(after));
    EXPECT_EQ(shown, terminal_cells(full.all));
    EXPECT_EQ(shown, terminal_cells(changed.all));
    EXPECT_EQ(shown, terminal_cells(cell_by_cell.all));
  }
}

class PlainRendererTest : public ::testing::Test {
 protected:
  TextPage page;
  CountingSink sink;
  Renderer renderer{sink, Renderer::Mode::plain};
};

TEST_F(PlainRendererTest, WritesChangedRowsAsTrimmedLines) {
  put_text(page, 0, 0, "Hello   ");
  put_text(page, 2, 4, "W\x94rld", 0x70);  // o umlaut
  renderer.render(page);
  EXPECT_EQ(sink.all, "Hello\n    W\xC3\xB6rld\n");
  renderer.render(page);
  EXPECT_EQ(sink.writes, 1);
  put_text(page, 2, 4, "Wor  ");
  put_text(page, 0, 0, "Hello", 0x1F);  // attributes alone are not shown
  renderer.render(page);
  EXPECT_EQ(sink.last, "    Wor\n");
  page.clear();
  renderer.render(page);
  EXPECT_EQ(sink.last, "\n\n");
}

TEST(PageAsText, RowsUpToTheLastNonBlankOne) {
  TextPage page;
  EXPECT_EQ(page_as_text(page), "");
  put_text(page, 0, 0, "one");
  put_text(page, 2, 1, "\xB3two");
  EXPECT_EQ(page_as_text(page), "one\n\n \xE2\x94\x82two\n");
}

}  // namespace
}  // namespace vlr::platform
