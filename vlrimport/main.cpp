// VLRIMPORT, the comment import utility: start-up, passes over comment
// files, the save.
#include "config/startup.h"
#include "config/usage.h"
#include "platform/machine.h"
#include "vlrimport/import.h"
#include "vlrimport/startup.h"

namespace {

// The parameters are listed in the order in which vlrimport_startup() takes them, the comment file
// third.
const vlr::ProgramUsage kUsage{"vlrimport", vlr::kVersionImport, "[CONFIG [CATALOG [COMMENTS]]]",
                               "Reads text files of file names and comments, gives the comments (and a\n"
                               "common category) to the matching files of a catalog and saves it.\n"
                               "\n"
                               "  CONFIG    configuration file (default VOLARIUM.CNF)\n"
                               "  CATALOG   catalog file (default VOLARIUM.DIR); asked for when not given\n"
                               "  COMMENTS  comment file of the first pass; asked for when not given\n"};

}  // namespace

int main(int argc, char** argv) {
  // Answered before the start-up, so asking for usage or version loads no catalog and shows no
  // prompts.
  if (vlr::show_usage_or_version(argc, argv, kUsage)) return 0;
  vlr::platform::boot_host();
  char comment_file[vlr::import::kCommentFileNameChars + 1];
  // end_import() does not return, so the name below is read only after a start-up that succeeded.
  if (!vlr::import::vlrimport_startup(argc, argv, comment_file)) vlr::import::end_import(1);
  // An empty name becomes null, which makes the first pass ask for one; the result of run_import()
  // is the exit status.
  vlr::import::end_import(vlr::import::run_import(comment_file[0] != '\0' ? comment_file : nullptr));
}
