/*
 * Runs a menu from a table of records: menu_do draws it, turns each key into a step, and moves the
 * bar or has do_item work on the chosen item. Items with a value change it through the pointers in
 * their target. The result of do_item tells menu_do whether to draw again, sound the alarm or
 * leave; otherwise next_item picks where the bar goes. The loop draws the table whenever
 * screen.menu_drawn is false, so clearing that flag asks for a fresh display. The current item is
 * kept in the header's bar_offset and outlives the call.
 */
#include "console/menu.h"

#include <cstdint>
#include <cstring>

#include "base/settings.h"
#include "console/dialog.h"
#include "console/keyboard.h"
#include "console/lineedit.h"
#include "console/listedit.h"
#include "console/screen.h"
#include "platform/ascii.h"

namespace vlr {

MenuState menus;

namespace {

// How an item was chosen: it decides where the bar goes afterwards.
enum class How { enter, space, hot_key, typed };

bool direct_method() { return settings.word(kWordScreenMethod) != kMethodDos; }

// A label part starting `offset` characters in, never past the terminator.
const char* label_from(const char* text, int offset) {
  std::size_t len = std::strlen(text);
  std::size_t off = offset > 0 ? static_cast<std::size_t>(offset) : 0;
  return text + (off < len ? off : len);
}

// Number of items (records 1 to the one with the last mark).
int item_count(const MenuItem* menu) {
  int n = 1;
  while (!menu[n].last) ++n;
  return n;
}

// link_right is both the link to the right and the mark that an item can carry the bar, so an item
// without a right-hand neighbour still needs a non-zero value there.
bool selectable(const MenuItem* menu, int count, int d) { return d >= 1 && d <= count && menu[d].link_right != 0; }

int first_selectable(const MenuItem* menu, int count) {
  for (int i = 1; i <= count; ++i)
    if (menu[i].link_right != 0) return i;
  return 1;
}

// The texts of a choice item and the index into them, kept inside the list
// (an index read from a configuration file may be anything).
struct Choice {
  const char* const* texts;
  std::uint16_t* index;
};

Choice choice_of(const MenuItem* item) {
  Choice c{item->target.choices, item->target.word};
  int n = 0;
  while (c.texts[n][0] != '\0') ++n;
  // The correction is written back to the word itself: with 3 texts, an index of 7 becomes 0 even
  // when the item is merely drawn.
  if (*c.index >= n) *c.index = 0;
  return c;
}

char* letter_ref(char* const* ref) { return ref ? *ref : nullptr; }

std::uint16_t& word_ref(const MenuItem* item) { return *item->target.word; }

void draw_value(MenuItem* item) {
  switch (item->kind) {
    case kMenuLetter:
      put_char(static_cast<std::uint8_t>(*letter_ref(item->target.letter)), kToScreen);
      if (item->value_width > 1) put_char(' ', kToScreen);
      break;
    case kMenuHiLetter: {
      const char text[2] = {*letter_ref(item->target.letter), '\0'};
      put_hilite(text);
      put_char(' ', kToScreen);
      break;
    }
    case kMenuNumber:
    case kMenuNumber2: put_long(word_ref(item), item->value_width, kToScreen); break;
    case kMenuString: {
      const char* text = item->target.text;
      put_field(item->value_width, text[0] ? text : "(none)", kToScreen);
      break;
    }
    case kMenuYesNo: put_str(word_ref(item) ? "YES" : " NO", kToScreen); break;
    case kMenuInvYesNo: put_str(word_ref(item) ? " NO" : "YES", kToScreen); break;
    case kMenuChoice: {
      Choice c = choice_of(item);
      put_field(item->value_width, c.texts[*c.index], kToScreen);
      break;
    }
    default:  // lists, sub-menus, returns, actions show nothing
      break;
  }
}

// Kinds 0 and 1: one key, A to Z stored (also into the second character).
// Kinds 2 and 3: a number.
// Both are false when the answer is refused.
bool choose_letter(MenuItem* item) {
  char* first = letter_ref(item->target.letter);
  std::uint8_t c = get_answer(static_cast<std::uint8_t>(*first));
  if (c < 'A' || c > 'Z') return false;
  *first = static_cast<char>(c);
  if (char* second = letter_ref(item->target.second_letter)) *second = static_cast<char>(c);
  return true;
}

// A number field holds a 16-bit word: digits only, and a number above
// 65535 is refused (the alarm, the value kept).
bool choose_number(MenuItem* item) {
  // Read as a long so that the range can be tested before narrowing; 65536 would otherwise be
  // stored as 0.
  const long v = get_number(word_ref(item), item->value_width, true);
  if (dialog.number_error || v < 0 || v > 0xFFFF) return false;
  word_ref(item) = static_cast<std::uint16_t>(v);
  return true;
}

void choose_string(MenuItem* item) {
  char* text = item->target.text;
  std::uint16_t options = kEditMacros | kEditAlarmUnhandled;
  if (text[0] == '\0') options |= kEditBlankFirst;
  // edit_line works in the item's own buffer, which needs value_width + 1 bytes. The returned key
  // is ignored, so Esc keeps the changes just as Enter does.
  edit_line(item->value_width, item->value_col, item->row, text, options);
}

void choose_list(MenuItem* item) {
  SpecList& list = *item->target.list;
  // GET_LIST moves the entries out of list, so its result must be stored back or the list stays
  // empty.
  list = GET_LIST(list, 1);
}

// An action item bound to no routine (a function still to come) does
// nothing when chosen.
void choose_action(MenuItem* item) {
  if (!item->target.action) return;
  prepare_action_area();
  gotoxy(0, screen.first_row_below_menu);
  item->target.action(item->target.arg);
  screen.output_below_menu = true;
}

// The move after a successful choice.
int next_item(const MenuItem* item, int d, How how) {
  bool toggle = item->kind == kMenuYesNo || item->kind == kMenuInvYesNo;
  bool edits = toggle || item->kind == kMenuNumber || item->kind == kMenuNumber2 || item->kind == kMenuString;
  // Enter follows link_down for every kind, a space only for a yes/no item. A hot key stays on a
  // choice item, so pressing it repeatedly steps through the texts.
  switch (how) {
    case How::enter:
    case How::typed: return item->link_down;
    case How::space: return toggle ? item->link_down : d;
    case How::hot_key: return edits ? item->link_down : d;
  }
  return d;
}

void draw_menu(MenuItem* menu, int count) {
  clear_screen(kToScreen);
  for (int i = 0; i <= count; ++i) draw_item(&menu[i]);
  // Has to come before protected_rows is set, because draw_frame works out first_row_below_menu.
  draw_frame(menu[0].link_up, menu[0].link_down, menu[0].link_left, menu[0].link_right);
  screen.protected_rows = screen.first_row_below_menu;
  screen.output_below_menu = false;
  screen.menu_drawn = true;
}

void show_bar(const MenuItem* item) {
  // In an item, bar_offset shifts the bar from the label's column; in the header it holds the
  // current item.
  gotoxy(item->text_col + item->bar_offset, item->row);
  paint_bar(item->text_width);
}

// The first match wins, and 0, the header's number, means none. The caller passes ch upper-cased,
// so letters must be stored as capitals in hot_key.
int hot_key_item(const MenuItem* menu, int count, std::uint8_t ch) {
  for (int i = 1; i <= count; ++i)
    if (static_cast<std::uint8_t>(menu[i].hot_key) == ch) return i;
  return 0;
}

// Remembers where the table's bar stood before menu_do first ran it.
void note_opening(MenuItem* menu) {
  for (int i = 0; i < menus.opening_count; ++i)
    if (menus.openings[i].menu == menu) return;
  // Once kMaxMenuTables tables are noted, a further one still runs, but reset_menus does not
  // restore its bar.
  if (menus.opening_count < kMaxMenuTables) menus.openings[menus.opening_count++] = {menu, menu[0].bar_offset};
}

}  // namespace

// The label is put in three pieces whose widths add up to text_width: with width 20, hot_prefix 2
// and hot_len 1 they are 2, 1 and 17.
void draw_item(MenuItem* item) {
  const char* text = item->text ? item->text : "";
  gotoxy(item->text_col, item->row);
  put_field(item->hot_prefix, text, kToScreen);
  if (item->hot_len > 0) {
    set_role(kRoleHighlight);
    put_field(item->hot_len, label_from(text, item->hot_prefix), kToScreen);
    set_role(kRoleNormal);
  }
  put_field(item->text_width - item->hot_prefix - item->hot_len, label_from(text, item->hot_prefix + item->hot_len),
            kToScreen);
  if (item->kind == kMenuLabel) return;
  gotoxy(item->value_col, item->row);
  draw_value(item);
}

void draw_frame(int left, int top, int right, int bottom) {
  // Set before the early return, because the rows below the menu are needed even when no frame is
  // drawn.
  screen.first_row_below_menu = screen.message_row = static_cast<std::uint16_t>(bottom + 1);
  // right - left + 2 is one line plus its terminator: a frame from column 0 to 79 is 80 wide and
  // takes 81 bytes of the buffer.
  if (!direct_method() || right <= left || right - left + 2 > kMessageBufferSize) return;
  int width = right - left + 1;
  auto horizontal = [&](int row, char first, char last) {
    screen.message_buffer[0] = first;
    std::memset(screen.message_buffer + 1, '\xCD', static_cast<std::size_t>(width - 2));
    screen.message_buffer[width - 1] = last;
    screen.message_buffer[width] = '\0';
    gotoxy(left, row);
    put_field(width, screen.message_buffer, kToScreen);
  };
  horizontal(top, '\xC9', '\xBB');
  for (int row = top + 1; row < bottom; ++row) {
    gotoxy(left, row);
    put_char(0xBA, kToScreen);
    gotoxy(right, row);
    put_char(0xBA, kToScreen);
  }
  horizontal(bottom, '\xC8', '\xBC');
}

// With a menu on the screen, the rows below it are cleared only if an earlier action wrote there;
// without one, the whole screen is cleared and messages start at row 0.
void prepare_action_area() {
  if (!screen.menu_drawn) {
    clear_screen(kToScreen);
    screen.message_row = 0;
  } else if (screen.output_below_menu) {
    clear_rows(screen.first_row_below_menu, 25);
    screen.message_row = screen.first_row_below_menu;
  }
  screen.output_below_menu = false;
}

void reset_menus() {
  // The bars go back first, since the next line wipes the list they are read from. It also drops
  // main_menu_check, which has to be set again if it is still wanted.
  for (int i = 0; i < menus.opening_count; ++i) menus.openings[i].menu[0].bar_offset = menus.openings[i].bar;
  menus = MenuState{};
}

ItemResult do_item(MenuItem* item) {
  if (direct_method()) show_bar(item);
  gotoxy(item->value_col, item->row);
  switch (item->kind) {
    case kMenuLetter:
    case kMenuHiLetter:
      if (!choose_letter(item)) return kItemRefused;
      break;
    case kMenuNumber:
    case kMenuNumber2:
      if (!choose_number(item)) {
        draw_item(item);
        return kItemRefused;
      }
      break;
    case kMenuString: choose_string(item); break;
    case kMenuList: choose_list(item); return kItemRedraw;
    case kMenuYesNo:
    case kMenuInvYesNo: word_ref(item) = word_ref(item) == 0 ? 1 : 0; break;
    case kMenuChoice: {
      Choice c = choice_of(item);
      // choice_of has already pulled the index into the list, so one step lands on a text or on
      // the closing "": with 3 texts, 2 goes to 3 and then to 0.
      ++*c.index;
      if (c.texts[*c.index][0] == '\0') *c.index = 0;
      break;
    }
    case kMenuSubMenu:
      // The result of the sub-menu is dropped, so a return item or Esc there leaves only that
      // menu, and this one is drawn again.
      menu_do(item->target.submenu, MenuRole::sub);
      set_display(settings.method_setting);
      return kItemRedraw;
    case kMenuReturn: return kItemReturn;
    case kMenuAction: choose_action(item); return kItemDone;
    case kMenuLabel: return kItemDone;
    default: put_str("Undefined case in menu_do", kToScreen); return kItemReturn;
  }
  draw_item(item);
  return kItemDone;
}

namespace {

// What a key asks of a menu whose bar is on item d.
struct KeyStep {
  enum class Kind { leave, move, choose, refuse } kind;
  int item = 0;          // move, choose: the item
  How how = How::enter;  // choose
};

KeyStep step_for_key(const MenuItem* menu, int count, int d, std::uint16_t k) {
  using Kind = KeyStep::Kind;
  switch (k) {
    case kEnter: return {Kind::choose, d, How::enter};
    case kSpace: return {Kind::choose, d, How::space};
    case kEsc: return {Kind::leave};
    case kHome: return {Kind::move, first_selectable(menu, count)};
    case kUp: return {Kind::move, menu[d].link_up};
    case kDown: return {Kind::move, menu[d].link_down};
    case kLeft: return {Kind::move, menu[d].link_left};
    case kRight: return {Kind::move, menu[d].link_right};
    case kEnd: return {Kind::move, count};
    default: break;
  }
  if (k > 0xFF) return {Kind::move, d};  // extended keys without a meaning here
  const std::uint8_t ch = platform::upper_ascii(static_cast<std::uint8_t>(k));
  if (int hit = hot_key_item(menu, count, ch)) return {Kind::choose, hit, How::hot_key};
  // A key typed on an item that takes text or a number starts its answer.
  if (menu[d].kind >= kMenuLetter && menu[d].kind < kMenuYesNo) {
    // The key goes back as typed, not upper-cased, so that the item's own input reads it as its
    // first character with the case kept.
    push_key(static_cast<std::uint8_t>(k));
    return {Kind::choose, d, How::typed};
  }
  return {Kind::refuse};
}

// The bar's item drawn again (and the one it left drawn without it).
void show_bar_on(MenuItem* menu, int& shown, int d) {
  if (shown != d) {
    draw_item(&menu[shown]);
    shown = d;
  }
  draw_item(&menu[d]);
  show_bar(&menu[d]);
}

}  // namespace

ItemResult menu_do(MenuItem* menu, MenuRole role) {
  MenuItem& header = menu[0];
  // Must precede any change of header.bar_offset, or reset_menus would restore a later position.
  note_opening(menu);
  const int count = item_count(menu);
  screen.menu_drawn = false;
  int d = header.bar_offset;
  if (!selectable(menu, count, d)) d = first_selectable(menu, count);
  int shown = d;
  bool redraw = true;
  for (;;) {
    if (!screen.menu_drawn) {
      draw_menu(menu, count);
      redraw = true;
    }
    if (role == MenuRole::main && menus.main_menu_check) menus.main_menu_check();
    if (redraw) {
      show_bar_on(menu, shown, d);
      redraw = false;
    }
    const KeyStep step = step_for_key(menu, count, d, get_key());
    switch (step.kind) {
      case KeyStep::Kind::leave: return kMenuEscaped;
      case KeyStep::Kind::refuse: alarm(); continue;
      case KeyStep::Kind::move: d = step.item; break;
      case KeyStep::Kind::choose: {
        d = step.item;
        if (d != shown) {
          draw_item(&menu[shown]);
          shown = d;
        }
        // do_item may draw the item without its bar, so the bar has to be shown again even when d
        // stays the same.
        redraw = true;
        const ItemResult r = do_item(&menu[d]);
        if (r == kItemReturn) return kItemReturn;
        if (r == kItemRedraw) screen.menu_drawn = false;
        // The bar stays on the refused item: continue skips both next_item and the move below.
        if (r == kItemRefused) {
          alarm();
          continue;
        }
        d = next_item(&menu[d], d, step.how);
        break;
      }
    }
    // Move: a target that cannot carry the bar is refused.
    if (!selectable(menu, count, d)) d = shown;
    // After a plain move to an unselectable target, such as link 0, d is back at shown, so nothing
    // is drawn and no alarm sounds.
    if (d != shown) redraw = true;
    header.bar_offset = static_cast<std::int8_t>(d);
  }
}

}  // namespace vlr
