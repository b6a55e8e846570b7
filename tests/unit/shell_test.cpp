// The DOS shell and quitting.
#include "console/shell.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/settings.h"
#include "console/screen.h"
#include "platform/services.h"
#include "support/snooping_keys.h"
#include "support/vpc.h"

namespace vlr {
namespace {

namespace fs = std::filesystem;

// Restores an environment variable when the test ends.
class SavedEnv {
 public:
  // The name is kept as a pointer, so it has to outlive the object; the string literals used here
  // do.
  explicit SavedEnv(const char* name) : name_(name) {
    // The value is copied because a later setenv may change or free the text getenv points to. The
    // flag tells a variable that was set but empty from one that was not set.
    if (const char* v = std::getenv(name)) value_ = v, had_ = true;
  }
  ~SavedEnv() {
    if (had_)
      setenv(name_, value_.c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  std::string value_;
  bool had_ = false;
};

class ShellTest : public testing::VirtualPcTest {
 protected:
  // Built before SetUp and destroyed after TearDown, so each variable a test changes gets its old
  // value back.
  SavedEnv comspec{"COMSPEC"};
  SavedEnv sh{"SHELL"};
  SavedEnv prompt{"PROMPT"};
  SavedEnv status{"VLR_TEST_STATUS"};
  fs::path dir;

  void SetUp() override {
    VirtualPcTest::SetUp();
    shell = ShellState{};
    // The directory carries the test's name, so tests do not share one.
    dir = fs::temp_directory_path() /
          (std::string("vlr_shell_test_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // A command processor that ends with the status its environment names.
  std::string script() {
    fs::path p = dir / "command.sh";
    // The stream is a temporary and is closed at the end of this statement, so the script is
    // complete before it is run. The status is read when the script runs, so one script can return
    // different values.
    std::ofstream(p) << "#!/bin/sh\nexit \"$VLR_TEST_STATUS\"\n";
    fs::permissions(p, fs::perms::owner_all);
    return p.string();
  }
};

TEST_F(ShellTest, BreakCheckingIsSwitchedOffAndRestored) {
  for (bool at_start : {true, false}) {
    // The pass that starts with true is the one that tells a restore from simply leaving the
    // checking off.
    platform::set_break_checking(at_start);
    break_state(0);
    EXPECT_FALSE(platform::break_checking());
    break_state(1);
    EXPECT_FALSE(platform::break_checking());
    restore_console();
    EXPECT_EQ(platform::break_checking(), at_start);
  }
}

TEST_F(ShellTest, RestoreConsoleResetsTheStartUpAdapterAndKeepsTheMethodInForce) {
  set_display(kMethodCga);
  screen.startup_method = kMethodDos;
  screen.startup_segment = 0;
  put_str("text", kToScreen);
  restore_console();
  EXPECT_EQ(settings.word(kWordScreenMethod), kMethodCga);
  EXPECT_EQ(settings.word(kWordVideoSegment), 0xB800);
  EXPECT_EQ(row_trimmed(0), "");
}

TEST_F(ShellTest, QuitAnsweredNoReturnsAndOtherKeysRepeatTheQuestion) {
  const std::uint16_t ask = 0;
  // X is no answer and brings the second wording of the question; N then makes quit return with no
  // key left.
  keys().push_text("XN");
  quit(ask);
  EXPECT_TRUE(shown("Return to DOS? "));
  EXPECT_TRUE(shown("Y or N answer required: N"));
  EXPECT_EQ(keys().pending(), 0u);
}

TEST_F(ShellTest, QuitEndsTheProgramWithStatusZero) {
  const std::uint16_t ask = 0, quick = 1;
  keys().push_text("\r");
  // EXPECT_EXIT runs the call in a child process, so the test itself goes on to the second case.
  EXPECT_EXIT(quit(ask), ::testing::ExitedWithCode(0), "");
  EXPECT_EXIT(quit(quick), ::testing::ExitedWithCode(0), "");
}

TEST_F(ShellTest, RunCommandProcessorRunsTheChildAndReturnsItsStatus) {
  const std::string program = script();
  setenv("VLR_TEST_STATUS", "3", 1);  // reaches the child through the environment copy
  setenv("COMSPEC", program.c_str(), 1);
  EXPECT_EQ(run_command_processor(), 3);
  unsetenv("COMSPEC");  // SHELL stands in on this system
  setenv("SHELL", program.c_str(), 1);
  setenv("VLR_TEST_STATUS", "4", 1);
  EXPECT_EQ(run_command_processor(), 4);
}

TEST_F(ShellTest, PushToDosNamesACommandProcessorThatCannotBeLoaded) {
  const std::string missing = "/nonexistent/NOSUCH.COM";
  setenv("COMSPEC", missing.c_str(), 1);
  std::string bottom;
  // The message is read while the program waits for the key, as the row may have changed by the
  // time push_to_dos returns.
  testing::SnoopingKeys::install().on_wait = [&] { bottom = row_trimmed(24); };
  keys().push(' ');
  push_to_dos();
  EXPECT_EQ(bottom, "Unable to load command processor " + missing + " - hit any key");
  EXPECT_EQ(keys().pending(), 0u);
}

TEST_F(ShellTest, PushToDosSetsThePromptOnlyWhenConfigured) {
  const std::string program = script();
  setenv("COMSPEC", program.c_str(), 1);
  setenv("VLR_TEST_STATUS", "0", 1);
  for (std::uint16_t change : {std::uint16_t{0}, std::uint16_t{1}}) {
    // Set again in each round, because push_to_dos may leave its own prompt in the environment.
    setenv("PROMPT", "$P$G", 1);
    settings.flag(kFlagChangePrompt) = change;
    push_to_dos();
    EXPECT_STREQ(std::getenv("PROMPT"), change ? "EXIT to return>" : "$P$G");
    EXPECT_TRUE(shown("Loading secondary command processor, type EXIT to return to VOLARIUM"));
    EXPECT_FALSE(shown("Unable to load"));
    EXPECT_EQ(keys().exhausted(), 0);
  }
}

}  // namespace
}  // namespace vlr
