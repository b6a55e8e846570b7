/*
 * Judges programs run on a pseudo-terminal by their exit status and by the text on their screen.
 * Failures carry a screen dump, or the result of the wait that failed.
 */
#include "e2e_checks.h"

#include "pty_runner.h"

namespace vlr::testing {

::testing::AssertionResult ends_done(PtyRunner& program) {
  int status = -1;
  if (::testing::AssertionResult r = program.wait_for_exit(&status); !r) return r;
  if (status != 0 || program.find_row("** Done **") < 0)
    return ::testing::AssertionFailure() << "exit status " << status << "\n" << program.screen_dump();
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult listmakr_loads(const std::string& listmakr, const std::string& dir, const std::string& name,
                                          std::size_t files) {
  PtyRunner p(listmakr, PtyOptions{{"*", name}, {{"VLRNOPAUSE", "1"}, {"VLRDRIVES", ""}, {"VLRESCDELAY", "5"}}, dir});
  const char* const complaints[] = {"Inconsistent subdirectory info", "Error reading database", "too large",
                                    "not a VOLARIUM database"};
  // Gives the first known error message on the screen, or null when there is none.
  auto complaint = [&]() -> const char* {
    for (const char* c : complaints)
      if (p.find_row(c) >= 0) return c;
    return nullptr;
  };
  // Waiting for either outcome lets a reported error end the wait at once, before the menu
  // appears.
  if (::testing::AssertionResult r =
          p.wait_until([&] { return complaint() || p.find_row("Listmakr Main Menu") >= 0; }, "the main menu");
      !r)
    return r;
  // The wait also succeeds on an error message, so which of the two ended it is checked here.
  if (const char* c = complaint())
    return ::testing::AssertionFailure() << name << ": \"" << c << "\"\n" << p.screen_dump();
  // The expected text has two blanks, as in "12  files".
  p.type("d");
  return p.wait_for_text(std::to_string(files) + "  files");
}

}  // namespace vlr::testing
