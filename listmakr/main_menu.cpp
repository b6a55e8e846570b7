/*
 * Defines the main menu as one table of linked records and shows it in an endless loop. Each
 * action record carries its position, key, highlighted letters, four links to other records, and a
 * function with one 16-bit argument. Small adapter functions give the report, label, volume and
 * configuration procedures that common form, so one function can serve several records with
 * different arguments. The enum supplies the record numbers used as links and must run in step
 * with the table. A check installed before the first display warns of low memory and clears a
 * pending interrupt request.
 */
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

// The records of the table, in order; the links name them.
enum Record : int {
  // The value of a name is the index of its record in main_menu. Links name action records only
  // and pass over the labels: down from kQuickVolumes is kStatistics, not kOtherLabel. Where there
  // is nothing further in a direction the link names the record itself, as up from kMultiColumn.
  kHeader,
  kOutputLabel,
  kMultiColumn,
  kNotBackedUp,
  kCovers,
  kLabels,
  kVolumes,
  kQuickVolumes,
  kOtherLabel,
  kStatistics,
  kShell,
  kConfigLabel,
  kGetDatabase,
  kGetDatabaseAndConfig,
  kChangeConfig,
  kChangeMacros,
  kPrinterConfig,
  kExitLabel,
  kQuit,
  kQuickQuit,
  kRecordCount
};
// Compares the number of names with the declared size of the table, but not their order. A record
// added or moved in one place must be added or moved at the same place in the other, or the links
// lead to the wrong records.
static_assert(kRecordCount == kMainMenuRecords);

constexpr std::uint16_t kLoadCatalog = 0, kLoadWithConfig = 1;  // getvlr's `how`
constexpr std::uint16_t kMacroEditor = 1;                       // macros' mode
constexpr std::uint16_t kAskFirst = 0, kAtOnce = 1;             // quit's `quick`

// The adapters without a parameter name ignore the argument, which is 0 unless the table gives
// one. `quit` stands in the table without an adapter.
void run_statistics(std::uint16_t) { show_statistics(); }
void run_shell(std::uint16_t) { push_to_dos(); }
void run_load(std::uint16_t how) { getvlr(how); }
void run_config_change(std::uint16_t) {
  std::uint16_t mode = kConfigMenu;
  config_step(mode);
}
void run_macro_editor(std::uint16_t mode) { macros(mode); }
// Serves three records; the argument from the table is the ReportKind that selects listing, files
// not backed up or covers.
void run_file_report(std::uint16_t kind) { file_report(kind); }
void run_printer_config(std::uint16_t) { read_printer_config(PrinterConfigRead::always); }
void run_labels(std::uint16_t) { disk_labels(); }
void run_vollist(std::uint16_t) { vollist(VolumeListForm::full); }
void run_quick_vollist(std::uint16_t) { quick_vollist(); }

// An action at text column `col`; `lit` letters lit after `skip` letters.
MenuItem action(int row, int col, const char* text, int key, int skip, int lit, MenuLinks l, MenuAction run,
                std::uint16_t arg = 0) {
  // `skip` counts blanks as well: in "Push to DOS" 10 characters are skipped and the S is lit. The
  // control-key items light 2 characters from the start, as the ^V of the quick volume list.
  return menu_action(row, col, text, key, l, {skip, lit}, run, arg);
}

MenuItem label(int row, int col, const char* text) { return menu_label(row, col, text); }

constexpr int kLeftCol = 8, kRightCol = 44, kLeftLabel = 6, kRightLabel = 42;

}  // namespace

