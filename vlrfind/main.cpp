// VLRFIND, the suite's own search: finds, lists and exports the files of
// one catalog or many from the shell. It never takes the screen or the
// keyboard, so it runs in pipes and scripts.
#include <cstdio>
#include <string>

#include "config/startup.h"
#include "config/usage.h"
#include "platform/hostdir.h"
#include "vlrfind/options.h"
#include "vlrfind/search.h"

namespace {

// Used for --version only; the help text below is printed directly.
const vlr::ProgramUsage kUsage{"vlrfind", vlr::kVersionUtilities, "[OPTIONS] [PATTERN...]", ""};

// Written by hand: nothing derives it from the option table in options.cpp, so an option, default
// or value form changed there has to be changed here as well. Backslashes are doubled for the
// compiler, as in \\DOCS, and print as one.
constexpr const char* kHelp =
    "Usage: vlrfind [OPTIONS] [PATTERN...]\n"
    "Prints the files and archive members of catalogs that match every option\n"
    "given. A PATTERN is a DOS wildcard on NAME.EXT (* and ?, any case; a leading *\n"
    "finds the rest anywhere); no PATTERN takes every file.\n"
    "\n"
    "Catalogs (host paths; default $VLRIDIR, else VOLARIUM.DIR here):\n"
    "  -d, --catalog FILE   a catalog, or a directory: every catalog file in it\n"
    "                       (may be given more than once)\n"
    "Criteria:\n"
    "  -L, --long           PATTERN also against the comment (the long name)\n"
    "      --disk PATTERN   disk name          --dir PATTERN  subdirectory (\\DOCS, ROOT)\n"
    "      --ext LIST       extensions, comma-separated (zip,arc)\n"
    "      --size +N|-N|N   more than, less than, exactly N bytes (k, M, G suffixes)\n"
    "      --newer DATE     dated DATE or later   --older DATE  dated before DATE\n"
    "                       (DATE: YYYY-MM-DD or 'YYYY-MM-DD HH:MM')\n"
    "      --comment TEXT   comment contains TEXT   --category TEXT  likewise\n"
    "      --with-comment, --without-comment\n"
    "      --members        archive members only\n"
    "      --no-members     no archive members\n"
    "      --id             the .ID entries (comments of disks and directories)\n"
    "      --not-backed-up  files of each disk (--disk) without a current copy on\n"
    "                       another disk\n"
    "      --duplicates     files whose name, size, date and time are on two or\n"
    "                       more disks, in groups\n"
    "Order and output:\n"
    "  -s, --sort KEYS      comma list of name, ext, disk, disknum, dir, size, date,\n"
    "                       category, comment, archive, archext; -KEY descending\n"
    "                       (default: disk,dir,name)\n"
    "      --format FORMAT  lines (default), csv, tsv, json, jsonl, plain\n"
    "  -0                   locations ended by NUL bytes (for xargs -0)\n"
    "      --count          the number of files only\n"
    "      --du             per disk: files, bytes and the largest file\n"
    "      --color[=WHEN]   auto (default; NO_COLOR honoured), always, never\n"
    "  -h, --help, --version\n"
    "\n"
    "Exit status: 0 something found, 1 nothing found, 2 an error.\n";

}  // namespace

int main(int argc, char** argv) {
  vlr::find::Options options;
  std::string error;
  // The whole command line is parsed before anything is acted on, so --help next to an unknown
  // option still ends in an error. The message goes to stderr and leaves a pipe on stdout empty.
  if (!vlr::find::parse_options(argc, argv, options, error)) {
    std::fprintf(stderr, "vlrfind: %s\nTry 'vlrfind --help'.\n", error.c_str());
    return 2;
  }
  // Tested before --version, so help wins when both are given.
  if (options.help) {
    std::fputs(kHelp, stdout);
    return 0;
  }
  if (options.version) {
    // The real arguments may hold --version anywhere, as in "vlrfind -L --version", so a fresh
    // list with it in second place is passed, and the count 2 matches that list.
    const char* again[] = {argv[0], "--version"};
    vlr::show_usage_or_version(2, again, kUsage);
    return 0;
  }
  vlr::find::Sinks sinks;
  // Written by length, not as a C string: with -0 the output contains NUL bytes, and fputs would
  // stop at the first.
  sinks.out = [](std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); };
  sinks.err = [](std::string_view text) { std::fwrite(text.data(), 1, text.size(), stderr); };
  sinks.out_is_terminal = vlr::platform::standard_output_is_terminal();
  const int status = vlr::find::run_find(options, sinks);
  // Output may still sit in the stdio buffer here. If flushing it fails, as on a full disk, the
  // exit status becomes 2 whatever the search returned, so that a script does not take cut output
  // for a success.
  if (std::fflush(stdout) != 0) {
    std::fputs("vlrfind: error writing the output\n", stderr);
    return 2;
  }
  return status;
}
