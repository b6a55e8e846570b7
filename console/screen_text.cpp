// Text output: characters, strings, fields, spaces and numbers, to the
// screen or, with the to-screen flag 0, to the current output stream.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "base/settings.h"
#include "console/screen.h"
#include "console/video.h"

namespace vlr {
namespace {

constexpr std::uint8_t kHighlightOn = 0x0C;   // form feed
constexpr std::uint8_t kHighlightOff = 0x09;  // tab

// One character at the cursor in the given attribute (the DOS method uses
// the console's colour); the cursor advances one cell.
void emit(std::uint8_t ch, std::uint8_t attr) {
  if (video::direct()) {
    video::write_cell(screen.cursor_offset, ch, attr);
  } else {
    video::dos_char(ch);
  }
  screen.cursor_offset = static_cast<std::uint16_t>(screen.cursor_offset + 2);
}

void write_stream(const char* text, std::size_t length) { output_stream().write(text, length); }

// At most `width` bytes of the text, then blanks to the full width.
void field(int width, const char* text, int flag, bool hilite) {
  if (width <= 0) return;
  std::size_t length = strnlen(text, static_cast<std::size_t>(width));
  if (flag == 0) {
    write_stream(text, length);
  } else {
    make_room(static_cast<int>(length));
    bool dos = !video::direct();
    if (dos && hilite) set_role(kRoleHighlight);
    std::uint8_t attr = hilite ? screen.highlight_attr : screen.current_attr;
    for (std::size_t i = 0; i < length; ++i) emit(static_cast<std::uint8_t>(text[i]), attr);
    if (dos && hilite) set_role(kRoleNormal);
  }
  put_spaces(width - static_cast<int>(length), flag);
}

// A number formatted into `text`, padded to `width`: leading blanks for a
// positive width, trailing blanks for a negative one when allowed.
int put_number(const char* text, int width, int flag, bool pad_after) {
  int length = static_cast<int>(std::strlen(text));
  if (width > length) put_spaces(width - length, flag);
  put_str(text, flag);
  if (pad_after && -width > length) put_spaces(-width - length, flag);
  return length;
}

}  // namespace

void put_char(std::uint8_t ch, int flag) {
  if (flag == 0) {
    output_stream().putc(ch);
    return;
  }
  make_room(1);
  emit(ch, screen.current_attr);
}

void put_str(const char* text, int flag) {
  std::size_t length = std::strlen(text);
  if (flag == 0) {
    write_stream(text, length);
    return;
  }
  make_room(static_cast<int>(length));
  bool dos = !video::direct();
  std::uint8_t attr = screen.current_attr;
  for (std::size_t i = 0; i < length; ++i) {
    auto ch = static_cast<std::uint8_t>(text[i]);
    if (ch == '\n') {
      new_line(1);
    } else if (ch == kHighlightOn) {
      if (dos) set_role(kRoleHighlight);
      attr = screen.highlight_attr;
    } else if (ch == kHighlightOff) {
      if (dos) set_role(kRoleNormal);
      attr = screen.current_attr;
    } else {
      emit(ch, attr);
    }
  }
}

void put_hilite(const char* text) {
  std::size_t length = std::strlen(text);
  make_room(static_cast<int>(length));
  bool dos = !video::direct();
  if (dos) set_role(kRoleHighlight);
  for (std::size_t i = 0; i < length; ++i) {
    auto ch = static_cast<std::uint8_t>(text[i]);
    if (ch == '\n') {
      new_line(1);
    } else {
      emit(ch, screen.highlight_attr);
    }
  }
  if (dos) set_role(kRoleNormal);
}

void put_field(int width, const char* text, int flag) { field(width, text, flag, false); }

void put_hilite_field(int width, const char* text) { field(width, text, 1, true); }

void put_spaces(int count, int flag) {
  if (flag == 0) {
    for (int i = 0; i < count; ++i) output_stream().putc(' ');
    return;
  }
  if (count < 0) {
    int back = -count;
    if (back > screen.cursor_offset / 2) back = screen.cursor_offset / 2;
    screen.cursor_offset = static_cast<std::uint16_t>(screen.cursor_offset - 2 * back);
    if (!video::direct()) {
      for (int i = 0; i < back; ++i) video::dos_char('\b');
    }
    return;
  }
  make_room(count);
  if (video::direct()) {
    video::Block block;
    video::fill(screen.cursor_offset, count, screen.blank_cell);
  } else {
    for (int i = 0; i < count; ++i) video::dos_char(' ');
  }
  screen.cursor_offset = static_cast<std::uint16_t>(screen.cursor_offset + 2 * count);
}

void paint_bar(int width) {
  if (!video::direct()) return;
  int count = width < 1 ? 1 : width;
  for (int i = 0; i < count; ++i) {
    video::write_attr(screen.cursor_offset + 2 * static_cast<std::uint32_t>(i), screen.bar_attr);
  }
}

// The numbers are formatted in a buffer of their own, so that a message
// being composed in the message buffer survives them.
int put_long(long value, int width, int flag) {
  char text[24];
  std::snprintf(text, sizeof text, "%ld", value);
  return put_number(text, width, flag, false);
}

int put_int(int value, int width, int flag) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", value);
  return put_number(text, width, flag, true);
}

void put_line(const char* text, int flag) {
  put_str(text, flag);
  new_line(flag);
}

void put_strs(int count, int flag, ...) {
  std::va_list args;
  va_start(args, flag);
  for (int i = 0; i < count; ++i) put_str(va_arg(args, const char*), flag);
  va_end(args);
}

void alarm() {
  if (settings.flag(kFlagAlarmOff) == 0) video::dos_char(0x07);
}

}  // namespace vlr
