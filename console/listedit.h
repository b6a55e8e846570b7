// The list editor: lists of file specifications edited line by line or
// full-screen, and the helpers that store, find, count and free entries.
#pragma once

#include "console/speclist.h"

namespace vlr {

// Declarations are completed by the list editor's implementation.

}  // namespace vlr
