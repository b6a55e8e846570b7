/*
 * Interprets a byte stream as a terminal would and draws it into the text page. feed() is a state
 * machine whose state survives between calls, so a sequence may be split over several writes. A
 * finished sequence goes to csi(), which moves the cursor, erases, or hands on to sgr() and
 * mode(); other bytes are acted on or drawn by put(). The cursor lives in the page, while
 * attribute, parameters and wrap are kept here.
 */
#include "platform/ansi.h"

#include <algorithm>

#include "platform/page.h"
#include "platform/internal/flush_pace.h"

namespace vlr::platform {
namespace {

constexpr int kRows = TextPage::kRows;
constexpr int kCols = TextPage::kCols;
constexpr int kCells = kRows * kCols;
constexpr std::uint8_t kEsc = 0x1B;
// Caps each parameter while its digits arrive, so a long run of digits cannot overflow an int.
constexpr int kParamLimit = 9999;
constexpr int kTabWidth = 8;

enum State { kText, kEscape, kCsi };

}  // namespace

AnsiConsole::AnsiConsole(TextPage& page) : page_(page) {}

// Leaves the page, its cursor and the bell count alone.
void AnsiConsole::reset() {
  attr_ = 0x07;
  state_ = kText;
  nparams_ = 0;
  private_ = false;
  wrap_ = true;
  saved_cursor_ = 0;
}

void AnsiConsole::write(std::uint8_t byte) {
  feed(byte);
  maybe_flush();
}

void AnsiConsole::write(const void* bytes, std::size_t count) {
  const auto* p = static_cast<const std::uint8_t*>(bytes);
  // Feeds the whole block before the one flush check, unlike a series of single-byte writes.
  for (std::size_t i = 0; i < count; ++i) feed(p[i]);
  maybe_flush();
}

void AnsiConsole::feed(std::uint8_t byte) {
  if (page_.monochrome()) page_.set_monochrome(false);
  switch (state_) {
    case kEscape:
      if (byte == '[') {
        state_ = kCsi;
        nparams_ = 0;
        private_ = false;
        std::fill(std::begin(params_), std::end(params_), 0);
      } else {
        state_ = kText;  // ESC and the byte after it are dropped
      }
      return;
    case kCsi:
      if (byte >= '0' && byte <= '9') {
        // The first digit or ';' makes the count 1. ESC [ ; 5 H thus ends with two parameters, 0
        // and 5, and the 0 takes its default.
        if (nparams_ == 0) nparams_ = 1;
        if (nparams_ <= kMaxParams) {
          int& p = params_[nparams_ - 1];
          p = std::min(p * 10 + (byte - '0'), kParamLimit);
        }
      } else if (byte == ';') {
        if (nparams_ == 0) nparams_ = 1;
        // May run past kMaxParams; digits of the surplus parameters are ignored and the count is
        // cut back before csi() reads it.
        ++nparams_;
      } else if ((byte == '=' || byte == '?') && nparams_ == 0) {
        private_ = true;
      } else if (byte >= 0x40 && byte <= 0x7E) {
        nparams_ = std::min(nparams_, kMaxParams);
        csi(byte);
        state_ = kText;
      } else if (byte < 0x20 || byte == 0x7F) {
        // The state is reset before the byte is fed again, so an ESC inside a broken sequence
        // begins a new one.
        state_ = kText;  // a broken sequence: drop it, act on the control
        feed(byte);
      }
      return;
    default: break;
  }
  // The page's cursor may lie beyond the last cell, so it is clamped before a row and column are
  // taken from it.
  const int cell = std::min<int>(page_.cursor_cell(), kCells - 1);
  const int row = cell / kCols, col = cell % kCols;
  switch (byte) {
    case kEsc: state_ = kEscape; break;
    case '\n': new_line(); break;
    case '\r': set_cursor(row, 0); break;
    case '\b':
      if (col > 0) set_cursor(row, col - 1);
      break;
    case 0x07: ++bells_; break;
    case '\t':
      // From column 5 this writes 3 blanks, from column 8 a full 8; they overwrite what was there.
      for (int n = kTabWidth - col % kTabWidth; n > 0; --n) put(' ');
      break;
    default: put(byte);
  }
}

// A parameter of 0 counts as omitted, so ESC [ 0 A moves up one row.
int AnsiConsole::param(int i, int fallback) const { return i < nparams_ && params_[i] != 0 ? params_[i] : fallback; }

void AnsiConsole::set_cursor(int row, int col) {
  // Cursor movements stop at the edges; they neither wrap nor scroll.
  row = std::clamp(row, 0, kRows - 1);
  col = std::clamp(col, 0, kCols - 1);
  page_.set_cursor_cell(static_cast<std::uint16_t>(row * kCols + col));
}

void AnsiConsole::csi(std::uint8_t final) {
  if (private_) {
    if (final == 'h' || final == 'l') mode(final == 'h');
    return;
  }
  const int cell = std::min<int>(page_.cursor_cell(), kCells - 1);
  const int row = cell / kCols, col = cell % kCols;
  switch (final) {
    case 'H':
    // Positions count from 1: ESC [ 5 ; 10 H goes to row 4, column 9.
    case 'f': set_cursor(param(0, 1) - 1, param(1, 1) - 1); break;
    case 'A': set_cursor(row - param(0, 1), col); break;
    case 'B': set_cursor(row + param(0, 1), col); break;
    case 'C': set_cursor(row, col + param(0, 1)); break;
    case 'D': set_cursor(row, col - param(0, 1)); break;
    case 's': saved_cursor_ = static_cast<std::uint16_t>(cell); break;
    case 'u': page_.set_cursor_cell(saved_cursor_); break;
    case 'J':
      if (param(0, 0) == 2) {
        fill(0, kCells);
        page_.set_cursor_cell(0);
      }
      break;
    // Erases from the cursor to the end of its row, whatever the parameter.
    case 'K': fill(cell, (row + 1) * kCols); break;
    case 'm': sgr(); break;
    default: break;  // unknown: dropped
  }
}

void AnsiConsole::sgr() {
  if (nparams_ == 0) nparams_ = 1;  // ESC [ m is ESC [ 0 m
  for (int i = 0; i < nparams_; ++i) {
    const int p = params_[i];
    // Taken afresh for each parameter, since an earlier one may have changed the attribute. For
    // 1;7 from 0x07 the attribute becomes 0x0F, then 0x78: the colours swap while the intensity
    // bit stays.
    const std::uint8_t fg = attr_ & 0x07, bg = (attr_ >> 4) & 0x07;
    if (p == 0)
      attr_ = 0x07;
    else if (p == 1)
      attr_ |= 0x08;
    else if (p == 4)
      attr_ = static_cast<std::uint8_t>((attr_ & 0xF8) | 0x01);
    else if (p == 5)
      attr_ |= 0x80;
    else if (p == 7)
      attr_ = static_cast<std::uint8_t>((attr_ & 0x88) | (fg << 4) | bg);
    else if (p == 8)
      attr_ = static_cast<std::uint8_t>((attr_ & 0xF8) | bg);
    else if (p >= 30 && p <= 37)
      attr_ = static_cast<std::uint8_t>((attr_ & 0xF8) | kCgaAnsiColour[p - 30]);
    else if (p >= 40 && p <= 47)
      attr_ = static_cast<std::uint8_t>((attr_ & 0x8F) | (kCgaAnsiColour[p - 40] << 4));
    // 50-57 (border colour) and everything else: no effect on the page.
  }
}

void AnsiConsole::mode(bool set) {
  const int m = param(0, 0);
  if (m <= 6) {
    // A missing number reads as mode 0 and clears too; 'l' with modes 0 to 6 does nothing.
    if (set) page_.clear();
  } else if (m == 7) {
    wrap_ = set;
  }
}

void AnsiConsole::fill(int from_cell, int to_cell) {
  // Two bytes a cell, blank in the low byte and attribute in the high one: 0x0720 for attribute
  // 0x07.
  if (to_cell > from_cell)
    page_.fill16(static_cast<std::uint32_t>(2 * from_cell), static_cast<std::uint32_t>(to_cell - from_cell),
                 static_cast<std::uint16_t>(attr_ << 8 | ' '));
}

void AnsiConsole::put(std::uint8_t ch) {
  const int cell = std::min<int>(page_.cursor_cell(), kCells - 1);
  const int row = cell / kCols, col = cell % kCols;
  page_.set_cell(row, col, Cell{ch, attr_});
  // After the last column the wrap happens at once; with wrap off the cursor stays, and the next
  // character overwrites that cell.
  if (col + 1 < kCols)
    set_cursor(row, col + 1);
  else if (wrap_)
    new_line();
}

void AnsiConsole::new_line() {
  const int row = std::min<int>(page_.cursor_cell(), kCells - 1) / kCols;
  if (row + 1 < kRows) {
    set_cursor(row + 1, 0);
  } else {
    scroll_up();
    set_cursor(kRows - 1, 0);
  }
}

void AnsiConsole::scroll_up() {
  // Moves every row but the first up by one, then blanks the last in the current attribute.
  page_.move(0, 2 * kCols, 2 * (kCells - kCols));
  fill((kRows - 1) * kCols, kCells);
}

}  // namespace vlr::platform
