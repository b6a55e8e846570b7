// The main menu of LISTMAKR: its table, the check made before every key
// and the loop that keeps it running until the user quits.
#pragma once

#include "console/menu.h"

namespace vlr::listmakr {

// Record 0 the header, records 1 to 19 the labels and items.
constexpr int kMainMenuRecords = 20;
extern MenuItem main_menu[kMainMenuRecords];

// Before each main-menu key: warns on the bottom row when less than 4096
// bytes of memory are left, and clears the interrupt-request flag.
void check_main_menu();

// Runs the main menu for good; returns only by ending the program.
[[noreturn]] void main_loop();

}  // namespace vlr::listmakr
