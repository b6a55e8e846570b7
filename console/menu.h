// The menu engine: menus are static tables of MenuItem records (record 0
// the header) interpreted by menu_do.
#pragma once

#include <cstdint>

#include "base/filespecs.h"

namespace vlr {

enum MenuKind : std::int8_t {
  kMenuLetter = 0,
  kMenuHiLetter = 1,
  kMenuNumber = 2,
  kMenuNumber2 = 3,
  kMenuString = 4,
  kMenuList = 5,
  kMenuYesNo = 6,
  kMenuInvYesNo = 7,
  kMenuChoice = 8,
  kMenuSubMenu = 9,
  kMenuReturn = 10,
  kMenuAction = 11,
  kMenuLabel = 12,
};

// An action item's routine, called with the item's argument.
using MenuAction = void (*)(std::uint16_t arg);

struct MenuItem;

// What an item works on: the member its kind uses is set, the others stay
// none.
struct MenuTarget {
  char** letter = nullptr;               // 0/1: a reference to a reference to one character
  char** second_letter = nullptr;        // 0/1: a second character set with it, or none
  std::uint16_t* word = nullptr;         // 2/3 the number, 6/7 the flag, 8 the index of the choice
  char* text = nullptr;                  // 4
  SpecList* list = nullptr;              // 5
  const char* const* choices = nullptr;  // 8: texts ended by ""
  MenuItem* submenu = nullptr;           // 9
  MenuAction action = nullptr;           // 11 (none: the item does nothing)
  std::uint16_t arg = 0;                 // 11: the action's argument
};

struct MenuItem {
  const char* text;
  std::int8_t last;
  std::int8_t hot_key;
  std::int8_t text_col;
  std::int8_t value_col;
  std::int8_t row;
  std::int8_t text_width;
  std::int8_t bar_offset;  // header: `current`
  std::int8_t link_up;     // header: frame left
  std::int8_t link_down;   // header: frame top
  std::int8_t link_left;   // header: frame right
  std::int8_t link_right;  // header: frame bottom; items: 0 = not selectable
  std::int8_t hot_prefix;
  std::int8_t hot_len;
  std::int8_t value_width;
  std::int8_t kind;
  MenuTarget target;
};

// What do_item tells menu_do; menu_do itself ends with kItemReturn or,
// after Esc, kMenuEscaped.
enum ItemResult : int {
  kItemDone = 0,     // the item was handled; the bar may move on
  kItemReturn = 1,   // leave this menu
  kItemRedraw = 2,   // the menu must be drawn again
  kItemRefused = 3,  // the value was refused: sound the alarm
  kMenuEscaped = 27,
};

constexpr int kMaxMenuTables = 32;

struct MenuState {
  // The program's main-menu check, called before each key when menu_do
  // runs with main_menu = 1. The utilities leave the default (nothing).
  void (*main_menu_check)() = nullptr;
  // The bar position each menu table had before menu_do first ran it, so
  // that a reset can put the tables back as the program started them.
  struct Opening {
    MenuItem* menu;
    std::int8_t bar;
  };
  Opening openings[kMaxMenuTables] = {};
  int opening_count = 0;
};

extern MenuState menus;

// Puts every menu table menu_do has run back to its first bar position and
// clears the menu state.
void reset_menus();

// Whether menu_do runs the program's main menu (which calls the main-menu
// check before each key) or any other.
enum class MenuRole { sub, main };
ItemResult menu_do(MenuItem* menu, MenuRole role);
ItemResult do_item(MenuItem* item);
void draw_item(MenuItem* item);
void draw_frame(int left, int top, int right, int bottom);
void prepare_action_area();

}  // namespace vlr
