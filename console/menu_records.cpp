/*
 * Builds menu records by value. The label, action and header builders all go through menu_item,
 * which narrows their numbers to signed bytes; last_item then marks the record that ends a table.
 */
#include "console/menu_records.h"

#include <cstring>

namespace vlr {
namespace {

// Values must lie in -128 to 127: 200 would be stored as -56.
std::int8_t b(int v) { return static_cast<std::int8_t>(v); }
std::int8_t width_of(const char* text) { return b(static_cast<int>(std::strlen(text))); }

}  // namespace

MenuLit lit_letter(const char* text, char letter) {
  // Without the zero test strchr would find the terminator and light a cell past the text. Case
  // matters: 'A' in "Save As" gives skip 5, length 1.
  const char* hot = letter != 0 ? std::strchr(text, letter) : nullptr;
  return hot != nullptr ? MenuLit{static_cast<int>(hot - text), 1} : MenuLit{0, 0};
}

MenuItem menu_item(int row, int col, const char* text, int key, MenuKind kind, int value_col, int width,
                   MenuLinks links, MenuLit lit, MenuTarget target) {
  return MenuItem{text,           0,          b(key),      b(col),        b(value_col),  b(row),
                  width_of(text), 0,          b(links.up), b(links.down), b(links.left), b(links.right),
                  b(lit.skip),    b(lit.len), b(width),    kind,          target};
}

MenuItem menu_header(const char* title, int col, int row, int current, MenuFrame frame) {
  MenuItem h = menu_label(row, col, title);
  h.bar_offset = b(current);
  // The link fields of a header hold the frame instead: up is left, down is top, left is right,
  // right is bottom.
  h.link_up = b(frame.left);
  h.link_down = b(frame.top);
  h.link_left = b(frame.right);
  h.link_right = b(frame.bottom);
  return h;
}

MenuItem menu_label(int row, int col, const char* text) {
  return menu_item(row, col, text, 0, kMenuLabel, 0, 0, {0, 0, 0, 0}, {0, 0}, {});
}

MenuItem menu_action(int row, int col, const char* text, int key, MenuLinks links, MenuLit lit, MenuAction run,
                     std::uint16_t arg) {
  return menu_item(row, col, text, key, kMenuAction, 0, 0, links, lit, {.action = run, .arg = arg});
}

MenuItem last_item(MenuItem item) {
  item.last = 1;
  return item;
}

}  // namespace vlr
