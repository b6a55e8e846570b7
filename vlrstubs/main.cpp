// VLRSTUBS: copies a catalog and adds the ".ID" entries that let disks and
// subdirectories carry comments and categories.
#include "config/startup.h"
#include "config/usage.h"
#include "platform/machine.h"
#include "vlrstubs/dialogue.h"

namespace {

const vlr::ProgramUsage kUsage{"vlrstubs", vlr::kVersionUtilities, "[CONFIG [CATALOG]]",
                               "Copies a catalog into a new one (ID-ADDED.DIR beside it, asked for) and adds\n"
                               "an empty .ID entry before the files of every disk and subdirectory.\n"
                               "\n"
                               "  CONFIG   configuration file (default VOLARIUM.CNF)\n"
                               "  CATALOG  input catalog (default VOLARIUM.DIR); asked for when not given\n"};

}  // namespace

int main(int argc, char** argv) {
  if (vlr::show_usage_or_version(argc, argv, kUsage)) return 0;
  vlr::platform::boot_host();
  vlr::platform::exit_program(vlr::stubs::run(argc, argv));
}
