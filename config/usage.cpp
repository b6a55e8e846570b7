/*
 * Answers a help or version request from the command line alone, so that a program can test its
 * arguments and leave before doing any other work. The caller's ProgramUsage supplies what differs
 * between programs, and one constant text holds what they share. Anything but an exact match in
 * the first argument lets the program start normally.
 */
#include "config/usage.h"

#include <cstdio>
#include <cstring>

#include "config/startup.h"

namespace vlr {
namespace {

constexpr const char* kCommonText =
    "A parameter \"*\" keeps the default name; \"=\" as the catalog name takes the\n"
    "configuration file's name with the extension .DIR.\n"
    "\n"
    "File names here and in VLRICNF, VLRIDIR and VLRPRINT are Linux paths; one with a\n"
    "drive letter (D:\\X.DIR) is a DOS name. A path's directory is reached through\n"
    "the drive holding it (C:, VLRDRIVES) if every name below is an 8.3 name, else\n"
    "through the next free letter from D:; a long file name shows as its alias,\n"
    "such as FLOPPI~1.DIR for \"floppies 1990.dir\", which is also what to type at\n"
    "the prompts. New files keep the name given; a missing extension is the default.\n"
    "\n"
    "Environment:\n"
    "  VLRICNF     directory or path of the configuration file (VOLARIUM.CNF)\n"
    "  VLRIDIR     directory or path of the catalog file (VOLARIUM.DIR)\n"
    "  VLRDISP     screen-writing method at start-up: C (CGA), M (MDA), else DOS\n"
    "  VLRDRIVES   DOS drives mapped to host directories, e.g. A=/mnt/floppy;D=/srv\n"
    "  VLRPRINT    printer definition file (VLRPRINT.DEF)\n"
    "  VLRPRINTER  where printer output goes: |command or a file (default |lp)\n"
    "  VLRNOPAUSE  when set, no banner pause\n"
    "  VLRESCDELAY milliseconds that tell a lone Esc from a key sequence (25)\n"
    "  COMSPEC     command processor for the DOS shell (else SHELL, else /bin/sh)\n";

}  // namespace

// An option in a later position is not looked at, and case matters, so "--HELP" counts as an
// ordinary parameter.
bool show_usage_or_version(int argc, const char* const* argv, const ProgramUsage& usage) {
  if (argc < 2) return false;
  const char* option = argv[1];
  if (std::strcmp(option, "--version") == 0) {
    // One index picks both the version and its date, so the two tables must stay in step.
    std::printf("%s %s (%s), catalog format %s\n", usage.name, version_table[usage.version_entry],
                version_dates[usage.version_entry], version_table[kVersionCatalog]);
    return true;
  }
  if (std::strcmp(option, "--help") != 0) return false;
  // The parameters already end in a line break; the one added after them makes the blank line
  // before the common text.
  std::printf("Usage: %s %s\n\n%s\n%s", usage.name, usage.synopsis, usage.parameters, kCommonText);
  return true;
}

}  // namespace vlr
