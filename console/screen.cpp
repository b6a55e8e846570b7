// The screen model: program-wide screen state, geometry, the cursor,
// clearing and scrolling.
#include "console/screen.h"

#include <cstdarg>
#include <cstdio>

#include "base/settings.h"
#include "console/video.h"
#include "platform/machine.h"

namespace vlr {

ScreenState screen;

namespace {

constexpr int kRowBytes = 160;  // video memory always holds 80 cells a row

int cursor_row_of(std::uint16_t offset) { return offset / kRowBytes; }
int cursor_col_of(std::uint16_t offset) { return (offset % kRowBytes) / 2; }

void set_offset(int offset) { screen.cursor_offset = static_cast<std::uint16_t>(offset < 0 ? 0 : offset); }

// Moves the rows below the protected ones up by one and blanks the last.
void scroll_one_row() {
  if (video::direct()) {
    int rows = screen_rows();
    int cols = screen_cols();
    int first = screen.protected_rows;
    video::Block block;
    if (first + 1 < rows) {
      video::move_down(static_cast<std::uint32_t>(first * kRowBytes),
                       static_cast<std::uint32_t>((first + 1) * kRowBytes), (rows - 1 - first) * cols);
    }
    video::fill(static_cast<std::uint32_t>((rows - 1) * kRowBytes), cols, screen.blank_cell);
  }
  set_offset(screen.cursor_offset - kRowBytes);
  screen.menu_drawn = false;
}

}  // namespace

char* format_message(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  std::vsnprintf(screen.message_buffer, sizeof screen.message_buffer, format, args);
  va_end(args);
  return screen.message_buffer;
}

platform::Stream& output_stream() {
  return screen.output != nullptr ? *screen.output : *platform::machine().standard_output;
}

// The stored geometry is kept only when it fits the page.
int screen_rows() {
  int rows = settings.word(kWordScreenRows);
  return rows >= 1 && rows <= platform::TextPage::kRows ? rows : platform::TextPage::kRows;
}

int screen_cols() {
  int cols = settings.word(kWordScreenCols);
  return cols >= 1 && cols <= platform::TextPage::kCols ? cols : platform::TextPage::kCols;
}

void where_cursor() {
  screen.cursor_row = static_cast<std::uint16_t>(cursor_row_of(screen.cursor_offset));
  screen.cursor_col = static_cast<std::uint16_t>(cursor_col_of(screen.cursor_offset));
}

void show_cursor() {
  if (video::direct()) video::set_cursor_registers(static_cast<std::uint16_t>(screen.cursor_offset / 2));
}

// One row is scrolled when the cells about to be written would pass the end
// of the screen. A text longer than the rest of the screen scrolls further
// rows, never past the protected rows, so that it stays on the page.
void make_room(int count) {
  const int end = screen_rows() * screen_cols();
  int scrolled = 0;
  while (screen.cursor_offset / 2 + count >= end) {
    if (scrolled > 0 && cursor_row_of(screen.cursor_offset) <= screen.protected_rows) break;
    scroll_one_row();
    ++scrolled;
  }
  show_cursor();
}

void gotoxy(int col, int row, Dest to) {
  if (to == kToOutput) return;
  if (row >= screen_rows()) row = screen_rows() - 1;
  if (row < 0) row = 0;
  if (col < 0) col = 0;
  set_offset(row * kRowBytes + col * 2);
  if (!video::direct())
    video::dos_out().printf("\x1b[%u;%uH", static_cast<unsigned>(row + 1), static_cast<unsigned>(col + 1));
}

void line_start() {
  set_offset(cursor_row_of(screen.cursor_offset) * kRowBytes);
  if (!video::direct()) video::dos_char('\r');
}

void new_line(Dest to) {
  if (to == kToOutput) {
    output_stream().putc('\n');
    return;
  }
  set_offset((cursor_row_of(screen.cursor_offset) + 1) * kRowBytes);
  make_room(0);
  // The console gets CR LF so that it returns to column 0 whether or not
  // the stream translates line ends.
  if (!video::direct()) video::dos_print("\r\n");
}

void clear_screen(Dest to) {
  if (to == kToOutput) return;
  screen.cursor_offset = 0;
  screen.message_row = 0;
  screen.first_row_below_menu = 0;
  screen.protected_rows = 0;
  screen.menu_drawn = false;
  screen.output_below_menu = false;
  if (!video::direct()) {
    video::dos_print("\x1b[H\x1b[2J");
    return;
  }
  screen.blank_cell = static_cast<std::uint16_t>(screen.current_attr << 8 | 0x20);
  video::Block block;
  video::fill(0, screen_rows() * screen_cols(), screen.blank_cell);
}

void clear_to_eol(Dest to) {
  if (to == kToOutput) return;
  if (!video::direct()) {
    video::dos_print("\x1b[K");
    return;
  }
  int count = screen_cols() - cursor_col_of(screen.cursor_offset);
  video::Block block;
  video::fill(screen.cursor_offset, count, screen.blank_cell);
}

void clear_rows(int first, int last) {
  for (int row = first; row <= last && row < screen_rows(); ++row) {
    gotoxy(0, row);
    clear_to_eol(kToScreen);
  }
  gotoxy(0, first);
}

void blank_ahead(int count, Dest to) {
  if (to == kToOutput || count <= 0) return;
  if (!video::direct()) {
    for (int i = 0; i < count; ++i) video::dos_char(' ');
    gotoxy(cursor_col_of(screen.cursor_offset), cursor_row_of(screen.cursor_offset));
    return;
  }
  video::Block block;
  video::fill(screen.cursor_offset, count, screen.blank_cell);
}

}  // namespace vlr
