// Cost of putting the page on the terminal: bytes and write calls per
// frame for a full redraw and for a one-cell change.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>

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

void report(benchmark::State& state, const CountingSink& sink) {
  state.counters["bytes_per_frame"] =
      benchmark::Counter(static_cast<double>(sink.bytes), benchmark::Counter::kAvgIterations);
  state.counters["writes_per_frame"] =
      benchmark::Counter(static_cast<double>(sink.writes), benchmark::Counter::kAvgIterations);
}

void BM_FullRedraw(benchmark::State& state) {
  TextPage page;
  fill_page(page);
  CountingSink sink;
  Renderer renderer(sink, Renderer::Mode::terminal);
  for (auto _ : state) {
    renderer.invalidate();
    renderer.render(page);
  }
  report(state, sink);
}
BENCHMARK(BM_FullRedraw);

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
