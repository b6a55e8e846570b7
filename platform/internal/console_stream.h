// Standard output of the programs: a stream whose bytes go to the DOS
// console device (the ANSI interpreter on the text page).
#pragma once

#include "platform/stream.h"

namespace vlr::platform {

StreamPtr make_console_stream();

}  // namespace vlr::platform
