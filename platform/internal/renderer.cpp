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

bool Renderer::erasable(const Style& s) { return !s.bold && !s.underline && !s.blink && !s.reverse; }

void Renderer::append_sgr(const Style& s, bool known) {
  const bool colours = s.fg != 0xFF && !s.hidden;
  const bool had_colours = style_.fg != 0xFF && !style_.hidden;
  // From a known state only what changes is sent, unless something must
  // be switched off: then everything is set afresh after a reset.
  const bool reset = !known || (style_.bold && !s.bold) || (style_.underline && !s.underline) ||
                     (style_.blink && !s.blink) || (style_.reverse && !s.reverse) || (had_colours && !colours);
  std::string params = reset ? "0" : "";
  auto add = [&](const char* p) {
    if (!params.empty()) params += ';';
    params += p;
  };
  if (s.bold && (reset || !style_.bold)) add("1");
  if (s.underline && (reset || !style_.underline)) add("4");
  if (s.blink && (reset || !style_.blink)) add("5");
  if (s.reverse && (reset || !style_.reverse)) add("7");
  if (colours) {
    char buf[8];
    if (reset || !had_colours || s.fg != style_.fg) {
      std::snprintf(buf, sizeof buf, "%d", s.fg < 8 ? 30 + s.fg : 90 + (s.fg - 8));
      add(buf);
    }
    if (reset || !had_colours || s.bg != style_.bg || s.bright_bg != style_.bright_bg) {
      std::snprintf(buf, sizeof buf, "%d", (s.bright_bg ? 100 : 40) + s.bg);
      add(buf);
    }
  }
  style_ = s;
  if (params.empty()) return;
  frame_ += "\x1b[";
  frame_ += params;
  frame_ += 'm';
}

void Renderer::move_to(int row, int col) {
  if (row == out_row_ && col == out_col_) return;
  char buf[32];
  if (col == 0 && out_col_ >= 0 && (row == out_row_ || row == out_row_ + 1)) {
    // Back to the row's start, or down to the next one (never past the
    // page's last row, so nothing scrolls).
    frame_ += row == out_row_ ? "\r" : "\r\n";
  } else if (row == out_row_ && out_col_ >= 0 && col > out_col_) {
    std::snprintf(buf, sizeof buf, "\x1b[%dC", col - out_col_);
    frame_ += buf;
  } else {
    std::snprintf(buf, sizeof buf, "\x1b[%d;%dH", row + 1, col + 1);
    frame_ += buf;
  }
  out_row_ = row;
  out_col_ = col;
}

// The attribute of the blanks that most cells of the page are, when they
// can be erased to (a blank the terminal's erasing makes looks the same).
int Renderer::clearing_attribute(const TextPage& page) const {
  int count[256] = {};
  for (int r = 0; r < TextPage::kRows; ++r)
    for (int c = 0; c < TextPage::kCols; ++c) {
      const Cell cell = page.cell(r, c);
      if (cell.ch == ' ') ++count[cell.attr];
    }
  int best = -1;
  for (int a = 0; a < 256; ++a)
    if (count[a] > 0 && (best < 0 || count[a] > count[best]) &&
        erasable(style_of(static_cast<std::uint8_t>(a), mono_, blink_enabled_, kind_.colour)))
      best = a;
  return best;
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
  // Where the terminal is the page's size, a full frame clears it in the
  // page's commonest blank, and those cells need nothing more; on a larger
  // one the cells beyond the page keep the terminal's own colours and every
  // cell of the page is drawn.
  const bool fits = rows_ == TextPage::kRows && cols_ == TextPage::kCols;
  bool every_cell = false;
  if (full) {
    const int clearing = fits ? clearing_attribute(page) : -1;
    if (clearing >= 0) {
      append_sgr(style_of(static_cast<std::uint8_t>(clearing), mono_, blink_enabled_, kind_.colour), false);
      for (auto& row : shadow_)
        for (Cell& cell : row) cell = Cell{' ', static_cast<std::uint8_t>(clearing)};
    } else {
      append_sgr(Style{.fg = 0xFF, .bg = 0xFF}, false);
      every_cell = true;
    }
    frame_ += "\x1b[H\x1b[2J";
    out_row_ = out_col_ = 0;
    style_known = true;
  }
  const int rows = std::min(rows_, TextPage::kRows);
  const int cols = std::min(cols_, TextPage::kCols);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      const Cell cell = page.cell(r, c);
      if (!every_cell && cell == shadow_[r][c]) continue;
      const Style s = style_of(cell.attr, mono_, blink_enabled_, kind_.colour);
      // A run of blanks of one attribute from here: erased rather than
      // written where that is shorter.
      int run = 1;
      if (cell.ch == ' ' && erasable(s))
        while (c + run < cols && page.cell(r, c + run) == cell) ++run;
      // "\x1b[K" takes 3 bytes; "\x1b[nX" 4 or 5, and leaves the cursor
      // where it was, for a move past the run.
      const bool to_row_end = c + run == cols && cols == cols_;
      const bool erase = (to_row_end && run > 3) || (run > kEraseRunMin && kind_.colour);
      skip_to(page, r, c, style_known);
      if (!style_known || !(s == style_)) append_sgr(s, style_known);
      style_known = true;
      if (erase) {
        char buf[16] = "\x1b[K";
        if (!to_row_end) std::snprintf(buf, sizeof buf, "\x1b[%dX", run);
        frame_ += buf;
        for (int k = 0; k < run; ++k) shadow_[r][c + k] = cell;
        c += run - 1;
        continue;
      }
      shadow_[r][c] = cell;
      frame_ += glyphs_[s.hidden ? std::uint8_t{' '} : cell.ch];
      // At the right margin (no autowrap) the terminal's cursor stays put.
      out_col_ = c + 1 < cols_ ? c + 1 : -1;
    }
  }
  draw_cursor(page);
}

// Moves the terminal's cursor to (row, col) of a frame being drawn: over
// a few unchanged cells of the row by writing them again where that is
// shorter than a cursor movement and needs no change of attribute.
void Renderer::skip_to(const TextPage& page, int row, int col, bool style_known) {
  if (row == out_row_ && out_col_ >= 0 && col > out_col_ && col - out_col_ <= kRewriteRunMax && style_known) {
    std::string again;
    for (int c = out_col_; c < col; ++c) {
      const Cell cell = page.cell(row, c);
      const Style s = style_of(cell.attr, mono_, blink_enabled_, kind_.colour);
      if (!(s == style_)) {
        again.clear();
        break;
      }
      again += glyphs_[s.hidden ? std::uint8_t{' '} : cell.ch];
    }
    // "\x1b[nC" takes 4 bytes or more.
    if (!again.empty() && again.size() < 4) {
      frame_ += again;
      out_col_ = col;
      return;
    }
  }
  move_to(row, col);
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
