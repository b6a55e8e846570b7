// The text page: video memory, the CRT controller's cursor registers and
// the CGA registers as the direct writing methods use them.
#include <gtest/gtest.h>

#include <string>

#include "platform/page.h"

namespace vlr::platform {
namespace {

TEST(TextPage, MemoryIsCellsOfCharacterAndAttribute) {
  TextPage page;
  EXPECT_EQ(page.cell(24, 79), (Cell{0x20, 0x07}));
  page.poke(2 * 160 + 3 * 2, 'A');
  page.poke(2 * 160 + 3 * 2 + 1, 0x1E);
  EXPECT_EQ(page.cell(2, 3), (Cell{'A', 0x1E}));
  page.poke16(3998, 0x7041);  // last cell: 'A' on white
  EXPECT_EQ(page.cell(24, 79), (Cell{'A', 0x70}));
  EXPECT_EQ(page.peek(3999), 0x70);
}

TEST(TextPage, OffsetsBeyondThePageAreUnbacked) {
  TextPage page;
  const auto before = page.generation();
  page.poke(4000, 'X');
  page.poke16(5000, 0x1234);
  EXPECT_EQ(page.peek(4000), 0xFF);
  EXPECT_EQ(page.peek(0xFFFFFFFF), 0xFF);
  EXPECT_EQ(page.generation(), before);
  // A word straddling the end keeps only its low byte.
  page.poke16(3999, 0x4142);
  EXPECT_EQ(page.peek(3999), 0x42);
  EXPECT_EQ(page.cell(25, 0), Cell{});
  page.set_cell(-1, 0, Cell{'Z', 0});  // ignored, no write outside
  EXPECT_EQ(page.cell(0, 0), (Cell{0x20, 0x07}));
}

struct AdapterPorts {
  std::uint16_t index, data;
  bool monochrome;
};

class CrtcCursor : public ::testing::TestWithParam<AdapterPorts> {};

TEST_P(CrtcCursor, RegistersFourteenAndFifteenHoldTheCursorCell) {
  const AdapterPorts ports = GetParam();
  TextPage page;
  page.set_monochrome(!ports.monochrome);
  const std::uint16_t cell = 24 * 80 + 79;  // 1999 = 0x07CF
  page.out(ports.index, 14);
  page.out(ports.data, cell >> 8);
  page.out(ports.index, 15);
  page.out(ports.data, cell & 0xFF);
  EXPECT_EQ(page.cursor_cell(), cell);
  EXPECT_EQ(page.cursor_row(), 24);
  EXPECT_EQ(page.cursor_col(), 79);
  EXPECT_EQ(page.monochrome(), ports.monochrome);
  page.out(ports.index, 14);
  EXPECT_EQ(page.in(ports.data), 0x07);
  page.out(ports.index, 15);
  EXPECT_EQ(page.in(ports.data), 0xCF);
  // Other CRTC registers (the cursor shape) leave the cursor alone.
  page.out(ports.index, 10);
  page.out(ports.data, 0x20);
  EXPECT_EQ(page.cursor_cell(), cell);
}

INSTANTIATE_TEST_SUITE_P(Adapters, CrtcCursor,
                         ::testing::Values(AdapterPorts{0x3B4, 0x3B5, true}, AdapterPorts{0x3D4, 0x3D5, false}),
                         [](const auto& test) { return std::string(test.param.monochrome ? "Mda" : "Cga"); });

// The block writes are what byte and word writes one at a time would do,
// in one change, and stop at the page's end.
TEST(TextPage, BlockMovesAndFillsAsOneChange) {
  TextPage page;
  for (int c = 0; c < 80; ++c) page.set_cell(1, c, Cell{static_cast<std::uint8_t>('0' + c % 10), 0x1E});
  auto before = page.generation();
  page.move(0, 160, 3840);  // rows 1-24 up one row
  EXPECT_EQ(page.generation(), before + 1);
  EXPECT_EQ(page.cell(0, 0), (Cell{'0', 0x1E}));
  EXPECT_EQ(page.cell(0, 79), (Cell{'9', 0x1E}));
  EXPECT_EQ(page.cell(1, 5), (Cell{0x20, 0x07}));
  EXPECT_EQ(page.cell(24, 0), (Cell{0x20, 0x07}));  // the last row stays
  before = page.generation();
  page.fill16(24 * 160 + 2, 3, 0x4E58);
  EXPECT_EQ(page.generation(), before + 1);
  EXPECT_EQ(page.cell(24, 0), (Cell{0x20, 0x07}));
  for (int c = 1; c <= 3; ++c) EXPECT_EQ(page.cell(24, c), (Cell{'X', 0x4E}));
  EXPECT_EQ(page.cell(24, 4), (Cell{0x20, 0x07}));
  // Past the end: a move reads 0xFF there and writes nothing beyond it.
  page.fill16(3996, 100, 0x0741);
  EXPECT_EQ(page.cell(24, 78), (Cell{'A', 0x07}));
  EXPECT_EQ(page.cell(24, 79), (Cell{'A', 0x07}));
  page.move(3996, 3998, 4);
  EXPECT_EQ(page.cell(24, 78), (Cell{'A', 0x07}));
  EXPECT_EQ(page.cell(24, 79), (Cell{0xFF, 0xFF}));
  before = page.generation();
  page.move(4000, 0, 2);
  page.fill16(4000, 1, 0);
  EXPECT_EQ(page.generation(), before);
}

TEST(TextPage, CgaModeAndColourSelectRegisters) {
  TextPage page;
  EXPECT_EQ(page.cga_mode(), 0x2D);
  page.out(0x3D8, 0x29);
  page.out(0x3D9, 0x34);
  EXPECT_EQ(page.cga_mode(), 0x29);
  EXPECT_EQ(page.cga_colour(), 0x34);
  EXPECT_EQ(page.in(0x3D8), 0xFF);  // write-only
}

// The retrace waits of snow suppression: "while the bit is 1" and then
// "until it becomes 1", for bit 0 (horizontal) and bit 3 (vertical). Each
// loop must end after a couple of reads, whatever state it starts in.
TEST(TextPage, StatusRegisterLetsRetraceWaitsEnd) {
  TextPage page;
  for (std::uint8_t bit : {std::uint8_t{0x01}, std::uint8_t{0x08}}) {
    for (int round = 0; round < 3; ++round) {
      int reads = 0;
      while ((page.in(0x3DA) & bit) != 0) ASSERT_LT(++reads, 3);
      reads = 0;
      while ((page.in(0x3DA) & bit) == 0) ASSERT_LT(++reads, 3);
    }
  }
}

TEST(TextPage, EveryChangeAdvancesTheGeneration) {
  TextPage page;
  auto g = page.generation();
  page.poke(0, 'x');
  EXPECT_GT(page.generation(), g);
  g = page.generation();
  page.out(0x3D4, 15);
  page.out(0x3D5, 5);
  EXPECT_GT(page.generation(), g);
  g = page.generation();
  page.set_cursor_cell(7);
  EXPECT_GT(page.generation(), g);
  g = page.generation();
  page.out(0x3D9, 0x30);
  EXPECT_GT(page.generation(), g);
}

TEST(TextPage, ClearBlanksEveryCellAndHomesTheCursor) {
  TextPage page;
  page.poke16(1000, 0x1F41);
  page.set_cursor_cell(500);
  page.clear();
  for (int r = 0; r < TextPage::kRows; ++r)
    for (int c = 0; c < TextPage::kCols; ++c) ASSERT_EQ(page.cell(r, c), (Cell{0x20, 0x07}));
  EXPECT_EQ(page.cursor_cell(), 0);
}

}  // namespace
}  // namespace vlr::platform
