// The configuration menus: the primary menu and its sub-menus, static
// tables bound to the settings block. Leaving the primary menu does not
// check the size limits; the caller (the start-up configuration step)
// does that and recomputes the date order.
#pragma once

#include "console/menu.h"

namespace vlr {

extern MenuItem primary_config_menu[];

}  // namespace vlr
