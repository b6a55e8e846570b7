// The start-up configuration step: settings reset, configuration read, the
// catalog arrays sized to the limits (re-allocated when the limits change)
// and, in some modes, a catalog load.
#include <cstddef>

#include "config/config_step.h"

#include "base/settings.h"
#include "catalog/catalog.h"
#include "config/configfile.h"
#include "config/macros.h"
#include "config/menus.h"
#include "console/dialog.h"
#include "console/filenames.h"
#include "console/keyboard.h"
#include "console/lineedit.h"
#include "console/menu.h"
#include "console/name_prompt.h"
#include "console/screen.h"
#include "platform/machine.h"

namespace vlr {
namespace {

struct Limits {
  std::uint16_t files, subdirs, disks;
  bool operator==(const Limits&) const = default;
};

Limits current_limits() {
  return {settings.word(kWordMaxFiles), settings.word(kWordMaxSubdirs), settings.word(kWordMaxDisks)};
}
Limits old_limits() { return {catalog.old_max_files, catalog.old_max_subdirs, catalog.old_max_disks}; }
void remember_limits(const Limits& l) {
  catalog.old_max_files = l.files;
  catalog.old_max_subdirs = l.subdirs;
  catalog.old_max_disks = l.disks;
}

void release_catalog() {
  release_arrays();
  catalog.strings.clear();
  catalog.file_capacity = catalog.subdir_capacity = catalog.disk_capacity = 0;
  catalog.nv = catalog.ns = catalog.nf = 0;
}

// Every array takes as many elements as its limit, up to the 65535 a
// 16-bit limit can hold: the counts and the indexes into the arrays are
// 16-bit words, and a catalog counts at most 65534 records of a kind.
bool allocate_to_limits(const Limits& l) {
  // Entry 0 (the root entry) always needs a place.
  const std::size_t subdir_slots = l.subdirs > 0 ? l.subdirs : 1;
  if (!allocate_arrays(l.files, subdir_slots, l.disks)) return false;
  catalog.file_capacity = l.files;
  catalog.subdir_capacity = l.subdirs;
  catalog.disk_capacity = l.disks;
  return true;
}

void run_primary_menu() {
  config_step_state.menu_shown = true;
  menu_do(primary_config_menu, MenuRole::sub);
  screen.menu_drawn = false;
  update_date_order();
}

void read_configuration() {
  if (getconf(ConfigName::current) == Outcome::done) return;
  catalog.name_given = false;
  run_primary_menu();
}

// Not enough memory for the arrays: Esc ends the program, any other key
// leads through the configuration menu to another attempt.
void memory_failure(std::uint16_t& mode) {
  message("Not enough memory.  Try again with smaller limits, ", kMsgNoWait);
  next_message_line();
  put_strs(kToScreen, {abort_key_text, " (back to DOS), any other key to continue: "});
  if (get_key() == kEsc) {
    raw_mode(RawMode::restore);
    clear_screen(kToScreen);
    platform::exit_program(1);
  }
  mode = kConfigMenu;
  run_primary_menu();
}

void apply_limits(std::uint16_t& mode) {
  for (;;) {
    // Arrays that do not exist yet (at start-up, after a failed attempt)
    // are always allocated, even to limits that equal the old ones: limits
    // of 0 still get arrays (empty ones) and the root entry.
    bool changed = current_limits() != old_limits() || !catalog.files;
    if (catalog.nv > 0 && changed && mode != kConfigReload) {
      message("Size limits cannot be changed with a database in memory.\nDo you want to erase data in memory? ",
              kMsgNoAlarm | kMsgNoWait);
      if (!yes_no(YesNoDefault::no)) {
        const Limits old = old_limits();
        settings.word(kWordMaxFiles) = old.files;
        settings.word(kWordMaxSubdirs) = old.subdirs;
        settings.word(kWordMaxDisks) = old.disks;
        changed = false;
      }
    }
    if (changed && catalog.files) {
      empty_catalog();
      release_catalog();
    }
    if (!changed) return;
    catalog.previous_subset = false;
    if (allocate_to_limits(current_limits()) && make_root_entry()) return;
    release_catalog();
    catalog.old_max_files = 0;
    memory_failure(mode);
  }
}

}  // namespace

ConfigStepState config_step_state;

std::uint16_t config_step(std::uint16_t& mode) {
  config_step_state.menu_shown = false;
  remember_limits(current_limits());
  switch (mode) {
    case kConfigStartup:
    case kConfigNoLoad:
      release_catalog();
      remember_limits({0, 0, 0});
      reset_settings(platform::machine().memory->free_bytes());
      clear_screen(kToScreen);
      read_configuration();
      break;
    case kConfigReload: read_configuration(); break;
    case kConfigMenu: run_primary_menu(); break;
    default: break;
  }
  if (mode <= kConfigNoLoad && mode != kConfigNothing) apply_limits(mode);
  std::uint16_t result = mode;
  if (mode == kConfigStartup) {
    result = load_catalog();
  } else if (mode == kConfigReload) {
    merge_name(".DIR", config_file.name, catalog.name);
    catalog.name_given = true;
    catalog.modified = false;
    result = load_catalog();
  }
  catalog.name_given = false;
  return result;
}

std::uint16_t getvlr(std::uint16_t& how) {
  if (how == 0) return load_catalog();
  next_message_line();
  if (!edit_file_name("input", "configuration", config_file.name)) return 1;
  std::uint16_t mode = kConfigReload;
  return config_step(mode);
}

bool utility_config_step() {
  macros(0);
  std::uint16_t mode = kConfigNoLoad;
  config_step(mode);
  if (config_step_state.menu_shown) clear_screen(kToScreen);
  return !edit.escape;
}

}  // namespace vlr
