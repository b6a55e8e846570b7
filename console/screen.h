// Screen output: the program's model of the 25 x 80 text screen and the
// three writing methods ("DOS" through the ANSI console, "MDA" and "CGA"
// directly into video memory). Every text routine takes a destination: the
// screen, or (kToOutput) the current output stream instead.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "platform/stream.h"

namespace vlr {

// Where a text routine writes: the screen, or the current output stream
// (a report's printer, file or the console).
enum Dest : std::uint8_t { kToOutput = 0, kToScreen = 1 };

enum ScreenMethod : std::uint16_t { kMethodDos = 0, kMethodMda = 1, kMethodCga = 2 };

// Colour roles.
enum Role : std::uint16_t { kRoleNormal = 0, kRoleHighlight = 1, kRoleStatus = 2, kRoleBar = 3, kRoleBorder = 4 };

// The size of the program-wide buffer in which messages are formatted.
constexpr int kMessageBufferSize = 512;

struct ScreenState {
  // The method in force and the video segment live in the settings block
  // (words 5 and 16); the method setting edited by the menu as well.
  std::uint16_t startup_method = kMethodDos;
  std::uint16_t startup_segment = 0;
  std::uint16_t cursor_offset = 0;  // row * 160 + col * 2
  std::uint16_t cursor_row = 0;     // set by where_cursor
  std::uint16_t cursor_col = 0;
  std::uint8_t current_attr = 0x07;
  std::uint8_t normal_attr = 0x07;
  std::uint8_t highlight_attr = 0x0F;
  std::uint8_t status_attr = 0x70;
  std::uint8_t bar_attr = 0x50;
  std::uint16_t blank_cell = 0x0720;
  std::uint16_t current_role = 0;
  std::uint8_t cga_video_off = 0x01;
  std::uint8_t cga_video_on = 0x2D;
  std::uint16_t protected_rows = 0;
  std::uint16_t message_row = 0;
  std::uint16_t first_row_below_menu = 0;
  bool menu_drawn = false;
  bool output_below_menu = false;
  // Target of text written with the to-screen flag 0. nullptr means
  // standard output (the console).
  platform::Stream* output = nullptr;
  // Raw console mode bookkeeping.
  bool raw_saved = false;
  std::uint8_t raw_saved_byte = 0;
  char message_buffer[kMessageBufferSize] = {};
};

extern ScreenState screen;

// printf into the message buffer (bounded); returns screen.message_buffer.
// The compiler checks every call's arguments against its format (a mismatch
// is an error).
char* format_message(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The current output stream (standard output unless a report opened one).
platform::Stream& output_stream();

void set_display(int method);
void clear_screen(Dest to);
void clear_to_eol(Dest to);
void blank_ahead(int count, Dest to);
void put_spaces(int count, Dest to);
void put_char(std::uint8_t ch, Dest to);
void put_str(const char* text, Dest to);
void put_hilite(const char* text);
void put_field(int width, const char* text, Dest to);
void put_hilite_field(int width, const char* text);
void paint_bar(int width);
void new_line(Dest to);
void line_start();
void where_cursor();
void gotoxy(int col, int row, Dest to = kToScreen);
void clear_rows(int first, int last);
void make_room(int count);
void show_cursor();
void set_role(int role);
// The screen attributes from the colour settings; `mode_escape` also sends
// the DOS console its colour or monochrome mode.
enum class ColourApply { attributes_only, with_mode_escape };
void apply_colours(ColourApply how);
std::uint8_t role_attribute(int role);
int put_long(long value, int width, Dest to);
int put_int(int value, int width, Dest to);
void put_line(const char* text, Dest to);
void put_strs(Dest to, std::initializer_list<const char*> texts);
void alarm();
// Raw output on the DOS console: `set` switches it on when the raw-mode
// setting asks for it (the first call keeps the mode as it was), `restore`
// puts back what was kept.
enum class RawMode { set, restore };
void raw_mode(RawMode mode);

// Rows and columns of the screen (settings words 17 and 18).
int screen_rows();
int screen_cols();

}  // namespace vlr
