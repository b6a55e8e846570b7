// Keyboard and mouse of the host: terminal key events and mouse reports
// decoded into DOS key bytes and mouse driver counters.
#pragma once

#include <memory>

#include "platform/keyboard.h"
#include "platform/mouse.h"

namespace vlr::platform {

std::unique_ptr<KeyInput> make_host_keys();
std::unique_ptr<MouseDriver> make_host_mouse();

}  // namespace vlr::platform
