// The line editor. One call edits one field: the text is drawn, keys are
// applied one by one, and the key that ended the edit is handed back so that
// full-screen callers can use movement keys to leave the field.
#include "console/lineedit.h"

#include <cstring>

#include "base/settings.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "platform/ascii.h"

namespace vlr {

EditState edit;

namespace {

constexpr char kWordDelimiters[] = " .,;-\\/";
constexpr int kIndicatorCol = 67;
constexpr char kInsertOn[] = " INSERT  ON ";
constexpr char kInsertOff[] = " INSERT OFF ";

// strchr also finds the terminator of the delimiter string, so '\0' is excluded first; otherwise
// the end of the text would count as a delimiter.
bool is_delimiter(char ch) { return ch != '\0' && std::strchr(kWordDelimiters, ch) != nullptr; }

// One edit in progress: the field, its options and the cursor position.
class Field {
 public:
  Field(int width, int col, int row, char* text, std::uint16_t options)
      : width_(width), col_(col), row_(row), text_(text), options_(options) {}

  std::uint16_t run();

 private:
  int width_;
  int col_;
  int row_;
  // The caller's buffer, edited in place. No copy is kept to go back to, so Esc leaves what was
  // typed up to then.
  char* text_;
  std::uint16_t options_;
  int pos_ = 0;
  // Set by other_key alone, so moving the cursor first does not use up the blanking asked for by
  // kEditBlankFirst.
  bool first_key_seen_ = false;

  bool has(std::uint16_t option) const { return (options_ & option) != 0; }
  int length() const { return static_cast<int>(std::strlen(text_)); }
  void place_cursor() const { gotoxy(col_ + pos_, row_); }
  void redraw_all() const;
  void redraw_from_pos(int trailing_blanks) const;

