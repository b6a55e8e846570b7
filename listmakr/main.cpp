// LISTMAKR, the report program: start-up, then the main menu for good.
#include "config/startup.h"
#include "config/usage.h"
#include "listmakr/main_menu.h"
#include "listmakr/report_state.h"
#include "listmakr/startup.h"
#include "platform/machine.h"

namespace {

const vlr::ProgramUsage kUsage{"listmakr", vlr::kVersionListmakr, "[CONFIG [CATALOG]]",
                               "Prints reports on a disk catalog: file listings, files without backups,\n"
                               "disk covers and labels, volume listings and exports.\n"
                               "\n"
                               "  CONFIG   configuration file (default VOLARIUM.CNF)\n"
                               "  CATALOG  catalog file (default VOLARIUM.DIR); asked for when not given\n"};

}  // namespace

// A usage or version request is answered before the host is booted and ends with status 0.
// Otherwise the order is host, report state, start-up with the arguments, then the menu. main_loop
// does not return, so the program is left from within the actions it runs.
int main(int argc, char** argv) {
  if (vlr::show_usage_or_version(argc, argv, kUsage)) return 0;
  vlr::platform::boot_host();
  vlr::listmakr::register_report_state();
  vlr::listmakr::listmakr_startup(argc, argv);
  vlr::listmakr::main_loop();
}
