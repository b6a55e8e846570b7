// The 26 keyboard macros and their editor.
#include "config/macros.h"

#include <cstring>

#include "base/settings.h"
#include "config/configfile.h"
#include "console/dialog.h"
#include "console/keyboard.h"
#include "console/lineedit.h"
#include "console/screen.h"

namespace vlr {
namespace {

constexpr int kMacroWidth = kMacroSize - 1;  // 22 characters
constexpr int kTableRows = 9;                // A-I, J-R, S-Z in three columns
constexpr int kCellWidth = 26;
constexpr int kEditorTableRow = 2;
constexpr int kQuestionRow = 12;
constexpr int kAnswerCol = 54;
constexpr int kPromptRow = 14;

// Letters run down the columns. For K, m = 10: 10 / 9 = 1 gives column 1 * 26 + 4 = 30, just past
// " K: ", and 10 % 9 = 1 gives the second row of the table.
int macro_col(int m) { return (m / kTableRows) * kCellWidth + 4; }
int macro_row(int first_row, int m) { return first_row + m % kTableRows; }

// Three cells a row: " A: text", " J: text", " S: text", the texts padded to
// 22 characters; the ninth row holds I and R.
void show_table(int first_row) {
  for (int r = 0; r < kTableRows; ++r) {
    gotoxy(0, first_row + r, kToScreen);
    for (int m = r; m < kMacroCount; m += kTableRows) {
      const char cell[] = {' ', static_cast<char>('A' + m), ':', ' ', '\0'};
      put_str(cell, kToScreen);
      put_field(kMacroWidth, settings.macros[m], kToScreen);
    }
  }
}

void ask_to_save() {
  gotoxy(0, kPromptRow, kToScreen);
  clear_to_eol(kToScreen);
  put_str("Save configuration file (Y/N)? ", kToScreen);
  if (yes_no(YesNoDefault::none)) save_config();
}

void run_editor() {
  clear_screen(kToScreen);
  gotoxy(22, 0, kToScreen);
  // Each format_message here leaves its text in screen.message_buffer, so the text must be shown
  // before the next call replaces it.
  format_message("Keyboard macros (with %s key)", macro_key_text);
  put_hilite(screen.message_buffer);
  show_table(kEditorTableRow);
  gotoxy(1, kQuestionRow, kToScreen);
  format_message("Hit %s+key to be changed, or any other to continue: ", macro_key_text);
  put_str(screen.message_buffer, kToScreen);

  bool changed = false;
  for (;;) {
    int m = alt_letter(get_key());
    if (m < 0) break;
    gotoxy(1, kPromptRow, kToScreen);
    format_message("Enter string for %s-%c: ", macro_key_text, 'A' + m);
    put_str(screen.message_buffer, kToScreen);
    clear_to_eol(kToScreen);
    OwnedText answer = getname(kMacroWidth, 0, settings.macros[m]);
    // Escape is tested before the answer is looked at, so a cancelled entry keeps the old macro
    // and does not count as a change.
    if (edit.escape) {
      gotoxy(kAnswerCol, kQuestionRow, kToScreen);
      continue;
    }
    if (answer) {
      // strncpy writes no NUL when the answer fills all 22 characters; the next line supplies it
      // in the last byte.
      std::strncpy(settings.macros[m], answer.get(), kMacroWidth);
      settings.macros[m][kMacroWidth] = '\0';
    } else {
      settings.macros[m][0] = '\0';
    }
    // Set even when the same text was entered again. The question about saving waits until the
    // loop ends, so several edits lead to one question.
    changed = true;
    gotoxy(macro_col(m), macro_row(kEditorTableRow, m), kToScreen);
    put_field(kMacroWidth, settings.macros[m], kToScreen);
    clear_rows(kQuestionRow + 1, screen_rows() - 1);
    gotoxy(kAnswerCol, kQuestionRow, kToScreen);
    clear_to_eol(kToScreen);
  }
  if (changed) ask_to_save();
}

}  // namespace

void macros(int mode) {
  switch (mode) {
    case 0:
      // A NUL in the first byte is enough to make a macro empty; the bytes behind it keep their
      // old contents.
      for (char* macro : settings.macros) macro[0] = '\0';
      break;
    case 1: run_editor(); break;
    case 2: show_table(kPromptRow); break;
    default: break;
  }
}

}  // namespace vlr
