// The start-up steps that every program of the suite shares: the version
// table of the banners, the banner pause, today's date, the composition of
// the configuration and catalog file names and the command-line scan.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/dosfs.h"

namespace vlr {

// Entries of the version table. Entry 0 is the catalog version that every
// writer puts into its files; the others are the programs' own versions.
enum VersionEntry : int {
  kVersionCatalog = 0,
  kVersionUtilities = 1,  // VLRSPLIT, VLRMERGE, VLRSTUBS
  kVersionListmakr = 2,
  kVersionImport = 3,
  kVersionCount = 4,
};

extern const char* const version_table[kVersionCount];
extern const char* const version_dates[kVersionCount];
extern const char* const edition_line;  // "Standard version for most MS/PC-DOS machines"
extern const char* const maker_line;    // who made the suite, in two banners

// Today's date, read once at start-up (report titles show it).
struct TodayDate {
  std::uint16_t year = 0;   // years since 1900
  std::uint16_t month = 0;  // 1-12
  std::uint16_t day = 0;    // 1-31
};
extern TodayDate today;

// Clears the catalog counts and the catalog-modified flag and chooses the
// screen-writing method from VLRDISP.
void begin_startup();

// `title_format` (with %s for the version and %s for the date) filled from
// the table entry, a line break, the maker line when asked for it (and a
// line break), an empty line, the edition line and a line break, on the
// screen.
enum class MakerLine { without, with };
void show_banner(const char* title_format, int entry, MakerLine maker = MakerLine::without);

// How many changes of the DOS seconds value the banner pause waits for:
// 2 when VLRICNF is set, else 4.
int banner_pause_limit();
// Waits until the seconds value of the DOS clock has changed more than
// banner_pause_limit() times (the first reading counts), polling the clock
// with short sleeps. Skipped when VLRNOPAUSE is set, and when standard
// input or output is no terminal.
void banner_pause();

// Reads today's date from DOS.
void read_today();

// The DOS current directory with its drive, ending with a backslash
// ("C:\\WORK\\").
std::string current_dos_directory();

// Composes config_file.name from VLRICNF, the current directory and
// "VOLARIUM.CNF", and the catalog name from VLRIDIR, the current directory
// and "VOLARIUM.DIR" (earlier sources win, part by part). The variables
// are read through startup_variable (below).
void compose_default_names();

// "Cannot use PATH: DIR does not exist" (is not a directory, no
// permission to enter it, no drive letter is left for it).
std::string unreachable_host_path_text(const char* path, const platform::HostPathError& error);

// Names from the Linux side (command-line parameters, VLRICNF, VLRIDIR,
// VLRPRINT) as DOS names: one that starts with a drive letter ("D:\X.DIR")
// and the empty text stand as they are; any other is a host path that the
// DOS file system maps (platform/dosfs.h), a file name without a "." first
// getting `default_extension` (".DIR", or none). False when the host path
// cannot be reached, after a message naming it (`message` options).
bool name_from_host_side(const char* text, const char* default_extension, std::string& dos_name,
                         std::uint16_t message_options);
// The same at start-up: a host path that cannot be reached ends the
// program with status 1 after the message, before anything is written.
std::string startup_name(const char* text, const char* default_extension);
// A variable's value through startup_name; nullopt when it is unset.
std::optional<std::string> startup_variable(const char* variable, const char* default_extension);
// A variable's value through name_from_host_side; nullopt when it is unset
// or its host path cannot be reached (after the message).
std::optional<std::string> environment_name(const char* variable, const char* default_extension,
                                            std::uint16_t message_options);

// The first two parameters: "*" keeps a name; any other text (through
// startup_name) is merged over it, except "=" which does nothing as the
// first and, as the second, takes the configuration name with ".DIR". A
// second parameter sets the catalog-name-given flag.
void apply_config_parameter(const char* parameter);
void apply_catalog_parameter(const char* parameter);
// "Extra command line parameter(s) starting with %s ignored" on the screen.
void report_extra_parameter(const char* parameter);

// Applies argv[1] and argv[2] (when present and `accepted` allows them) and
// names the first parameter beyond `accepted`; the parameters from the
// third up to `accepted` are the caller's own. Returns how many parameters
// are to be used (at most `accepted`).
int scan_command_line(int argc, const char* const* argv, int accepted);

// The last step of the streaming utilities: the screen cleared, the
// console device in its saved state again and, after success (status 0),
// `done` ("** Done **\n"). Returns the status.
int end_utility(int status, const char* done);

}  // namespace vlr
