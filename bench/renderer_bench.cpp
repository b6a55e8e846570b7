// Cost of putting the page on the terminal: bytes and write calls per
// frame for a full redraw and for a one-cell change, on a page busy in
// every cell and on a menu screen (mostly blank). The menu's full redraw
// is set against the fewest bytes a frame of it could take (min_bytes): the
// clearing sequence, each glyph that is not a blank of the normal
// attribute, 5 bytes (the shortest SGR) for each change of attribute
// between such cells in reading order, 2 bytes (CR LF) to reach each row
// after the first that has any, and for a run of normal blanks between
// glyphs of one row its length, at most 4 (a cursor move over it).
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/internal/renderer.h"
#include "platform/page.h"

namespace {

using vlr::platform::Cell;
using vlr::platform::OutputSink;
using vlr::platform::Renderer;
using vlr::platform::TextPage;

struct CountingSink : OutputSink {
  std::size_t bytes = 0;
  std::size_t writes = 0;
  void write(const char* data, std::size_t count) override {
    benchmark::DoNotOptimize(data);
    bytes += count;
    ++writes;
  }
};

// A busy page: box-drawing frame, text, and a few attributes per row.
void fill_page(TextPage& page) {
  for (int r = 0; r < TextPage::kRows; ++r) {
    for (int c = 0; c < TextPage::kCols; ++c) {
      const bool edge = r == 0 || r == TextPage::kRows - 1 || c == 0 || c == TextPage::kCols - 1;
      const auto ch = static_cast<std::uint8_t>(edge ? 0xCD : 'A' + (r + c) % 26);
      const auto attr = static_cast<std::uint8_t>(c < 20 ? 0x1E : c < 60 ? 0x07 : 0x70);
      page.set_cell(r, c, Cell{ch, attr});
    }
  }
}

// A main menu as LISTMAKR shows it: a title, a double frame of items with
// one highlighted, a status line, the rest blank in the normal attribute.
void fill_menu(TextPage& page) {
  auto text = [&](int row, int col, const char* s, std::uint8_t attr) {
    for (int k = 0; s[k] != '\0'; ++k) page.set_cell(row, col + k, Cell{static_cast<std::uint8_t>(s[k]), attr});
  };
  text(0, 30, "Listmakr Main Menu", 0x0F);
  const int top = 3, bottom = 19, left = 20, right = 59;
  for (int c = left; c <= right; ++c) {
    page.set_cell(top, c, Cell{0xCD, 0x07});
    page.set_cell(bottom, c, Cell{0xCD, 0x07});
  }
  for (int r = top + 1; r < bottom; ++r) {
    page.set_cell(r, left, Cell{0xBA, 0x07});
    page.set_cell(r, right, Cell{0xBA, 0x07});
  }
  const char* const items[] = {
      "Multi-column printing", "Files not backed up", "Disk labels", "Disk covers", "Volume listing",
      "Load database",         "Configuration",       "DOS shell",   "Statistics",  "Quit"};
  for (int k = 0; k < 10; ++k) text(top + 2 + k, left + 4, items[k], k == 0 ? 0x70 : 0x07);
  text(24, 0, " F1 help   Esc back                                            32767 files ", 0x70);
}

// The fewest bytes of a full redraw of `page`, as the header says.
std::size_t min_bytes(const TextPage& page) {
  constexpr Cell kBlank{' ', 0x07};
  std::size_t bytes = std::strlen("\x1b[H\x1b[2J");
  int attr = -1;
  for (int r = 0; r < TextPage::kRows; ++r) {
    int last = TextPage::kCols - 1;
    while (last >= 0 && page.cell(r, last) == kBlank) --last;
    if (last < 0) continue;
    if (r > 0) bytes += 2;
    std::size_t gap = 0;
    for (int c = 0; c <= last; ++c) {
      const Cell cell = page.cell(r, c);
      if (cell == kBlank) {
        ++gap;
        continue;
      }
      bytes += gap < 4 ? gap : 4;
      gap = 0;
      if (cell.attr != attr) bytes += 5;
      attr = cell.attr;
      bytes += vlr::platform::GlyphTable()[cell.ch].size();
    }
  }
  return bytes;
}

void report(benchmark::State& state, const CountingSink& sink) {
  state.counters["bytes_per_frame"] =
      benchmark::Counter(static_cast<double>(sink.bytes), benchmark::Counter::kAvgIterations);
  state.counters["writes_per_frame"] =
      benchmark::Counter(static_cast<double>(sink.writes), benchmark::Counter::kAvgIterations);
}

// Full redraws of `page`, one an iteration; what they wrote.
CountingSink full_redraws(benchmark::State& state, const TextPage& page) {
  CountingSink sink;
  Renderer renderer(sink, Renderer::Mode::terminal);
  for (auto _ : state) {
    renderer.invalidate();
    renderer.render(page);
  }
  report(state, sink);
  return sink;
}

void BM_FullRedraw(benchmark::State& state) {
  TextPage page;
  fill_page(page);
  full_redraws(state, page);
}
BENCHMARK(BM_FullRedraw);

void BM_FullRedrawMenu(benchmark::State& state) {
  TextPage page;
  fill_menu(page);
  const CountingSink sink = full_redraws(state, page);
  const double per_frame = static_cast<double>(sink.bytes) / static_cast<double>(state.iterations());
  state.counters["min_bytes"] = static_cast<double>(min_bytes(page));
  state.counters["ratio_to_min"] = per_frame / static_cast<double>(min_bytes(page));
}
BENCHMARK(BM_FullRedrawMenu);

void BM_OneCellChange(benchmark::State& state) {
  TextPage page;
  fill_page(page);
  CountingSink sink;
  Renderer renderer(sink, Renderer::Mode::terminal);
  renderer.render(page);
  sink = CountingSink{};
  std::uint8_t ch = 'a';
  for (auto _ : state) {
    page.set_cell(12, 40, Cell{ch, 0x0F});
    ch = ch == 'z' ? 'a' : static_cast<std::uint8_t>(ch + 1);
    renderer.render(page);
  }
  report(state, sink);
}
BENCHMARK(BM_OneCellChange);

}  // namespace
