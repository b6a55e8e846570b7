// Messages and questions below the menus: the message routine and its row
// bookkeeping, string and number entry, one-key and Y/N answers and the
// fixed prompts.
#include "console/dialog.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "console/keyboard.h"
#include "console/lineedit.h"
#include "console/screen.h"
#include "platform/ascii.h"
#include "platform/machine.h"

namespace vlr {

// number_error describes the latest number entry only: typed_number clears it before each edit, so
// a caller must read it before asking for another number.
DialogState dialog;

namespace {

constexpr int kLineWidth = 80;
// getname starts a new row for its abort notice when fewer columns remain.
constexpr int kAbortNoticeRoom = 24;
// Typed answers: macros, blank on first key, alarm on unhandled keys.
constexpr std::uint16_t kAnswerOptions = kEditMacros | kEditBlankFirst | kEditAlarmUnhandled;
constexpr std::uint16_t kDigitOptions = kEditDigits | kEditBlankFirst | kEditAlarmUnhandled;
// Tells get_answer to show no default; a bare Enter then comes back as kEnter itself.
constexpr std::uint8_t kNoDefault = 0xFF;

int bottom_row() { return screen_rows() - 1; }

// The leading decimal number of text as a "%ld" conversion reads it, kept
// within the 32-bit range; false when the text does not begin with one.
bool leading_number(const char* text, long* value) {
  char* end = nullptr;
  long n = std::strtol(text, &end, 10);
  // No digits were converted, as with an empty answer or "abc"; "12abc" passes and gives 12.
  if (end == text) return false;
  // A long can be wider than 32 bits, so 3000000000 is brought down to 2147483647 here.
  if (n > INT32_MAX) n = INT32_MAX;
  if (n < INT32_MIN) n = INT32_MIN;
  *value = n;
  return true;
}

// The text highlighted; each row it writes on holds nothing after it, so
// that no tail of an older, longer text stays beside it.
void put_message_text(const char* text) {
  char line[kMessageBufferSize];
  for (;;) {
    const char* lf = std::strchr(text, '\n');
    std::size_t n = lf != nullptr ? static_cast<std::size_t>(lf - text) : std::strlen(text);
    // A line too long for the copy loses its tail, since the next pass resumes after the line feed
    // and not at the cut.
    if (n > sizeof line - 1) n = sizeof line - 1;
    std::memcpy(line, text, n);
    line[n] = '\0';
    put_hilite(line);
    clear_to_eol(kToScreen);
    // Leaving before the line break keeps the cursor behind the last line, where message appends
    // its key prompt.
    if (lf == nullptr) return;
    new_line(kToScreen);
    text = lf + 1;
  }
}

}  // namespace

// Moves message_row down when other output has reached or passed it, stepping over a partly
// written row. With message_row 8 and the cursor at row 10, column 5, the message goes to row 11;
// at column 0 it would take row 10.
void next_message_line() {
  where_cursor();
  if (screen.cursor_row >= screen.message_row)
    screen.message_row = static_cast<std::uint16_t>(screen.cursor_row + (screen.cursor_col > 0 ? 1 : 0));
  make_room(kLineWidth);
  gotoxy(0, screen.message_row);
}

// The placement bits are tested in order, so kMsgBottomRow wins over kMsgInPlace. The return value
// is the key that ended the wait, or 0 with kMsgNoWait, which also leaves the cursor right after
// the text.
std::uint16_t message(const char* text, std::uint16_t options) {
  screen.output_below_menu = true;
  if (!(options & kMsgNoAlarm)) alarm();
  if (options & kMsgBottomRow) {
    make_room(kLineWidth);
    gotoxy(0, bottom_row());
  } else if (!(options & kMsgInPlace)) {
    next_message_line();
    ++screen.message_row;
  }
  put_message_text(text);
  if (options & kMsgNoWait) return 0;
  put_hilite(" - hit any key");
  const std::uint16_t key = get_key();
  // Ctrl-C raises the interrupt request and is still returned as the key.
  if (key == kCtrlC) keyboard.interrupt_request = 1;
  if (!(options & kMsgBottomRow)) new_line(kToScreen);
  return key;
}

// The default is copied into the buffer, cut to maxlen, and edited there, so accepting it returns
// a new text and never the caller's pointer. Deleting all of it gives null.
OwnedText getname(int maxlen, int upper, const char* default_text) {
  screen.output_below_menu = true;
  if (maxlen < 0) maxlen = 0;
  OwnedText buffer(new (std::nothrow) char[static_cast<std::size_t>(maxlen) + 1]);
  if (!buffer) {
    message("Out of memory in getname", 0);
    // edit_line is not reached on this path, so the escape flag is set by hand.
    edit.escape = true;
    return nullptr;
  }
  int n = 0;
  if (default_text != nullptr)
    while (n < maxlen && default_text[n] != '\0') {
      buffer[n] = default_text[n];
      ++n;
    }
  buffer[n] = '\0';

  where_cursor();
  const std::uint16_t options = static_cast<std::uint16_t>(kAnswerOptions | (upper ? kEditUpper : 0));
  if (edit_line(maxlen, screen.cursor_col, screen.cursor_row, buffer.get(), options) == kEsc) {
    where_cursor();
    // The notice is 23 characters long: from column 56 it still fits on the row, from column 57 it
    // starts a new one.
    if (kLineWidth - screen.cursor_col < kAbortNoticeRoom) new_line(kToScreen);
    put_line("*** Command aborted ***", kToScreen);
    buffer[0] = '\0';
  }
  if (buffer[0] == '\0') buffer.reset();
  return buffer;
}

namespace {

// Edits a number field of `width` characters into the message buffer.
const char* typed_number(int width, bool digits_only) {
  dialog.number_error = false;
  screen.message_buffer[0] = '\0';
  // The field is edited in the shared message buffer, with one byte kept for the terminator.
  if (width > kMessageBufferSize - 1) width = kMessageBufferSize - 1;
  where_cursor();
  const std::uint16_t options = digits_only ? kDigitOptions : kAnswerOptions;
  edit_line(width, screen.cursor_col, screen.cursor_row, screen.message_buffer, options);
  // Points into the shared buffer, so the caller must parse it before anything else writes there.
  return screen.message_buffer;
}

void number_alarm() {
  alarm();
  dialog.number_error = true;
}

}  // namespace

// An answer beyond the 32-bit range is clamped without an alarm; only text with no leading number
// raises one, and an empty answer takes the default silently.
long get_number(long default_value, int width, bool digits_only) {
  const char* text = typed_number(width, digits_only);
  long value = 0;
  if (leading_number(text, &value)) return value;
  if (text[0] != '\0') number_alarm();
  return default_value;
}

std::optional<std::uint32_t> get_unsigned(std::uint32_t default_value, int width) {
  const char* text = typed_number(width, false);
  char* end = nullptr;
  // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would make a
  // good number look too large.
  errno = 0;
  const long long n = std::strtoll(text, &end, 10);
  if (end == text) {
    if (text[0] != '\0') number_alarm();
    return default_value;
  }
  // The wider type lets "-1" and "4294967296" be seen as out of range before the cast would wrap
  // them to 4294967295 and 0.
  if (errno == ERANGE || n < 0 || n > UINT32_MAX) {
    number_alarm();
    return std::nullopt;
  }
  return static_cast<std::uint32_t>(n);
}

std::uint8_t get_answer(std::uint8_t default_char) {
  if (default_char != kNoDefault) {
    put_char(default_char, kToScreen);
    put_spaces(-1, kToScreen);
  }
  // Extended keys carry their code in the high byte, so they become 0 here, are shown as ^@ and
  // are returned as 0.
  std::uint8_t ch = platform::upper_ascii(static_cast<std::uint8_t>(get_key() & 0xFF));
  if (ch == kEnter) {
    if (default_char != kNoDefault) ch = default_char;
  } else if (ch >= kSpace) {
    put_char(ch, kToScreen);
  } else if (ch != kEsc) {
    put_char('^', kToScreen);
    // Adding 64 turns a control code into its letter: Ctrl-A is 1 and shows as ^A.
    put_char(static_cast<std::uint8_t>(ch + 64), kToScreen);
  }
  new_line(kToScreen);
  return ch;
}

// Esc is no way out: any answer but Y or N repeats the question. Without a default the shown
// character is a blank, so a bare Enter asks again too.
bool yes_no(YesNoDefault default_answer) {
  const std::uint8_t shown = default_answer == YesNoDefault::yes ? 'Y' : default_answer == YesNoDefault::no ? 'N' : ' ';
  for (;;) {
    const std::uint8_t ch = get_answer(shown);
    if (ch == 'Y') return true;
    if (ch == 'N') return false;
    put_str("\nY or N answer required: ", kToScreen);
  }
}

void ready_printer() {
  message("Ready printer", kMsgBottomRow | kMsgNoAlarm);
  // A bottom-row message ends without a line break, so the cursor is still on its row and the text
  // can be erased.
  line_start();
  clear_to_eol(kToScreen);
}

// The text already asks for a key, so message is told not to add its own prompt. Read here, a
// Ctrl-C is returned without raising the interrupt request.
std::uint16_t wait_for_menu() {
  message("Hit any key to return to menu...", kMsgBottomRow | kMsgNoAlarm | kMsgNoWait);
  return get_key();
}

// Drops the keys typed ahead, both buffered and still waiting at the machine, so that an old key
// cannot dismiss the message before it is read.
void what(std::uint16_t options) {
  empty_typeahead();
  platform::KeyInput& dos_keys = *platform::machine().keys;
  while (dos_keys.key_waiting())
    if (dos_keys.read_nowait() < 0) break;
  message("What?", options);
}

}  // namespace vlr
