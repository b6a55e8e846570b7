/*
 * Puts the shared state of the suite back to its start values, mostly by assigning freshly
 * constructed structs.
 */
#include "config/program_state.h"

#include "base/settings.h"
#include "catalog/catalog.h"
#include "config/config_step.h"
#include "config/startup.h"
#include "console/dialog.h"
#include "console/keyboard.h"
#include "console/lineedit.h"
#include "console/menu.h"
#include "console/screen.h"
#include "console/shell.h"
#include "platform/machine.h"

namespace vlr {
namespace {

ProgramStateReset program_reset = nullptr;

}  // namespace

// Holds one routine: a second registration replaces the first, and nullptr removes it.
void register_program_state_reset(ProgramStateReset reset) { program_reset = reset; }

void reset_program_state() {
  platform::boot_virtual();
  reset_settings_to_load_time();
  screen = ScreenState{};
  keyboard = KeyboardState{};
  edit = EditState{};
  dialog = DialogState{};
  reset_menus();
  shell = ShellState{};
  catalog = CatalogState{};
  today = TodayDate{};
  config_step_state = ConfigStepState{};
  // Runs last, so the routine finds the shared state already reset.
  if (program_reset != nullptr) program_reset();
}

}  // namespace vlr
