/*
 * Holds the page's bytes and the adapter registers, and counts changes for the renderer. The video
 * memory writers (poke, poke16, move, fill16) change bytes, raise the generation and then call
 * maybe_flush; set_cell, out and clear raise the generation only. Port access takes two steps: a
 * write to an index port selects the register that the following data read or write uses. Both
 * adapters share that one index and one cursor.
 */
#include "platform/page.h"

#include <algorithm>
#include <cstring>

#include "platform/internal/flush_pace.h"

namespace vlr::platform {
namespace {

constexpr std::uint8_t kCursorHigh = 14;
constexpr std::uint8_t kCursorLow = 15;
// Bit 0 (horizontal retrace) and bit 3 (vertical retrace) of the status
// register flip on every read, so both "wait while set" and "wait until
// set" loops end within two reads.
constexpr std::uint8_t kRetraceBits = 0x09;

}  // namespace

TextPage::TextPage() { clear(); }

std::uint8_t TextPage::peek(std::uint32_t offset) const { return offset < kBytes ? mem_[offset] : 0xFF; }

void TextPage::poke(std::uint32_t offset, std::uint8_t value) {
  if (offset >= kBytes) return;
  mem_[offset] = value;
  ++generation_;
  maybe_flush();
}

void TextPage::poke16(std::uint32_t offset, std::uint16_t word) {
  if (offset >= kBytes) return;
  mem_[offset] = static_cast<std::uint8_t>(word);
  // A word at the last byte, offset 3999, stores its low half only.
  if (offset + 1 < kBytes) mem_[offset + 1] = static_cast<std::uint8_t>(word >> 8);
  ++generation_;
  maybe_flush();
}

void TextPage::move(std::uint32_t to, std::uint32_t from, std::uint32_t bytes) {
  if (to >= kBytes) return;
  bytes = std::min<std::uint32_t>(bytes, kBytes - to);
  // Source bytes past the page end are not read: move(0, 3990, 20) copies 10 bytes and fills the
  // other 10 with 0xFF.
  const std::uint32_t readable = from < kBytes ? std::min<std::uint32_t>(bytes, kBytes - from) : 0;
  // The copy must come before the fill, because the filled tail may lie over source bytes when the
  // blocks overlap.
  std::memmove(mem_ + to, mem_ + from, readable);
  std::memset(mem_ + to + readable, 0xFF, bytes - readable);
  ++generation_;
  maybe_flush();
}

void TextPage::fill16(std::uint32_t offset, std::uint32_t count, std::uint16_t word) {
  if (offset >= kBytes) return;
  // The count is capped before it is doubled; otherwise 0x80000001 would wrap to 2 bytes. The
  // second limit cuts the fill at the page end.
  const std::uint32_t bytes = std::min<std::uint32_t>(2 * std::min<std::uint32_t>(count, kBytes), kBytes - offset);
  for (std::uint32_t i = 0; i < bytes; ++i) mem_[offset + i] = static_cast<std::uint8_t>(i % 2 == 0 ? word : word >> 8);
  ++generation_;
  maybe_flush();
}

Cell TextPage::cell(int row, int col) const {
  if (row < 0 || row >= kRows || col < 0 || col >= kCols) return Cell{};
  const std::uint8_t* p = mem_ + (row * kCols + col) * 2;
  return Cell{p[0], p[1]};
}

void TextPage::set_cell(int row, int col, Cell c) {
  if (row < 0 || row >= kRows || col < 0 || col >= kCols) return;
  std::uint8_t* p = mem_ + (row * kCols + col) * 2;
  p[0] = c.ch;
  p[1] = c.attr;
  ++generation_;
}

void TextPage::out(std::uint16_t port, std::uint8_t value) {
  switch (port) {
    case kMdaCrtcPort:
    case kCgaCrtcPort:
      crtc_index_ = value;
      monochrome_ = port == kMdaCrtcPort;
      break;
    case kMdaCrtcPort + 1:
    case kCgaCrtcPort + 1:
      monochrome_ = port == kMdaCrtcPort + 1;
      // Each register replaces one half of the cursor and keeps the other: cell 1999 is 0x07CF, so
      // register 14 takes 0x07 and register 15 takes 0xCF. Data for other registers is dropped.
      if (crtc_index_ == kCursorHigh)
        cursor_ = static_cast<std::uint16_t>((cursor_ & 0x00FF) | (value << 8));
      else if (crtc_index_ == kCursorLow)
        cursor_ = static_cast<std::uint16_t>((cursor_ & 0xFF00) | value);
      break;
    case kCgaModePort: cga_mode_ = value; break;
    case kCgaColourPort: cga_colour_ = value; break;
    default: return;  // no device answers there
  }
  ++generation_;
}

std::uint8_t TextPage::in(std::uint16_t port) {
  switch (port) {
    case kCgaStatusPort: status_ ^= kRetraceBits; return status_;
    case kMdaCrtcPort + 1:
    case kCgaCrtcPort + 1:
      if (crtc_index_ == kCursorHigh) return static_cast<std::uint8_t>(cursor_ >> 8);
      if (crtc_index_ == kCursorLow) return static_cast<std::uint8_t>(cursor_);
      return 0xFF;
    default: return 0xFF;  // write-only or absent
  }
}

// The constructor relies on this to give mem_ its first values. The CRTC index, the CGA registers
// and the monochrome flag keep what they hold.
void TextPage::clear() {
  for (int i = 0; i < kBytes; i += 2) {
    mem_[i] = 0x20;
    mem_[i + 1] = 0x07;
  }
  cursor_ = 0;
  ++generation_;
}

}  // namespace vlr::platform
