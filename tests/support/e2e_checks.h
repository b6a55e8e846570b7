// End-to-end checks of the programs that write catalogs: that a utility
// ended as after success, and that LISTMAKR reads what it wrote (loaded
// whole, without the inconsistency message, with its files).
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

namespace vlr::testing {

class PtyRunner;

// Waits for the program to end: success when it ended with status 0 and
// "** Done **" on its last screen.
::testing::AssertionResult ends_done(PtyRunner& program);

// Starts `listmakr` in `dir` (which holds the configuration file) on the
// catalog `name`, up to its main menu, and looks at the statistics: success
// when nothing was reported and they count `files` files.
::testing::AssertionResult listmakr_loads(const std::string& listmakr, const std::string& dir, const std::string& name,
                                          std::size_t files);

}  // namespace vlr::testing
