#include "platform/internal/renderer.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>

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

void Renderer::set_terminal(const TerminalKind& kind, const GlyphTable& glyphs) {
  kind_ = kind;
  glyphs_ = glyphs;
  if (mode_ == Mode::terminal) invalidate();
}

void Renderer::resize(int rows, int cols) {
  rows_ = std::max(rows, 1);
  cols_ = std::max(cols, 1);
  invalidate();
}

Renderer::Style Renderer::style_of(std::uint8_t attr, bool mono, bool blink_enabled, bool colour) {
  Style s;
  if (!mono && !colour) {
    // Attributes alone: what stands out in colour still stands out.
    s.fg = s.bg = 0xFF;
    s.bold = attr & 0x08;
    s.reverse = (attr & 0x70) != 0;
    s.blink = blink_enabled && (attr & 0x80);
    return s;
  }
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
  if (too_small()) {
    if (full) draw_size_note();
    return;
  }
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
      const Style s = style_of(cell.attr, mono_, blink_enabled_, kind_.colour);
      if (!style_known || !(s == style_)) append_sgr(s);
      style_known = true;
      frame_ += glyphs_[s.hidden ? std::uint8_t{' '} : cell.ch];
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
    if (cursor_shown_ != 1 && kind_.private_modes) frame_ += "\x1b[?25h";
    cursor_shown_ = 1;
  } else {
    if (cursor_shown_ != 0 && kind_.private_modes) frame_ += "\x1b[?25l";
    cursor_shown_ = 0;
  }
}

void Renderer::draw_size_note() {
  frame_ += "\x1b[0m\x1b[H\x1b[2J";
  style_ = Style{};
  const std::string note = size_note(rows_, cols_);
  int row = 0;
  for (std::size_t at = 0; at < note.size(); ++row) {
    const std::size_t end = note.find('\n', at);
    move_to(row, 0);
    frame_.append(note, at, end - at);
    out_row_ = out_col_ = -1;
    at = end + 1;
  }
  // The cursor rests after the note.
  move_to(std::min(row, rows_ - 1), 0);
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

void append_row_text(const TextPage& page, int row, const GlyphTable& glyphs, std::string& out) {
  const int end = text_end(page, row);
  for (int c = 0; c < end; ++c) out += glyphs[page.cell(row, c).ch];
  out += '\n';
}

}  // namespace

std::string size_note(int rows, int cols) {
  const std::string text = "This window is " + std::to_string(cols) + " x " + std::to_string(rows) +
                           ". VOLARIUM needs at least 80 x 25: please make the window larger.";
  // Words wrapped at the width (a word longer than that is cut).
  const std::size_t width = static_cast<std::size_t>(std::max(cols, 1));
  std::string out, line;
  int lines = 0;
  auto end_line = [&] {
    if (lines < rows) out += line + '\n';
    ++lines;
    line.clear();
  };
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find(' ', at);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(at, std::min(end - at, width));
    if (!line.empty() && line.size() + 1 + word.size() > width) end_line();
    line += (line.empty() ? "" : " ") + word;
    at = end + 1;
  }
  if (!line.empty()) end_line();
  return out;
}

void Renderer::draw_plain(const TextPage& page) {
  for (int r = 0; r < TextPage::kRows; ++r) {
    bool changed = false;
    for (int c = 0; c < TextPage::kCols; ++c) {
      const std::uint8_t ch = page.cell(r, c).ch;
      changed |= ch != shadow_[r][c].ch;
      shadow_[r][c].ch = ch;
    }
    if (changed) append_row_text(page, r, glyphs_, frame_);
  }
}

std::string page_as_text(const TextPage& page, const GlyphTable& glyphs) {
  int last = TextPage::kRows - 1;
  while (last >= 0 && text_end(page, last) == 0) --last;
  std::string out;
  for (int r = 0; r <= last; ++r) append_row_text(page, r, glyphs, out);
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
