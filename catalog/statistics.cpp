/*
 * Prints the catalog's record counts beside their configured limits, and offers two emptiness
 * checks that report the problem themselves and return nonzero, so a caller need only stop.
 */
#include "catalog/statistics.h"

#include <cstdint>

#include "base/settings.h"
#include "catalog/catalog.h"
#include "console/dialog.h"
#include "console/screen.h"
#include "platform/machine.h"

namespace vlr {
namespace {

// The conversions must match the argument order in show_statistics(); %10ld is why the free byte
// count is cast to long.
const char* const kStatisticsFormat =
    "%10d  files          (%d max)\n"
    "%10d  subdirectories (%d max)\n"
    "%10d  disks          (%d max)\n"
    "%10ld  bytes of (contiguous) memory remaining.\n"
    "\n"
    "Current database name: %s";

}  // namespace

void show_statistics() {
  next_message_line();
  put_str(format_message(kStatisticsFormat, catalog.nf, settings.word(kWordMaxFiles), catalog.ns,
                         settings.word(kWordMaxSubdirs), catalog.nv, settings.word(kWordMaxDisks),
                         static_cast<long>(platform::machine().memory->free_bytes()), catalog.name),
          kToScreen);
  // The text spans six rows, five line feeds plus the unended name line, so adding 7 moves past
  // them: row 10 becomes 17.
  screen.message_row = static_cast<std::uint16_t>(screen.message_row + 7);
  screen.output_below_menu = true;
}

int no_files() {
  if (catalog.nf != 0) return 0;
  message("No files in database", kMsgNoWait);
  return 1;
}

// Independent of no_files(): with nv 1 and nf 0 this returns 0 while no_files() returns 1.
int no_disks() {
  if (catalog.nv != 0) return 0;
  message("No disks in database", kMsgNoWait);
  return 1;
}

}  // namespace vlr
