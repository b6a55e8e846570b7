// LISTMAKR on a real terminal as the host sees it: how screen updates
// reach the terminal (one write per key press, traced at the program's
// write calls), that an idle main menu with the mouse in use sleeps, and
// that the terminal is handed back when the program is stopped from the
// shell and taken again when it continues.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/config_writer.h"
#include "support/listmakr_fixture.h"
#include "support/write_trace.h"

namespace vlr::testing {
namespace {

using namespace std::chrono_literals;

constexpr const char* kTitle = "Listmakr Main Menu";
constexpr int kMagenta = 5;
constexpr int kUseMouseFlag = 29;
// The first two items of the main menu's left column, and a column that
// both of them cover.
constexpr int kFirstItemRow = 5, kSecondItemRow = 6, kItemCol = 20;

// LISTMAKR as a shell's job, so that a stop signal stops it.
class HostTerminal : public ListmakrFixture {
 protected:
  HostTerminal() { as_job = true; }

  // The main menu on the sample catalog, loaded without a question.
  void start_main_menu(std::vector<std::pair<std::string, std::string>> env = {}) {
    make_samples();
    start({"*", "="}, std::move(env));
    ASSERT_TRUE(program->wait_for_text(kTitle));
    ASSERT_TRUE(program->wait_until([&] { return bar_on(kFirstItemRow); }, "the bar on the first item"));
  }
  ::testing::AssertionResult waiting_for_keys() {
    return program->wait_until([&] { return program->waiting_for_input(); }, "the program waiting for a key");
  }
  bool bar_on(int row) const {
    const PtyCell cell = program->cell(row, kItemCol);
    return cell.bg.indexed && cell.bg.index == kMagenta;
  }
};

TEST_F(HostTerminal, EachArrowKeyReachesTheTerminalAsOneWrite) {
  WriteTrace trace(VLR_WRITE_TRACE_SHIM, dir.path("writes.trace"));
  start_main_menu(trace.environment());
  ASSERT_TRUE(waiting_for_keys());
  trace.take_new();
  constexpr int kKeys = 20;
  for (int key = 0; key < kKeys; ++key) {
    // Keys spaced well beyond the 50 ms frame interval of long output.
    std::this_thread::sleep_for(120ms);
    const bool down = key % 2 == 0;
    down ? program->down() : program->up();
    const int to = down ? kSecondItemRow : kFirstItemRow;
    const int from = down ? kFirstItemRow : kSecondItemRow;
    ASSERT_TRUE(program->wait_until([&] { return bar_on(to) && !bar_on(from); }, "the bar moved"));
    ASSERT_TRUE(waiting_for_keys());  // all that the key caused has been written
    const std::vector<std::string> writes = trace.take_new();
    ASSERT_EQ(writes.size(), 1u) << "key " << key;
    // The one write holds the old bar's cells and the new one's.
    EXPECT_NE(writes[0].find("ulti-column printing"), std::string::npos) << "key " << key;
    EXPECT_NE(writes[0].find("acked up"), std::string::npos) << "key " << key;
  }
}

TEST_F(HostTerminal, IdleMainMenuWithTheMouseInUseSleeps) {
  ConfigFile config;
  config.flags[kUseMouseFlag] = 'Y';
  config.write(dir.path("VOLARIUM.CNF"));
  start({});
  ASSERT_TRUE(program->wait_for_text("Enter/edit input database file name"));
  program->enter();
  ASSERT_TRUE(program->wait_for_text("hit any key"));
  program->type(" ");
  ASSERT_TRUE(program->wait_for_text(kTitle));
  ASSERT_TRUE(program->wait_until([&] { return program->mouse_mode() != 0; }, "mouse reporting on"));
  ASSERT_TRUE(waiting_for_keys());
  const long before = program->voluntary_switches();
  ASSERT_GE(before, 0);
  std::this_thread::sleep_for(1s);
  EXPECT_EQ(program->voluntary_switches(), before);
  // Still awake to keys.
  program->type("d");
  EXPECT_TRUE(program->wait_for_text("Current database name:"));
}

TEST_F(HostTerminal, StoppedFromTheShellItHandsTheTerminalBackAndRedrawsOnContinue) {
  WriteTrace trace(VLR_WRITE_TRACE_SHIM, dir.path("writes.trace"));
  start_main_menu(trace.environment());
  ASSERT_FALSE(program->cooked_mode());
  ASSERT_TRUE(program->alt_screen());

  program->send_signal(SIGTSTP);
  ASSERT_TRUE(program->wait_until([&] { return program->process_state() == 'T'; }, "the program stopped"));
  EXPECT_TRUE(program->cooked_mode());
  EXPECT_FALSE(program->alt_screen());
  EXPECT_LT(program->find_row(kTitle), 0);

  trace.take_new();
  program->send_signal(SIGCONT);
  ASSERT_TRUE(program->wait_until([&] { return program->alt_screen() && !program->cooked_mode(); },
                                  "the terminal taken again"));
  ASSERT_TRUE(program->wait_for_text(kTitle));
  EXPECT_TRUE(bar_on(kFirstItemRow));
  // The whole page was drawn anew on a cleared screen.
  std::string written;
  for (const std::string& w : trace.take_new()) written += w;
  EXPECT_NE(written.find("\x1b[2J"), std::string::npos);
  EXPECT_NE(written.find(kTitle), std::string::npos);
  program->type("d");
  EXPECT_TRUE(program->wait_for_text("Current database name:"));
}

}  // namespace
}  // namespace vlr::testing
