/*
 * Runs the start-up steps in one fixed order, from the banner to the configuration step. The date
 * is read before it is checked, and declining to go on exits before the break handler is installed
 * or the command line scanned.
 */
#include "listmakr/startup.h"

#include "catalog/catalog.h"
#include "config/config_step.h"
#include "config/macros.h"
#include "config/startup.h"
#include "console/dialog.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "console/shell.h"
#include "platform/machine.h"

namespace vlr::listmakr {
namespace {

constexpr int kParameters = 2;                // configuration file, catalog file
constexpr std::uint16_t kFirstGoodYear = 90;  // years since 1900

}  // namespace

void check_date() {
  // Needs read_today() to have run. A year of 89 asks the question, 90 passes.
  if (today.year >= kFirstGoodYear) return;
  message(
      "You have not initialized the date properly.  The incorrect\n"
      "date will be printed in the title if you print the database.\n\n\n"
      "Do you want to continue (Y/N)? ",
      kMsgNoAlarm | kMsgNoWait);
  alarm();
  if (!yes_no(YesNoDefault::no)) platform::exit_program(0);
}

void listmakr_startup(int argc, const char* const* argv) {
  begin_startup();
  clear_screen(kToScreen);
  show_banner("LISTMAKR disk indexing program version %s - %s", kVersionListmakr);
  banner_pause();
  read_today();
  check_date();
  install_break_handler();
  break_state(0);
  compose_default_names();
  scan_command_line(argc, argv, kParameters);
  macros(0);
  std::uint16_t mode = kConfigStartup;
  config_step(mode);
  // Cleared last, so that nothing the steps above did to the catalog counts as a modification.
  catalog.modified = false;
}

}  // namespace vlr::listmakr
