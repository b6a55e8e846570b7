// The start-up configuration step and the loader's entry point, which can
// read a configuration file before it loads the catalog named after it.
#pragma once

#include <cstdint>

namespace vlr {

// The catalog loader. `how` 0: load a catalog; otherwise ask for a
// configuration file name and run the configuration step in mode 3, which
// reads it and loads the catalog named after it.
std::uint16_t getvlr(std::uint16_t& how);

// Modes of the start-up configuration step.
enum ConfigMode : std::uint16_t {
  kConfigStartup = 0,  // reset, read, allocate, load a catalog
  kConfigMenu = 1,     // primary configuration menu, then apply the limits
  kConfigNothing = 2,  // returns at once
  kConfigReload = 3,   // read the configuration, apply, load its catalog
  kConfigNoLoad = 4,   // as startup, without the catalog load
};

// The start-up configuration step; the result is the loader's in the
// modes that load, otherwise the mode as it ended.
std::uint16_t config_step(std::uint16_t& mode);

struct ConfigStepState {
  // The last configuration step ran the primary configuration menu.
  bool menu_shown = false;
};
extern ConfigStepState config_step_state;

// The start-up of the streaming utilities after their command line: the
// keyboard macros are created and the configuration step runs without a
// catalog load; a configuration menu it showed is cleared from the screen.
// False when the user gave up an input with Esc on the way.
bool utility_config_step();

}  // namespace vlr
