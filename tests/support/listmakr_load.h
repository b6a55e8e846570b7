// The end-to-end check that a catalog written by a program is one LISTMAKR
// reads: loaded whole, without the inconsistency message, with its files.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

namespace vlr::testing {

// Starts `listmakr` in `dir` (which holds the configuration file) on the
// catalog `name`, up to its main menu, and looks at the statistics: success
// when nothing was reported and they count `files` files.
::testing::AssertionResult listmakr_loads(const std::string& listmakr, const std::string& dir, const std::string& name,
                                          std::size_t files);

}  // namespace vlr::testing
