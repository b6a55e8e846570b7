// VLRINDEX, the suite's own indexer: adds volumes to a catalog, or
// refreshes them, from directories and disk images.
#include <cstdio>
#include <string>

#include "config/startup.h"
#include "config/usage.h"
#include "platform/machine.h"
#include "vlrindex/indexer.h"
#include "vlrindex/options.h"
#include "vlrindex/roomy_heap.h"

namespace {

// The options described here are carried out by kOptions in options.cpp; the two lists are
// separate, so a new or renamed option has to be changed in both.
const vlr::ProgramUsage kUsage{
    "vlrindex", vlr::kVersionUtilities, "[OPTIONS] SOURCE...",
    "Adds each SOURCE (a directory, or a disk image file: ISO 9660, FAT, exFAT,\n"
    "NTFS, ext2/3/4 or HFS+, whole or partitioned) to the catalog as a volume.\n"
    "A label already in the catalog is refused unless\n"
    "--refresh is given (or, with \"Ask Before replacing\" on, you answer Y).\n"
    "FILEs are host paths; a name with a drive letter (D:\\X.DIR), \"*\" and \"=\"\n"
    "keep their DOS meaning.\n"
    "\n"
    "  -d, --catalog FILE   catalog file (\"=\": the configuration file's name with .DIR)\n"
    "  -c, --config FILE    configuration file\n"
    "  -l, --label TEXT     volume label, at most 11 characters (default: the image's\n"
    "                       label or file name, the directory's name); one SOURCE only\n"
    "  -r, --refresh        index a volume whose label is already in the catalog again\n"
    "  -m, --comment TEXT   the disk's comment\n"
    "  -t, --category TEXT  a category for every file\n"
    "      --no-long-names  do not keep long host names as comments\n"
    "      --archives LIST  archive kinds listed in this run: all, none, or a list\n"
    "                       such as zip,lzh,tar,tar.gz,7z (default: the configuration's)\n"
    "      --exclude GLOB   leave out entries below a directory SOURCE whose name\n"
    "                       (or, with a \"/\", path below SOURCE) matches; repeatable\n"
    "      --keep-limits    leave the configuration's size limits as they are\n"
    "  -b, --batch          ask nothing: every question takes its option or default\n"
    "                       (also when standard input is not a terminal)\n"
    "\n"
    "Lines go to standard output, warnings and errors to standard error.\n"
    "Exit status: 0 saved, 1 failure (the catalog is left as it was), 2 bad command line.\n"};

}  // namespace

// A bad command line ends with status 2 before the heap is enlarged or the shell booted. From then
// on the status is whatever run_indexer returns, handed to exit_program.
int main(int argc, char** argv) {
  if (vlr::show_usage_or_version(argc, argv, kUsage)) return 0;
  vlr::index::Options options;
  std::string error;
  if (!vlr::index::parse_options(argc, argv, options, error)) {
    std::fprintf(stderr, "vlrindex: %s\nTry 'vlrindex --help'.\n", error.c_str());
    return 2;
  }
  // parse_options accepts help and version without a SOURCE, so this must come before the indexer
  // runs. The usage routine is called again with a made-up command line of two arguments, the
  // program name and the one option; if both were given, help wins.
  if (options.help || options.version) {
    const char* again[] = {argv[0], options.help ? "--help" : "--version"};
    vlr::show_usage_or_version(2, again, kUsage);
    return 0;
  }
  // Done before the shell boots and the scan starts, so that their small blocks land in the heap
  // already grown.
  vlr::index::make_heap_roomy();
  vlr::platform::boot_shell();
  vlr::platform::exit_program(vlr::index::run_indexer(options));
}
