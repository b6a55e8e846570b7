// The DOS console device with an ANSI.SYS-like driver: every byte the
// programs send to DOS console output or standard output ends up here and
// is drawn into the text page, at the page's cursor (the CRTC cursor, as
// the BIOS keeps it). Writing here marks the page as a colour page.
//
// Understood: ESC [ row ; col H (and f), ESC [ n A/B/C/D, ESC [ s / u,
// ESC [ 2 J (clear, cursor home), ESC [ K, ESC [ ... m (SGR: 0, 1, 4, 5, 7,
// 8, 30-37, 40-47; 50-57 as border colour, ignored), ESC [ = n h / l (mode
// set: the text and graphics modes 0-6 clear the page and home the cursor,
// as the BIOS mode set does; mode 7 turns the wrap at the right margin on
// with h and off with l), LF, CR, BS, BEL, TAB; wrap at column 80 and
// scroll at the bottom row. Sequences it does not know are dropped, never
// shown.
//
// LF starts a new line (column 0 of the next row): the programs' newline
// reaches the console as the C run time's text-mode CR LF would. TAB
// writes blanks up to the next multiple of 8 columns. SGR 4 selects a blue
// foreground (the monochrome adapter's underline), SGR 7 swaps foreground
// and background, SGR 8 makes the foreground the background. Other control
// bytes show their CP437 glyphs.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vlr::platform {

class TextPage;

class AnsiConsole {
 public:
  explicit AnsiConsole(TextPage& page);

  void write(std::uint8_t byte);
  void write(const void* bytes, std::size_t count);

  std::uint8_t attribute() const { return attr_; }
  int bells() const { return bells_; }  // BEL bytes received (tests read this)
  void reset();                         // parser state and attribute to power-on

 private:
  static constexpr int kMaxParams = 8;
  TextPage& page_;
  std::uint8_t attr_ = 0x07;
  int bells_ = 0;
  int state_ = 0;
  int params_[kMaxParams] = {};
  int nparams_ = 0;
  bool private_ = false;  // '=' or '?' after CSI
  bool wrap_ = true;
  std::uint16_t saved_cursor_ = 0;
  void feed(std::uint8_t byte);
  void csi(std::uint8_t final);
  void sgr();
  void mode(bool set);
  void put(std::uint8_t ch);
  void new_line();
  void scroll_up();
  void fill(int from_cell, int to_cell);
  int param(int i, int fallback) const;
  void set_cursor(int row, int col);
};

}  // namespace vlr::platform
