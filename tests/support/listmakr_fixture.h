// A test base for end-to-end tests of LISTMAKR: a scratch directory as
// its working directory (drive C:), the sample data made there on demand,
// and the program started in a pseudo-terminal (80 x 25 unless asked). For test programs
// that know the build directory (VLR_BIN_DIR).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "support/pty_runner.h"
#include "support/scratch_dir.h"

namespace vlr::testing {

class ListmakrFixture : public ::testing::Test {
 protected:
  ScratchDir dir;
  std::unique_ptr<PtyRunner> program;
  bool as_job = false;       // start it as a shell's job (see PtyOptions)
  int rows = 25, cols = 80;  // the terminal's size at the start

  // The sample catalog, configuration and printer definition in `dir`.
  void make_samples() {
    const std::string command = std::string(VLR_BIN_DIR) + "/samples/make_samples " + dir.path() + " >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
  }
  // A short escape delay, no drive map and no banner pause, `env` on top.
  // With `pause` the banner pause is made (VLRNOPAUSE must then be unset
  // in this process, whose environment the program inherits).
  void start(std::vector<std::string> args = {}, std::vector<std::pair<std::string, std::string>> env = {},
             bool pause = false) {
    env.insert(env.end(), {{"VLRESCDELAY", "5"}, {"VLRDRIVES", ""}});
    if (!pause) env.emplace_back("VLRNOPAUSE", "1");
    program = std::make_unique<PtyRunner>(std::string(VLR_BIN_DIR) + "/listmakr",
                                          PtyOptions{std::move(args), std::move(env), dir.path(), as_job, rows, cols});
  }
};

}  // namespace vlr::testing
