#include "listmakr/main_menu.h"

#include <cstdint>

#include "catalog/catalog.h"
#include "catalog/statistics.h"
#include "config/config_step.h"
#include "config/macros.h"
#include "console/dialog.h"
#include "console/keyboard.h"
#include "console/menu_records.h"
#include "console/screen.h"
#include "console/shell.h"
#include "listmakr/file_report.h"
#include "listmakr/labels.h"
#include "listmakr/printer_def.h"
#include "listmakr/vollist.h"
#include "platform/machine.h"

namespace vlr::listmakr {
namespace {

constexpr std::uint32_t kLowMemory = 4096;
constexpr int kFirstItem = 2;  // "Multi-column printing"

constexpr std::uint16_t kArg0 = 0;
constexpr std::uint16_t kArg1 = 1;
constexpr std::uint16_t kArg2 = 2;

std::uint16_t word_arg(const void* arg) { return arg != nullptr ? *static_cast<const std::uint16_t*>(arg) : 0; }

void run_statistics(const void*) { show_statistics(); }
void run_shell(const void*) { push_to_dos(); }
void run_load(const void* arg) {
  std::uint16_t how = word_arg(arg);
  getvlr(how);
}
void run_config_change(const void*) {
  std::uint16_t mode = kConfigMenu;
  config_step(mode);
}
void run_macro_editor(const void* arg) { macros(word_arg(arg)); }
void run_file_report(const void* arg) { file_report(word_arg(arg)); }
void run_printer_config(const void*) { read_printer_config(PrinterConfigRead::always); }
void run_labels(const void*) { disk_labels(); }
void run_vollist(const void*) { vollist(VolumeListForm::full); }
void run_quick_vollist(const void*) { quick_vollist(); }

// An action at text column `col`; `lit` letters lit after `skip` letters.
MenuItem action(int row, int col, const char* text, int key, int skip, int lit, MenuLinks l, MenuAction run,
                const void* arg) {
  return menu_action(row, col, text, key, l, {skip, lit}, run, arg);
}

MenuItem label(int row, int col, const char* text) { return menu_label(row, col, text); }

constexpr int kLeftCol = 8, kRightCol = 44, kLeftLabel = 6, kRightLabel = 42;

}  // namespace

MenuItem main_menu[kMainMenuRecords] = {
    menu_header("Listmakr Main Menu", 31, 1, kFirstItem, {4, 0, 76, 16}),
    label(3, kLeftLabel, "Output options"),
    action(5, kLeftCol, "Multi-column printing", 'M', 0, 1, {2, 3, 2, 12}, run_file_report, &kArg0),
    action(6, kLeftCol, "List files not Backed up", 'B', 15, 1, {2, 4, 3, 13}, run_file_report, &kArg1),
    action(7, kLeftCol, "Disk Covers", 'C', 5, 1, {3, 5, 4, 14}, run_file_report, &kArg2),
    action(8, kLeftCol, "Disk Labels", 'L', 5, 1, {4, 6, 5, 15}, run_labels, nullptr),
    action(9, kLeftCol, "List Volumes", 'V', 5, 1, {5, 7, 6, 16}, run_vollist, nullptr),
    action(10, kLeftCol, "^V quick volume list", kCtrlV, 0, 2, {6, 9, 7, 7}, run_quick_vollist, nullptr),
    label(12, kLeftLabel, "Other options"),
    action(14, kLeftCol, "Display statistics", 'D', 0, 1, {7, 10, 9, 18}, run_statistics, nullptr),
    action(15, kLeftCol, "Push to DOS", 'S', 10, 1, {9, 10, 10, 19}, run_shell, nullptr),
    label(3, kRightLabel, "Configuration options"),
    action(5, kRightCol, "Get database", 'G', 0, 1, {12, 13, 2, 12}, run_load, &kArg0),
    action(6, kRightCol, "^G get database and CNF file", kCtrlG, 0, 2, {12, 14, 3, 13}, run_load, &kArg1),
    action(7, kRightCol, "Change cOnfiguration info", 'O', 8, 1, {13, 15, 4, 14}, run_config_change, &kArg1),
    action(8, kRightCol, "Change Keyboard macros", 'K', 7, 1, {14, 16, 5, 15}, run_macro_editor, &kArg1),
    action(9, kRightCol, "Read printer configuration file", 'R', 0, 1, {15, 18, 6, 16}, run_printer_config, nullptr),
    label(12, kRightLabel, "Program exit options"),
    action(14, kRightCol, "Quit", 'Q', 0, 1, {16, 19, 9, 18}, quit, &kArg0),
    last_item(action(15, kRightCol, "^Q quick quit", kCtrlQ, 0, 2, {18, 19, 10, 19}, quit, &kArg1)),
};

void check_main_menu() {
  const std::uint32_t free_bytes = platform::machine().memory->free_bytes();
  if (free_bytes < kLowMemory)
    message(format_message("Warning, only %ld bytes of memory left", static_cast<long>(free_bytes)),
            kMsgBottomRow | kMsgNoAlarm | kMsgNoWait);
  keyboard.interrupt_request = 0;
}

void main_loop() {
  menus.main_menu_check = check_main_menu;
  for (;;) menu_do(main_menu, MenuRole::main);
}

}  // namespace vlr::listmakr
