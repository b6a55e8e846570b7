// Builders of menu-table records, so that each program's tables read as
// one line per item.
#pragma once

#include "console/menu.h"

namespace vlr {

// The items a cursor key moves to from an item (0: none).
struct MenuLinks {
  int up, down, left, right;
};
// The frame drawn around a menu.
struct MenuFrame {
  int left, top, right, bottom;
};
// Which letters of an item's text are highlighted: `len` letters after
// `skip` letters.
struct MenuLit {
  int skip, len;
};

// The highlighted letter of `text` is the first `letter` in it (none when
// letter is 0 or absent).
MenuLit lit_letter(const char* text, char letter);

// An item record with its text at (row, col) and its value at value_col.
MenuItem menu_item(int row, int col, const char* text, int key, MenuKind kind, int value_col, int width,
                   MenuLinks links, MenuLit lit, MenuTarget target);
// The header record: the title at (row, col), the item that carries the
// bar first, the frame.
MenuItem menu_header(const char* title, int col, int row, int current, MenuFrame frame);
// A text that cannot be chosen.
MenuItem menu_label(int row, int col, const char* text);
// An action item: `run` is called with `arg` (none: the item does nothing).
MenuItem menu_action(int row, int col, const char* text, int key, MenuLinks links, MenuLit lit, MenuAction run,
                     std::uint16_t arg = 0);
// The same record marked as the table's last.
MenuItem last_item(MenuItem item);

}  // namespace vlr
