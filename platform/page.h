// The text page of the virtual PC: the 80 x 25 cells that video memory at
// B000 (MDA) or B800 (CGA) holds, the CRT controller's cursor registers and
// the CGA mode-control, colour-select and status registers.
//
// The page is plain data: programs write it through `poke`/`out` (the "MDA"
// and "CGA" writing methods) or through the ANSI console (the "DOS" method);
// the renderer reads it and puts it on the host terminal.
#pragma once

#include <cstdint>

namespace vlr::platform {

// I/O ports of the display adapters.
inline constexpr std::uint16_t kMdaCrtcPort = 0x3B4;  // CRTC index; the data port follows
inline constexpr std::uint16_t kCgaCrtcPort = 0x3D4;
inline constexpr std::uint16_t kCgaModePort = 0x3D8;
inline constexpr std::uint16_t kCgaColourPort = 0x3D9;
inline constexpr std::uint16_t kCgaStatusPort = 0x3DA;

// The adapters number their eight colours blue = 1, green = 2, red = 4;
// ANSI numbers them red = 1, green = 2, blue = 4. The same table turns
// either numbering into the other.
inline constexpr std::uint8_t kCgaAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

struct Cell {
  std::uint8_t ch = 0x20;
  std::uint8_t attr = 0x07;
  bool operator==(const Cell&) const = default;
};

class TextPage {
 public:
  static constexpr int kRows = 25;
  static constexpr int kCols = 80;
  static constexpr int kBytes = kRows * kCols * 2;  // 4000

  TextPage();

  // Video memory, addressed as byte offsets from the segment start
  // (row * 160 + col * 2 is the character, +1 the attribute). Offsets at or
  // beyond kBytes read 0xFF and ignore writes, as unbacked memory would.
  std::uint8_t peek(std::uint32_t offset) const;
  void poke(std::uint32_t offset, std::uint8_t value);
  // 16-bit word: low byte = character, high byte = attribute.
  void poke16(std::uint32_t offset, std::uint16_t word);
  // Block writes, as the string instructions make them, each one change
  // of the page: `bytes` bytes copied from `from` to `to` (the blocks may
  // overlap; bytes from beyond the page read 0xFF), and `count` copies of a
  // word from `offset` on.
  void move(std::uint32_t to, std::uint32_t from, std::uint32_t bytes);
  void fill16(std::uint32_t offset, std::uint32_t count, std::uint16_t word);

  Cell cell(int row, int col) const;
  void set_cell(int row, int col, Cell c);

  // I/O ports of the adapters: 0x3B4/0x3B5 and 0x3D4/0x3D5 (CRTC index and
  // data; registers 14 and 15 are the cursor location), 0x3D8 (CGA
  // mode-control), 0x3D9 (CGA colour-select), 0x3DA (CGA status, read
  // only: bit 0 and bit 3 change between reads so that retrace waits end).
  void out(std::uint16_t port, std::uint8_t value);
  std::uint8_t in(std::uint16_t port);

  // Cursor as a cell number (row * 80 + col), as the CRTC registers hold it.
  std::uint16_t cursor_cell() const { return cursor_; }
  void set_cursor_cell(std::uint16_t cell) {
    cursor_ = cell;
    ++generation_;
  }
  int cursor_row() const { return cursor_ / kCols; }
  int cursor_col() const { return cursor_ % kCols; }

  std::uint8_t cga_mode() const { return cga_mode_; }
  std::uint8_t cga_colour() const { return cga_colour_; }

  // True when the last adapter used was the monochrome one (a write to its
  // CRTC ports); the renderer then applies the monochrome attribute rules.
  bool monochrome() const { return monochrome_; }
  void set_monochrome(bool mono) {
    monochrome_ = mono;
    ++generation_;
  }

  // Increases on every change; the renderer uses it to skip idle flushes.
  std::uint64_t generation() const { return generation_; }

  void clear();  // all cells blank (0x20, 0x07), cursor home

 private:
  std::uint8_t mem_[kBytes];
  std::uint16_t cursor_ = 0;
  std::uint8_t crtc_index_ = 0;
  std::uint8_t cga_mode_ = 0x2D;
  std::uint8_t cga_colour_ = 0x30;
  std::uint8_t status_ = 0;
  bool monochrome_ = false;
  std::uint64_t generation_ = 0;
};

}  // namespace vlr::platform
