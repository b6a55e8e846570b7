#include "console/video.h"

#include "base/settings.h"
#include "platform/machine.h"

namespace vlr::video {
namespace {

constexpr std::uint8_t kHorizontalRetrace = 0x01;
constexpr std::uint8_t kVerticalRetrace = 0x08;
// A status register that never changes must not hang the program: the
// waits give up after this many reads (far more than one frame takes).
constexpr int kMaxStatusReads = 100000;

platform::TextPage& page() { return platform::machine().page; }

bool snow_suppressed() { return settings.flag(kFlagSuppressSnow) != 0 && method() == kMethodCga; }

// Waits while the status bits `mask` equal `level` (0 or the mask).
void wait_while(std::uint8_t mask, std::uint8_t level) {
  for (int i = 0; i < kMaxStatusReads && (page().in(platform::kCgaStatusPort)&mask) == level; ++i) {}
}

void wait_horizontal_retrace() {
  wait_while(kHorizontalRetrace, kHorizontalRetrace);  // let a retrace in progress end
  wait_while(kHorizontalRetrace, 0);                   // then catch the start of the next
}

}  // namespace

ScreenMethod method() {
  std::uint16_t m = settings.word(kWordScreenMethod);
  return m == kMethodMda || m == kMethodCga ? static_cast<ScreenMethod>(m) : kMethodDos;
}

bool direct() { return method() != kMethodDos; }

void write_cell(std::uint32_t offset, std::uint8_t ch, std::uint8_t attr) {
  if (snow_suppressed()) wait_horizontal_retrace();
  page().poke16(offset, static_cast<std::uint16_t>(attr << 8 | ch));
}

void write_attr(std::uint32_t offset, std::uint8_t attr) {
  if (snow_suppressed()) wait_horizontal_retrace();
  page().poke(offset + 1, attr);
}

Block::Block() : snow_(snow_suppressed()) {
  if (!snow_) return;
  wait_while(kVerticalRetrace, 0);
  page().out(platform::kCgaModePort, screen.cga_video_off);
}

Block::~Block() {
  if (snow_) page().out(platform::kCgaModePort, screen.cga_video_on);
}

void fill(std::uint32_t offset, int count, std::uint16_t cell) {
  if (count > 0) page().fill16(offset, static_cast<std::uint32_t>(count), cell);
}

void move_down(std::uint32_t to, std::uint32_t from, int count) {
  if (count > 0) page().move(to, from, 2 * static_cast<std::uint32_t>(count));
}

void set_cursor_registers(std::uint16_t cell) {
  std::uint16_t index = method() == kMethodMda ? platform::kMdaCrtcPort : platform::kCgaCrtcPort;
  auto data = static_cast<std::uint16_t>(index + 1);
  page().out(index, 14);
  page().out(data, static_cast<std::uint8_t>(cell >> 8));
  page().out(index, 15);
  page().out(data, static_cast<std::uint8_t>(cell & 0xFF));
}

void set_cga_registers(std::uint8_t colour_select, std::uint8_t mode) {
  page().out(platform::kCgaColourPort, colour_select);
  page().out(platform::kCgaModePort, mode);
}

platform::Stream& dos_out() { return *platform::machine().standard_output; }

void dos_char(std::uint8_t ch) { dos_out().putc(ch); }

void dos_print(const char* text) { dos_out().puts(text); }

}  // namespace vlr::video
