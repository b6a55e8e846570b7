/*
 * Prompts for a file name and edits it in place on the screen.
 */
#include "console/name_prompt.h"

#include "console/keyboard.h"
#include "console/lineedit.h"
#include "console/screen.h"

namespace vlr {
namespace {

constexpr int kMaxNameLength = 60;
constexpr std::uint16_t kNameEditOptions = kEditMacros | kEditUpper | kEditAlarmUnhandled;

}  // namespace

bool edit_file_name(const char* direction, const char* kind, char* name) {
  put_strs(kToScreen, {"Enter/edit ", direction, " ", kind, " file name or ", abort_key_text, ":\n"});
  return edit_name_here(name);
}

bool edit_name_here(char* name) {
  // Derives cursor_col and cursor_row from cursor_offset; edit_line would otherwise start at a
  // stale position.
  where_cursor();
  // A flag left set by an earlier edit would make this one return false.
  edit.escape = false;
  const std::uint16_t key = edit_line(kMaxNameLength, screen.cursor_col, screen.cursor_row, name, kNameEditOptions);
  if (key == kEsc) edit.escape = true;
  return !edit.escape;
}

}  // namespace vlr
