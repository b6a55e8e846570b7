// The line editor: one text field on one screen row.
#pragma once

#include <cstdint>

namespace vlr {

enum EditOption : std::uint16_t {
  kEditMacros = 0x01,          // Alt+letter appends that letter's keyboard macro
  kEditUpper = 0x02,           // typed characters and macro text upper-cased
  kEditBlankFirst = 0x04,      // first key into an empty text blanks the field
  kEditEdgeExits = 0x08,       // movement past the edges ends the edit
  kEditAlarmUnhandled = 0x10,  // unhandled keys sound the alarm instead of ending
  kEditDigits = 0x20,          // only the digits 0 to 9 can be typed; other characters sound the alarm
};

struct EditState {
  // Insert mode (false: overwrite), kept from one edit to the next.
  bool insert_mode = false;
  // The escape flag: Esc ended the last edit (also set by callers that
  // give up).
  bool escape = false;
};

extern EditState edit;

// Edits `text` (at least width + 1 bytes, zero-terminated) in place at
// (col, row); a negative col starts the field at the cursor. Returns the
// key code that ended the editing.
std::uint16_t edit_line(int width, int col, int row, char* text, std::uint16_t options);

}  // namespace vlr
