// The DOS console device with an ANSI.SYS-like driver: every byte the
// programs send to DOS console output or standard output ends up here and
// is drawn into the text page.
//
// Understood: ESC [ row ; col H (and f), ESC [ n A/B/C/D, ESC [ s / u,
// ESC [ 2 J, ESC [ K, ESC [ ... m (SGR: 0, 1, 4, 5, 7, 8, 30-37, 40-47; 50-57
// as border colour, ignored), ESC [ = n h / l (mode set), LF, CR, BS, BEL,
// TAB; automatic wrap at column 80 and scroll at the bottom row. Sequences
// it does not know are dropped, never shown.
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
  TextPage& page_;
  std::uint8_t attr_ = 0x07;
  int bells_ = 0;
  int state_ = 0;
  int params_[8] = {};
  int nparams_ = 0;
  bool private_ = false;  // '=' or '?' after CSI
  std::uint16_t saved_cursor_ = 0;
  void csi(std::uint8_t final);
  void sgr();
  void put(std::uint8_t ch);
  void scroll_up();
};

}  // namespace vlr::platform
