// The DOS character devices that file names can reach: the printer and the
// console.
#pragma once

#include <string_view>

#include "platform/stream.h"

namespace vlr::platform {

enum class Device { none, printer, console };

// The device a name's last component names ("PRN", "lpt1.txt", "CON:"),
// whatever drive or directory stands in front of it.
Device device_named(std::string_view dos_name);

// A stream on the device; nullptr when the printer cannot be opened.
StreamPtr open_device(Device device, OpenMode mode);

}  // namespace vlr::platform
