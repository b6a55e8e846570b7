/*
 * Takes a program through its start-up: banner, date and the names of its configuration and
 * catalog files. Default names come first, from the environment and the current directory, into
 * config_file.name and catalog.name; the command-line scan then merges its parameters over them
 * and so must run afterwards. Names given from outside pass through one conversion to DOS form,
 * and its callers differ in whether a failure ends the program or yields no name.
 */
#include "config/startup.h"

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

#include "base/settings.h"
#include "catalog/catalog.h"
#include "console/dialog.h"
#include "console/filenames.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "platform/ascii.h"
#include "platform/machine.h"
#include "platform/services.h"

namespace vlr {

// Both tables are indexed by VersionEntry and must keep its order.
const char* const version_table[kVersionCount] = {"5.03", "5.01", "5.01", "5.02"};
const char* const version_dates[kVersionCount] = {"July 2, 1990", "July 2, 1990", "July 2, 1990", "July 2, 1990"};
const char* const edition_line = "Standard version for most MS/PC-DOS machines";
const char* const maker_line = "Written by KORVEL";

TodayDate today;

namespace {

// No seconds value a clock can show: the first reading always counts.
constexpr int kNoSecond = 65;
// How long the pause sleeps between two readings of the clock.
constexpr int kPausePollMs = 20;

// A composed name (or nullptr) copied into a 61-byte name; freed here.
void take_name(const OwnedText& composed, char* name) {
  // Cleared first, so that a null result leaves an empty name and not the old one.
  name[0] = '\0';
  if (!composed) return;
  std::strncpy(name, composed.get(), kNameSize - 1);
  name[kNameSize - 1] = '\0';
}

// The extension of a DOS name with its period ("" when it has none).
std::string extension_of(const char* name) {
  const std::string_view n = name;
  const std::size_t base = n.find_last_of("\\/:");
  const std::size_t dot = n.rfind('.');
  // A period before the last separator belongs to a directory: "C:\A.B\FILE" gives "", while
  // "C:\WORK\X.CNF" gives ".CNF".
  return dot == std::string_view::npos || (base != std::string_view::npos && dot < base) ? ""
                                                                                         : std::string(n.substr(dot));
}

// `parameter` (from the Linux side) merged over `name` in place.
void merge_over(const char* parameter, char* name) {
  // `name` is an input of the merge, so the result is built in a separate buffer and copied back;
  // `name` must have room for kNameSize bytes.
  char merged[kNameSize];
  merge_name(startup_name(parameter, extension_of(name).c_str()).c_str(), name, merged);
  std::strcpy(name, merged);
}

bool has_drive_letter(const char* text) {
  const char letter = platform::upper_ascii(text[0]);
  // Empty text already fails the letter test, so text[1] is not read beyond the ending NUL.
  return letter >= 'A' && letter <= 'Z' && text[1] == ':';
}

}  // namespace

std::string unreachable_host_path_text(const char* path, const platform::HostPathError& e) {
  const char* where = e.where.c_str();
  switch (e.kind) {
    case platform::HostPathError::missing: return format_message("Cannot use %s: %s does not exist", path, where);
    case platform::HostPathError::not_directory:
      return format_message("Cannot use %s: %s is not a directory", path, where);
    case platform::HostPathError::no_permission:
      return format_message("Cannot use %s: no permission to enter %s", path, where);
    case platform::HostPathError::no_drive:
      return format_message("Cannot use %s: no drive letter is left for %s", path, where);
    case platform::HostPathError::none: break;
  }
  return format_message("Cannot use %s", path);
}

bool name_from_host_side(const char* text, const char* default_extension, std::string& dos_name,
                         std::uint16_t message_options) {
  if (text[0] == '\0' || has_drive_letter(text)) {
    dos_name = text;
    return true;
  }
  platform::HostPathError error;
  std::optional<std::string> mapped = platform::machine().dos.map_host_path(text, default_extension, &error);
  // On failure `dos_name` keeps its old value, so callers must look at the result before using it.
  if (!mapped) {
    message(unreachable_host_path_text(text, error).c_str(), message_options);
    return false;
  }
  dos_name = std::move(*mapped);
  return true;
}

std::string startup_name(const char* text, const char* default_extension) {
  std::string dos_name;
  if (name_from_host_side(text, default_extension, dos_name, kMsgNoWait)) return dos_name;
  new_line(kToScreen);
  raw_mode(RawMode::restore);
  // exit_program does not come back, which is why no return follows; the console has to be
  // restored before it.
  platform::exit_program(1);
}

std::optional<std::string> environment_name(const char* variable, const char* default_extension,
                                            std::uint16_t message_options) {
  const char* value = platform::get_environment(variable);
  std::string dos_name;
  // A variable that is set but empty counts as a name and gives an empty string, not nullopt.
  if (value == nullptr || !name_from_host_side(value, default_extension, dos_name, message_options))
    return std::nullopt;
  return dos_name;
}

std::string current_dos_directory() {
  const platform::DosFs& dos = platform::machine().dos;
  // Drive numbers start at 0 for A, so 2 gives "C:". The root directory already ends with a
  // backslash, hence the test before one is added.
  std::string dir = std::string(1, static_cast<char>('A' + dos.current_drive())) + ":" + dos.current_directory();
  if (dir.back() != '\\') dir += '\\';
  return dir;
}

void begin_startup() {
  catalog.nf = catalog.nv = 0;
  catalog.modified = false;
  set_display(-1);
  screen.output = nullptr;
}

void show_banner(const char* title_format, int entry, MakerLine maker) {
  // An entry outside the tables falls back to the one for LISTMAKR instead of reading past their
  // ends.
  if (entry < 0 || entry >= kVersionCount) entry = kVersionListmakr;
  put_str(format_message(title_format, version_table[entry], version_dates[entry]), kToScreen);
  put_str("\n", kToScreen);
  if (maker == MakerLine::with) put_strs(kToScreen, {maker_line, "\n"});
  put_str("\n", kToScreen);
  put_str(edition_line, kToScreen);
  new_line(kToScreen);
}

int banner_pause_limit() { return platform::get_environment("VLRICNF") != nullptr ? 2 : 4; }

void banner_pause() {
  // Nobody to read the banner: a script, a pipe.
  if (platform::get_environment("VLRNOPAUSE") != nullptr || !platform::machine().interactive) return;
  platform::flush_screen();
  const int limit = banner_pause_limit();
  int count = 0;
  int remembered = kNoSecond;
  for (;;) {
    const int second = platform::machine().clock->time().second;
    // The first reading differs from 65 and makes the count 1. With a limit of 2 the loop ends at
    // count 3, after two further changes, which takes between one and two seconds.
    if (second != remembered) ++count;
    remembered = second;
    if (count > limit) return;
    platform::sleep_ms(kPausePollMs);
  }
}

void read_today() {
  const platform::DosDate d = platform::machine().clock->date();
  today.year = static_cast<std::uint16_t>(d.year - 1900);
  today.month = static_cast<std::uint16_t>(d.month);
  today.day = static_cast<std::uint16_t>(d.day);
}

std::optional<std::string> startup_variable(const char* variable, const char* default_extension) {
  const char* value = platform::get_environment(variable);
  if (value == nullptr) return std::nullopt;
  return startup_name(value, default_extension);
}

void compose_default_names() {
  std::string dir = current_dos_directory();
  // Both variables are converted before either name is written. An unset one is passed on as
  // nullptr, so in C:\WORK the configuration name becomes C:\WORK\VOLARIUM.CNF.
  const std::optional<std::string> icnf = startup_variable("VLRICNF", ".CNF");
  const std::optional<std::string> idir = startup_variable("VLRIDIR", ".DIR");
  take_name(compose_name(icnf ? icnf->c_str() : nullptr, dir.data(), "VOLARIUM.CNF"), config_file.name);
  take_name(compose_name(idir ? idir->c_str() : nullptr, dir.data(), "VOLARIUM.DIR"), catalog.name);
}

void apply_config_parameter(const char* parameter) {
  if (std::strcmp(parameter, "*") == 0 || std::strcmp(parameter, "=") == 0) return;
  merge_over(parameter, config_file.name);
}

void apply_catalog_parameter(const char* parameter) {
  catalog.name_given = true;
  if (std::strcmp(parameter, "*") == 0) return;
  if (std::strcmp(parameter, "=") == 0) {
    // Uses the configuration name as it stands now, so the first parameter must have been applied
    // already: C:\WORK\MY.CNF gives C:\WORK\MY.DIR.
    merge_name(".DIR", config_file.name, catalog.name);
    return;
  }
  merge_over(parameter, catalog.name);
}

void report_extra_parameter(const char* parameter) {
  put_str(format_message("Extra command line parameter(s) starting with %s ignored", parameter), kToScreen);
  new_line(kToScreen);
}

int scan_command_line(int argc, const char* const* argv, int accepted) {
  const int given = argc > 1 ? argc - 1 : 0;
  for (int i = 1; i <= given; ++i) {
    // With `accepted` 2 and four parameters, the first two are applied, the third is named in the
    // message, the fourth goes unmentioned and 2 is returned.
    if (i > accepted) {
      report_extra_parameter(argv[i]);
      return accepted;
    }
    if (i == 1) apply_config_parameter(argv[i]);
    if (i == 2) apply_catalog_parameter(argv[i]);
  }
  return given;
}

int end_utility(int status, const char* done) {
  // Clearing comes first, since it would otherwise wipe out the closing text.
  clear_screen(kToScreen);
  raw_mode(RawMode::restore);
  if (status == 0) put_str(done, kToScreen);
  return status;
}

}  // namespace vlr
