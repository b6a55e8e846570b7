// VLRMERGE: writes one catalog that holds everything of two.
#include "config/startup.h"
#include "config/usage.h"
#include "platform/machine.h"
#include "vlrmerge/dialogue.h"

namespace {

// The order shown here has to match take_parameters in dialogue.cpp, which goes by position alone:
// CATEGORY2 can be given only after the five before it, with "*" holding the place of a name and
// "-" that of a category.
const vlr::ProgramUsage kUsage{"vlrmerge", vlr::kVersionUtilities,
                               "[CONFIG [FIRST [SECOND [MERGED [CATEGORY1 [CATEGORY2]]]]]]",
                               "Writes one catalog with the disks, subdirectories and files of two, reports\n"
                               "disk names found in both, and can give each side's files a common category.\n"
                               "A name given here, even as \"*\", is not asked for.\n"
                               "\n"
                               "  CONFIG     configuration file (default VOLARIUM.CNF)\n"
                               "  FIRST      first input catalog (default extension .DIR)\n"
                               "  SECOND     second input catalog\n"
                               "  MERGED     output catalog (default MERGED.DIR)\n"
                               "  CATEGORY1  category for files of FIRST that have none; \"-\" for none\n"
                               "  CATEGORY2  the same for SECOND\n"};

}  // namespace

int main(int argc, char** argv) {
  // A request for usage or version ends here with status 0, before the host is set up or a catalog
  // is opened.
  if (vlr::show_usage_or_version(argc, argv, kUsage)) return 0;
  vlr::platform::boot_host();
  // The status of run, 0 or 1, is handed on through exit_program.
  vlr::platform::exit_program(vlr::merge::run(argc, argv));
}
