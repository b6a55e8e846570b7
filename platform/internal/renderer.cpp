#include "platform/internal/renderer.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "platform/internal/cp437.h"

namespace vlr::platform {
namespace {

// CGA mode-control bit 5: attribute bit 7 blinks; clear, it brightens the
// background instead.
constexpr std::uint8_t kModeBlink = 0x20;

}  // namespace

void FdSink::write(const char* data, std::size_t count) {
  while (count > 0) {
    ssize_t n = ::write(fd_, data, count);
    if (n > 0) {
      data += n;
      count -= static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EAGAIN) {
      pollfd p{fd_, POLLOUT, 0};
      ::poll(&p, 1, 100);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      return;
    }
  }
}

Renderer::Renderer(OutputSink& sink, Mode mode) : sink_(sink), mode_(mode) {
  // Plain output starts from an empty page, so blank rows are not printed.
  valid_ = mode_ == Mode::plain;
}

void Renderer::resize(int rows, int cols) {
  rows_ = std::max(rows, 1);
  cols_ = std::max(cols, 1);
  invalidate();
}

Renderer::Style Renderer::style_of(std::uint8_t attr, bool mono, bool blink_enabled) {
  Style s;
  if (mono) {
    // Only the monochrome adapter's distinctions; the terminal's own
    // colours stand for green (or amber) on black.
    const std::uint8_t colours = attr & 0x77;
    if (colours == 0x00) {
      s.hidden = true;
      return s;
    }
    s.fg = s.bg = 0xFF;  // terminal default
    s.bold = attr & 0x08;
    s.blink = attr & 0x80;
    s.reverse = colours == 0x70;
    s.underline = colours == 0x01;
    return s;
  }
  // Intensity is the bright colour, and bold too, so that it stands out on
  // terminals whose palette makes bright and normal colours look alike.
  s.fg = static_cast<std::uint8_t>(kCgaAnsiColour[attr & 7] + (attr & 0x08 ? 8 : 0));
  s.bold = attr & 0x08;
  s.bg = kCgaAnsiColour[(attr >> 4) & 7];
  if (attr & 0x80) (blink_enabled ? s.blink : s.bright_bg) = true;
  return s;
}

void Renderer::append_sgr(const Style& s) {
  frame_ += "\x1b[0";
  if (s.bold) frame_ += ";1";
  if (s.underline) frame_ += ";4";
  if (s.blink) frame_ += ";5";
  if (s.reverse) frame_ += ";7";
  if (s.fg != 0xFF && !s.hidden) {
    char buf[16];
    int fg = s.fg < 8 ? 30 + s.fg : 90 + (s.fg - 8);
    int bg = (s.bright_bg ? 100 : 40) + s.bg;
    std::snprintf(buf, sizeof buf, ";%d;%d", fg, bg);
    frame_ += buf;
  }
  frame_ += 'm';
  style_ = s;
}

void Renderer::move_to(int row, int col) {
  if (row == out_row_ && col == out_col_) return;
  char buf[32];
  std::snprintf(buf, sizeof buf, "\x1b[%d;%dH", row + 1, col + 1);
  frame_ += buf;
  out_row_ = row;
  out_col_ = col;
}

void Renderer::draw_terminal(const TextPage& page) {
  const bool blink_enabled = (page.cga_mode() & kModeBlink) != 0;
  const bool full = !valid_ || page.monochrome() != mono_ || blink_enabled != blink_enabled_;
  mono_ = page.monochrome();
  blink_enabled_ = blink_enabled;
  bool style_known = valid_;
  if (full) {
    frame_ += "\x1b[0m\x1b[H\x1b[2J";
    out_row_ = out_col_ = 0;
    style_known = false;
  }
  const int rows = std::min(rows_, TextPage::kRows);
  const int cols = std::min(cols_, TextPage::kCols);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      const Cell cell = page.cell(r, c);
      if (!full && cell == shadow_[r][c]) continue;
      shadow_[r][c] = cell;
      move_to(r, c);
      const Style s = style_of(cell.attr, mono_, blink_enabled_);
      if (!style_known || !(s == style_)) append_sgr(s);
      style_known = true;
      frame_ += cp437_utf8(s.hidden ? std::uint8_t{' '} : cell.ch);
      // At the right margin (no autowrap) the terminal's cursor stays put.
      out_col_ = c + 1 < cols_ ? c + 1 : -1;
    }
  }
  draw_cursor(page);
}

void Renderer::draw_cursor(const TextPage& page) {
  const int cell = page.cursor_cell();
  const int row = cell / TextPage::kCols, col = cell % TextPage::kCols;
  const bool visible = row < TextPage::kRows && row < rows_ && col < cols_;
  if (visible) {
    move_to(row, col);
    if (cursor_shown_ != 1) frame_ += "\x1b[?25h";
    cursor_shown_ = 1;
  } else {
    if (cursor_shown_ != 0) frame_ += "\x1b[?25l";
    cursor_shown_ = 0;
  }
}

namespace {

// One past the last cell of a row that shows something.
int text_end(const TextPage& page, int row) {
  for (int c = TextPage::kCols; c > 0; --c) {
    const std::uint8_t ch = page.cell(row, c - 1).ch;
    if (ch != ' ' && ch != 0) return c;
  }
  return 0;
}

void append_row_text(const TextPage& page, int row, std::string& out) {
  const int end = text_end(page, row);
  for (int c = 0; c < end; ++c) out += cp437_utf8(page.cell(row, c).ch);
  out += '\n';
}

}  // namespace

void Renderer::draw_plain(const TextPage& page) {
  for (int r = 0; r < TextPage::kRows; ++r) {
    bool changed = false;
    for (int c = 0; c < TextPage::kCols; ++c) {
      const std::uint8_t ch = page.cell(r, c).ch;
      changed |= ch != shadow_[r][c].ch;
      shadow_[r][c].ch = ch;
    }
    if (changed) append_row_text(page, r, frame_);
  }
}

std::string page_as_text(const TextPage& page) {
  int last = TextPage::kRows - 1;
  while (last >= 0 && text_end(page, last) == 0) --last;
  std::string out;
  for (int r = 0; r <= last; ++r) append_row_text(page, r, out);
  return out;
}

void Renderer::render(const TextPage& page) {
  if (valid_ && page.generation() == generation_) return;
  if (mode_ == Mode::plain)
    draw_plain(page);
  else
    draw_terminal(page);
  valid_ = true;
  generation_ = page.generation();
  if (frame_.empty()) return;
  sink_.write(frame_.data(), frame_.size());
  frame_.clear();
}

}  // namespace vlr::platform
