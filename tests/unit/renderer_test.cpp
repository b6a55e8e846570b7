// The renderer: what it sends to the terminal for a page, frame by frame.
#include <gtest/gtest.h>

#include <string>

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

constexpr const char* kClear = "\x1b[0m\x1b[H\x1b[2J";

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
  EXPECT_EQ(sink.last.rfind(kClear, 0), 0u);
  EXPECT_NE(sink.last.find("Hello"), std::string::npos);
  EXPECT_NE(sink.last.find("\x1b[25;1H" + std::string(75, ' ') + "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97"),
            std::string::npos);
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
  EXPECT_EQ(sink.last, "\x1b[6;1H\x1b[0;1;93;44mab\x1b[0;37;40mcd\x1b[1;1H");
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

// What a full frame starts with when cell (0,0) holds 'X' in `attr`.
std::string first_cell(std::uint8_t attr, bool mono, std::uint8_t mode = 0x29, const TerminalKind& kind = {}) {
  TextPage page;
  page.set_monochrome(mono);
  page.out(0x3D8, mode);
  page.set_cell(0, 0, Cell{'X', attr});
  CountingSink sink;
  Renderer renderer(sink, Renderer::Mode::terminal);
  renderer.set_terminal(kind, GlyphTable());
  renderer.render(page);
  return sink.last.substr(std::string(kClear).size());
}

TEST(RendererStyles, CgaColoursWithIntensityAndBlink) {
  const StyleCase cases[] = {
      {0x07, "\x1b[0;37;40m", 'X'}, {0x1E, "\x1b[0;1;93;44m", 'X'},   {0x4F, "\x1b[0;1;97;41m", 'X'},
      {0x70, "\x1b[0;30;47m", 'X'}, {0x8A, "\x1b[0;1;5;92;40m", 'X'}, {0x03, "\x1b[0;36;40m", 'X'},
      {0x66, "\x1b[0;33;43m", 'X'}, {0x00, "\x1b[0;30;40m", 'X'},
  };
  for (const StyleCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.attr));
    EXPECT_EQ(first_cell(c.attr, false).rfind(std::string(c.sgr) + c.glyph, 0), 0u);
  }
}

TEST(RendererStyles, BlinkBitBrightensTheBackgroundWhenTheModeRegisterSaysSo) {
  EXPECT_EQ(first_cell(0x8A, false, 0x09).rfind("\x1b[0;1;92;100mX", 0), 0u);
  EXPECT_EQ(first_cell(0x9A, false, 0x09).rfind("\x1b[0;1;92;104mX", 0), 0u);
}

TEST(RendererStyles, MonochromeRules) {
  const StyleCase cases[] = {
      {0x07, "\x1b[0m", 'X'},     {0x00, "\x1b[0m", ' '},   {0x08, "\x1b[0m", ' '},     {0x80, "\x1b[0m", ' '},
      {0x88, "\x1b[0m", ' '},     {0x70, "\x1b[0;7m", 'X'}, {0xF0, "\x1b[0;5;7m", 'X'}, {0x01, "\x1b[0;4m", 'X'},
      {0x09, "\x1b[0;1;4m", 'X'}, {0x0F, "\x1b[0;1m", 'X'}, {0x87, "\x1b[0;5m", 'X'},   {0x02, "\x1b[0m", 'X'},
      {0x71, "\x1b[0m", 'X'},     {0x11, "\x1b[0m", 'X'},
  };
  for (const StyleCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.attr));
    EXPECT_EQ(first_cell(c.attr, true).rfind(std::string(c.sgr) + c.glyph, 0), 0u);
  }
}

TEST(RendererStyles, WithoutColoursAColourPageIsShownInAttributes) {
  const TerminalKind dec = terminal_kind("vt100");
  const StyleCase cases[] = {
      {0x07, "\x1b[0m", 'X'},   {0x1E, "\x1b[0;1;7m", 'X'}, {0x5F, "\x1b[0;1;7m", 'X'},
      {0x70, "\x1b[0;7m", 'X'}, {0x8F, "\x1b[0;1;5m", 'X'}, {0x02, "\x1b[0m", 'X'},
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
  EXPECT_EQ(sink.last.rfind(kClear, 0), 0u);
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
  EXPECT_EQ(sink.last.rfind(kClear, 0), 0u);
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
