// Text output: characters, strings, fields, spaces and numbers, to the
// screen or, with kToOutput, to the current output stream.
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

// `count` blanks to the output stream, a block at a time (none for a count
// of 0 or less).
void write_blanks(int count) {
  static constexpr char kBlanks[] = "                                                                ";
  constexpr int kBlock = sizeof kBlanks - 1;
  for (; count > 0; count -= kBlock) write_stream(kBlanks, static_cast<std::size_t>(count < kBlock ? count : kBlock));
}

// `length` bytes of text, taken as they are (highlighted or not on the
// screen).
void text_bytes(const char* text, std::size_t length, Dest to, bool hilite) {
  if (to == kToOutput) {
    write_stream(text, length);
    return;
  }
  make_room(static_cast<int>(length));
  bool dos = !video::direct();
  if (dos && hilite) set_role(kRoleHighlight);
  std::uint8_t attr = hilite ? screen.highlight_attr : screen.current_attr;
  for (std::size_t i = 0; i < length; ++i) emit(static_cast<std::uint8_t>(text[i]), attr);
  if (dos && hilite) set_role(kRoleNormal);
}

// At most `width` bytes of the text, then blanks to the full width.
void field(int width, const char* text, Dest to, bool hilite) {
  if (width <= 0) return;
  std::size_t length = strnlen(text, static_cast<std::size_t>(width));
  text_bytes(text, length, to, hilite);
  put_spaces(width - static_cast<int>(length), to);
}

// A number formatted into `text`, padded to `width`: leading blanks for a
// positive width, trailing blanks for a negative one when allowed.
int put_number(const char* text, int width, Dest to, bool pad_after) {
  int length = static_cast<int>(std::strlen(text));
  if (width > length) put_spaces(width - length, to);
  put_str(text, to);
  if (pad_after && -width > length) put_spaces(-width - length, to);
  return length;
}

}  // namespace

void put_char(std::uint8_t ch, Dest to) {
  if (to == kToOutput) {
    output_stream().putc(ch);
    return;
  }
  make_room(1);
  emit(ch, screen.current_attr);
}

void put_str(const char* text, Dest to) {
  std::size_t length = std::strlen(text);
  if (to == kToOutput) {
    write_stream(text, length);
    return;
  }
  make_room(static_cast<int>(length));
  bool dos = !video::direct();
  std::uint8_t attr = screen.current_attr;
  for (std::size_t i = 0; i < length; ++i) {
    auto ch = static_cast<std::uint8_t>(text[i]);
    if (ch == '\n') {
      new_line(kToScreen);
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
      new_line(kToScreen);
    } else {
      emit(ch, screen.highlight_attr);
    }
  }
  if (dos) set_role(kRoleNormal);
}

void put_field(int width, const char* text, Dest to) { field(width, text, to, false); }

void put_text(const char* text, int length, Dest to) {
  if (length > 0) text_bytes(text, static_cast<std::size_t>(length), to, false);
}

void put_hilite_field(int width, const char* text) { field(width, text, kToScreen, true); }

void put_spaces(int count, Dest to) {
  if (to == kToOutput) {
    write_blanks(count);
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
int put_long(long value, int width, Dest to) {
  char text[24];
  std::snprintf(text, sizeof text, "%ld", value);
  return put_number(text, width, to, false);
}

int put_int(int value, int width, Dest to) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", value);
  return put_number(text, width, to, true);
}

void put_line(const char* text, Dest to) {
  put_str(text, to);
  new_line(to);
}

void put_strs(Dest to, std::initializer_list<const char*> texts) {
  for (const char* text : texts) put_str(text, to);
}

void alarm() {
  if (settings.flag(kFlagAlarmOff) == 0) video::dos_char(0x07);
}

}  // namespace vlr
