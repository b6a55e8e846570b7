// The configuration menus.
#pragma once

#include "console/menu.h"

namespace vlr {

extern MenuItem primary_config_menu[];

}  // namespace vlr
