// The screen layer's access to the display: the cells and registers of the
// adapters for the "MDA" and "CGA" methods (with the snow-free write timing
// of the colour adapter) and the DOS console channels of the "DOS" method.
// Used only by the screen routines.
#pragma once

#include <cstdint>

#include "console/screen.h"
#include "platform/stream.h"

namespace vlr::video {

// The method in force; a stored value that names no method counts as DOS.
ScreenMethod method();
bool direct();  // "MDA" or "CGA"

// One cell (character and attribute) or one attribute byte at a byte offset
// of the page; waits for a horizontal retrace first when snow is suppressed.
void write_cell(std::uint32_t offset, std::uint8_t ch, std::uint8_t attr);
void write_attr(std::uint32_t offset, std::uint8_t attr);

// A block write: the display is switched off for its duration when snow is
// suppressed (after one wait for the vertical retrace).
class Block {
 public:
  Block();
  ~Block();
  Block(const Block&) = delete;
  Block& operator=(const Block&) = delete;

 private:
  bool snow_;
};

// Inside a block: `count` copies of `cell` from a byte offset on; `count`
// cells moved from one offset to a lower one.
void fill(std::uint32_t offset, int count, std::uint16_t cell);
void move_down(std::uint32_t to, std::uint32_t from, int count);

// The CRT controller's cursor-location registers of the adapter in force.
void set_cursor_registers(std::uint16_t cell);
// The CGA colour-select and mode-control registers.
void set_cga_registers(std::uint8_t colour_select, std::uint8_t mode);

// DOS channels: standard output (escape sequences, newlines, the bell and
// the single characters of direct console output) and print-string.
platform::Stream& dos_out();
void dos_char(std::uint8_t ch);
void dos_print(const char* text);

}  // namespace vlr::video