  void word_left();
  void word_right(int n);
  void toggle_insert() const;
  void remove_at_pos();
  void append_macro(int letter);
  void type_char(std::uint8_t ch);
  // With kEditEdgeExits: whether a movement key leaves the field, at its
  // edge (or, for Up and Down, anywhere).
  bool leaves_at_edge(std::uint16_t key, int n) const;
  // Applies a cursor or editing key; false for any other key.
  bool cursor_key(std::uint16_t key, int n);
  // Applies a key that is neither; returns true (and sets *result) when the
  // key ends the edit.
  bool other_key(std::uint16_t key, std::uint16_t* result);
};

void Field::redraw_all() const {
  gotoxy(col_, row_);
  put_str(text_, kToScreen);
  place_cursor();
}

void Field::redraw_from_pos(int trailing_blanks) const {
  place_cursor();
  put_str(text_ + pos_, kToScreen);
  // Covers the old last character, which would stay on the screen when the text has become one
  // shorter.
  if (trailing_blanks > 0) put_char(' ', kToScreen);
  place_cursor();
}

void Field::word_left() {
  if (pos_ > 0) --pos_;
  while (pos_ > 0 && is_delimiter(text_[pos_])) --pos_;
  while (pos_ > 0 && !is_delimiter(text_[pos_])) --pos_;
}

// Skips delimiters, then the word, then one delimiter: in "ab cd" the cursor goes from 0 to 3, and
// from there to 5, the end n.
void Field::word_right(int n) {
  while (pos_ < n && is_delimiter(text_[pos_])) ++pos_;
  while (pos_ < n && !is_delimiter(text_[pos_])) ++pos_;
  if (pos_ < n) ++pos_;
}

void Field::toggle_insert() const {
  edit.insert_mode = !edit.insert_mode;
  // Drawing the indicator moves the cursor and changes the role, so both are put back before the
  // next key is read.
  const int previous_role = screen.current_role;
  gotoxy(kIndicatorCol, screen_rows() - 1);
  set_role(kRoleStatus);
  put_str(edit.insert_mode ? kInsertOn : kInsertOff, kToScreen);
  set_role(previous_role);
  place_cursor();
}

void Field::remove_at_pos() {
  // The strlen from the removed character on equals the size of the tail with its terminator: in
  // "abcd" at 1, the three bytes 'c', 'd' and '\0' move down and leave "acd".
  std::memmove(text_ + pos_, text_ + pos_ + 1, std::strlen(text_ + pos_));
  redraw_from_pos(1);
}

// Appends at the end of the text wherever the cursor stands, and leaves the cursor there. What
// does not fit is dropped without an alarm: with width 12 and 9 characters present, a macro of 5
// adds its first 3.
void Field::append_macro(int letter) {
  const char* macro = settings.macros[letter];
  const int n = length();
  const int room = width_ - n;
  int added = 0;
  while (added < room && added < kMacroSize && macro[added] != '\0') {
    const auto ch = static_cast<std::uint8_t>(macro[added]);
    text_[n + added] = static_cast<char>(has(kEditUpper) ? platform::upper_ascii(ch) : ch);
    ++added;
  }
  text_[n + added] = '\0';
  pos_ = n + added;
  redraw_all();
}

void Field::type_char(std::uint8_t ch) {
  if (pos_ >= width_) {
    alarm();
    return;
  }
  const int n = length();
  if (edit.insert_mode) {
    // The character at width - 1 drops off a full text.
    const int kept = (n < width_ ? n : width_ - 1) - pos_;
    // With width 5, "abcde", the cursor at 1 and x typed, kept is 3: "bcd" moves up one place and
    // the terminator goes to index 5, giving "axbcd".
    std::memmove(text_ + pos_ + 1, text_ + pos_, static_cast<std::size_t>(kept));
    text_[pos_] = static_cast<char>(ch);
    text_[pos_ + 1 + kept] = '\0';
    place_cursor();
    put_str(text_ + pos_, kToScreen);
    ++pos_;
    place_cursor();
    return;
  }
  text_[pos_] = static_cast<char>(ch);
  if (pos_ == n) text_[pos_ + 1] = '\0';
  put_char(ch, kToScreen);
  ++pos_;
}

bool Field::other_key(std::uint16_t key, std::uint16_t* result) {
  if (has(kEditBlankFirst) && !first_key_seen_ && text_[0] == '\0') blank_ahead(width_, kToScreen);
  first_key_seen_ = true;

  std::uint8_t ch = static_cast<std::uint8_t>(key & 0xFF);
  if (has(kEditUpper)) ch = platform::upper_ascii(ch);

  if (ch == 0) {
    const int letter = has(kEditMacros) ? alt_letter(key) : -1;
    if (letter >= 0) {
      append_macro(letter);
    } else if (has(kEditAlarmUnhandled)) {
      alarm();
    } else {
      *result = key;
      return true;
    }
    return false;
  }
  // Backspace is itself below kSpace, so it has to be handled before the test for control keys.
  if (ch == kBackspace) {
    if (pos_ > 0) {
      --pos_;
      remove_at_pos();
    }
    return false;
  }
  if (ch < kSpace) {
    if (has(kEditAlarmUnhandled)) {
      alarm();
      return false;
    }
    *result = ch;
    return true;
  }
  if (has(kEditDigits) && (ch < '0' || ch > '9')) {
    alarm();
    return false;
  }
  type_char(ch);
  return false;
}

// Tested before cursor_key moves anything, so the key that brings the cursor to the edge stays in
// the field and the next press leaves it: from 1, Left goes to 0, then out.
bool Field::leaves_at_edge(std::uint16_t key, int n) const {
  if (!has(kEditEdgeExits)) return false;
  switch (key) {
    case kHome:
    case kLeft:
    case kCtrlLeft: return pos_ == 0;
    case kEnd: return pos_ == n;
    case kRight:
    case kCtrlRight: return pos_ >= n;
    case kUp:
    case kDown: return true;
    default: return false;
  }
}

bool Field::cursor_key(std::uint16_t key, int n) {
  switch (key) {
    case kHome: pos_ = 0; return true;
    case kEnd: pos_ = n; return true;
    case kLeft:
      if (pos_ > 0) --pos_;
      return true;
    case kRight:
      if (pos_ < n) ++pos_;
      return true;
    case kUp:
    case kDown: alarm(); return true;
    case kCtrlLeft: word_left(); return true;
    case kCtrlRight: word_right(n); return true;
    case kIns: toggle_insert(); return true;
    case kDel:
      if (pos_ < n) remove_at_pos();
      return true;
    case kCtrlEnd:
      text_[pos_] = '\0';
      // n is still the length before the cut, so the blanks cover just the removed tail: "abcdef"
      // cut at 2 blanks 4 columns.
      blank_ahead(n - pos_, kToScreen);
      return true;
    default: return false;
  }
}

// The order of the tests matters: ending keys first, then the edge test, then cursor keys, so that
// other_key sees only what is left. Enter and line feed are both reported as kEnter.
std::uint16_t Field::run() {
  edit.escape = false;
  redraw_all();
  for (;;) {
    const std::uint16_t key = get_key();
    switch (key) {
      case kEnter:
      case kLineFeed: new_line(kToScreen); return kEnter;
      case kCtrlR: return kCtrlR;
      case kEsc: edit.escape = true; return kEsc;
      default: break;
    }
    const int n = length();
    if (leaves_at_edge(key, n)) return key;
    if (cursor_key(key, n)) {
      place_cursor();
      continue;
    }
    std::uint16_t result = 0;
    if (other_key(key, &result)) return result;
  }
}

}  // namespace

std::uint16_t edit_line(int width, int col, int row, char* text, std::uint16_t options) {
  if (col < 0) {
    where_cursor();
    col = screen.cursor_col;
    row = screen.cursor_row;
  }
  // A negative width would make the cut below write in front of the buffer.
  if (width < 0) width = 0;
  // A default longer than the field is cut to the width.
  if (static_cast<int>(std::strlen(text)) > width) text[width] = '\0';
  return Field(width, col, row, text, options).run();
}

}  // namespace vlr