// Links: up, down, left, right.
MenuItem main_menu[kMainMenuRecords] = {
    menu_header("Listmakr Main Menu", 31, 1, kMultiColumn, {4, 0, 76, 16}),
    label(3, kLeftLabel, "Output options"),
    action(5, kLeftCol, "Multi-column printing", 'M', 0, 1, {kMultiColumn, kNotBackedUp, kMultiColumn, kGetDatabase},
           run_file_report, kReportListing),
    action(6, kLeftCol, "List files not Backed up", 'B', 15, 1,
           {kMultiColumn, kCovers, kNotBackedUp, kGetDatabaseAndConfig}, run_file_report, kReportNotBackedUp),
    action(7, kLeftCol, "Disk Covers", 'C', 5, 1, {kNotBackedUp, kLabels, kCovers, kChangeConfig}, run_file_report,
           kReportCovers),
    action(8, kLeftCol, "Disk Labels", 'L', 5, 1, {kCovers, kVolumes, kLabels, kChangeMacros}, run_labels),
    action(9, kLeftCol, "List Volumes", 'V', 5, 1, {kLabels, kQuickVolumes, kVolumes, kPrinterConfig}, run_vollist),
    action(10, kLeftCol, "^V quick volume list", kCtrlV, 0, 2, {kVolumes, kStatistics, kQuickVolumes, kQuickVolumes},
           run_quick_vollist),
    label(12, kLeftLabel, "Other options"),
    action(14, kLeftCol, "Display statistics", 'D', 0, 1, {kQuickVolumes, kShell, kStatistics, kQuit}, run_statistics),
    action(15, kLeftCol, "Push to DOS", 'S', 10, 1, {kStatistics, kShell, kShell, kQuickQuit}, run_shell),
    label(3, kRightLabel, "Configuration options"),
    action(5, kRightCol, "Get database", 'G', 0, 1, {kGetDatabase, kGetDatabaseAndConfig, kMultiColumn, kGetDatabase},
           run_load, kLoadCatalog),
    action(6, kRightCol, "^G get database and CNF file", kCtrlG, 0, 2,
           {kGetDatabase, kChangeConfig, kNotBackedUp, kGetDatabaseAndConfig}, run_load, kLoadWithConfig),
    action(7, kRightCol, "Change cOnfiguration info", 'O', 8, 1,
           {kGetDatabaseAndConfig, kChangeMacros, kCovers, kChangeConfig}, run_config_change),
    action(8, kRightCol, "Change Keyboard macros", 'K', 7, 1, {kChangeConfig, kPrinterConfig, kLabels, kChangeMacros},
           run_macro_editor, kMacroEditor),
    action(9, kRightCol, "Read printer configuration file", 'R', 0, 1, {kChangeMacros, kQuit, kVolumes, kPrinterConfig},
           run_printer_config),
    label(12, kRightLabel, "Program exit options"),
    action(14, kRightCol, "Quit", 'Q', 0, 1, {kPrinterConfig, kQuickQuit, kStatistics, kQuit}, quit, kAskFirst),
    last_item(
        action(15, kRightCol, "^Q quick quit", kCtrlQ, 0, 2, {kQuit, kQuickQuit, kShell, kQuickQuit}, quit, kAtOnce)),
};

void check_main_menu() {
  const std::uint32_t free_bytes = platform::machine().memory->free_bytes();
  // Only a warning, the menu stays usable: 4095 free bytes bring it up, 4096 do not.
  if (free_bytes < kLowMemory)
    message(format_message("Warning, only %ld bytes of memory left", static_cast<long>(free_bytes)),
            kMsgBottomRow | kMsgNoAlarm | kMsgNoWait);
  // Cleared whether or not the warning was shown. A request left over from an earlier action would
  // otherwise still be pending when the next one polls; print_labels, for one, would ask about
  // aborting at its first disk.
  keyboard.interrupt_request = 0;
}

void main_loop() {
  // Installed before the first menu_do, so that the check is in place from the first display on.
  menus.main_menu_check = check_main_menu;
  // Nothing here ends the loop; when menu_do returns, the same table is shown again, and leaving
  // the program is up to the code called from it.
  for (;;) menu_do(main_menu, MenuRole::main);
}

}  // namespace vlr::listmakr
