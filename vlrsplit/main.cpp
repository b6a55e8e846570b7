// VLRSPLIT: copies a catalog into two, the disks marked on a list going to
// the second.
#include "config/startup.h"
#include "config/usage.h"
#include "platform/machine.h"
#include "vlrsplit/dialogue.h"

namespace {

const vlr::ProgramUsage kUsage{"vlrsplit", vlr::kVersionUtilities, "[CONFIG [CATALOG [FIRST [SECOND]]]]",
                               "Copies a catalog into two: the disks left unmarked on the list go to the\n"
                               "first output, the marked ones to the second. Every name is asked for, with\n"
                               "the parameter as its default.\n"
                               "\n"
                               "  CONFIG   configuration file (default VOLARIUM.CNF)\n"
                               "  CATALOG  input catalog (default VOLARIUM.DIR)\n"
                               "  FIRST    first output (default 1ST_HALF.DIR beside the input)\n"
                               "  SECOND   second output (default 2ND_HALF.DIR beside the input)\n"};

}  // namespace

// A request for usage or version ends the program with status 0 before boot_host is called and
// before the dialogue puts anything on the screen.
int main(int argc, char** argv) {
  if (vlr::show_usage_or_version(argc, argv, kUsage)) return 0;
  vlr::platform::boot_host();
  // The dialogue has returned by the time exit_program gets its status, so the catalogs held in
  // run's local variables are already destroyed: 0 for both outputs written, 1 for an error or a
  // user who gave up.
  vlr::platform::exit_program(vlr::split::run(argc, argv));
}
