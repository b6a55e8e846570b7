/*
 * Takes the program from its banner to a catalog with files in memory, and ends it again. The
 * comment file's name is taken from the command line before the configuration step, but it is only
 * copied here, not opened.
 */
#include "vlrimport/startup.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "catalog/catalog.h"
#include "config/config_step.h"
#include "config/macros.h"
#include "config/startup.h"
#include "console/keyboard.h"
#include "console/lineedit.h"
#include "console/screen.h"
#include "platform/machine.h"

namespace vlr::import {
namespace {

constexpr int kParameters = 3;  // configuration file, catalog file, comment file

void take_comment_file(int used, const char* const* argv, char* comment_file) {
  comment_file[0] = '\0';
  // argv[0] is the program, so the third parameter is argv[3], read only when at least three were
  // used.
  if (used < kParameters) return;
  const char* given = argv[kParameters];
  if (std::strcmp(given, "*") == 0 || std::strcmp(given, "=") == 0) return;
  std::snprintf(comment_file, kCommentFileNameChars + 1, "%s", startup_name(given, "").c_str());
}

}  // namespace

bool vlrimport_startup(int argc, const char* const* argv, char* comment_file) {
  begin_startup();
  put_str("\n\n", kToScreen);
  show_banner("VLRIMPORT - VOLARIUM comment import utility version %s - %s", kVersionImport);
  new_line(kToScreen);
  banner_pause();
  read_today();
  install_break_handler();
  compose_default_names();
  take_comment_file(scan_command_line(argc, argv, kParameters), argv, comment_file);
  macros(0);
  std::uint16_t mode = kConfigStartup;
  config_step(mode);
  clear_screen(kToScreen);
  // Skipped when the configuration step has already loaded files. Esc is tested before each load,
  // so giving up at one prompt does not lead to another.
  while (catalog.nf == 0) {
    if (edit.escape) return false;
    load_catalog();
  }
  return true;
}

void end_import(int status) {
  clear_screen(kToScreen);
  raw_mode(RawMode::restore);
  platform::exit_program(status);
}

}  // namespace vlr::import
