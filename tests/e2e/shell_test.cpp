// "Push to DOS" in a real terminal: the hint line on the screen the shell
// uses, the changed prompt kept through the user's own start-up files of
// bash and of sh (or the user's prompt, with "Change Prompt in DOS shell"
// off), EXIT back to the menu, and a program ended by SIGTERM or SIGHUP
// while the shell runs taking the shell with it.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "support/config_writer.h"
#include "support/listmakr_fixture.h"

namespace vlr::testing {
namespace {

constexpr const char* kTitle = "Listmakr Main Menu";
constexpr const char* kHint = "Loading secondary command processor, type EXIT to return to VOLARIUM";
constexpr const char* kChangedPrompt = "EXIT to return>";
constexpr const char* kUserPrompt = "user$";
constexpr int kChangePromptFlag = 4;

// A shell and the user's start-up file it reads, which sets the user's
// own prompt and a variable that shows the file ran.
struct ShellCase {
  const char* name;
  const char* program;
  const char* startup_file;  // under HOME
  std::vector<std::pair<std::string, std::string>> env;
};

void PrintTo(const ShellCase& shell, std::ostream* out) { *out << shell.name; }

const ShellCase kBash{"bash", "/bin/bash", ".bashrc", {}};
// ENV is expanded by the shell, so it may name $HOME.
const ShellCase kDash{"dash", "/bin/dash", ".shinit", {{"ENV", "$HOME/.shinit"}}};

class PushToDos : public ListmakrFixture {
 protected:
  // LISTMAKR's main menu with `shell` as its command processor, a scratch
  // HOME and temporary directory, and the prompt flag as given.
  void start_menu(const ShellCase& shell, bool change_prompt) {
    dir.write("home/" + std::string(shell.startup_file), "PS1='user$ '\nFROM_USER_FILE=read; export FROM_USER_FILE\n");
    std::filesystem::create_directories(dir.path("tmp"));
    ConfigFile config;
    config.flags[kChangePromptFlag] = change_prompt ? 'Y' : 'N';
    config.write(dir.path("VOLARIUM.CNF"));
    std::vector<std::pair<std::string, std::string>> env = shell.env;
    env.insert(env.end(), {{"COMSPEC", shell.program}, {"HOME", dir.path("home")}, {"TMPDIR", dir.path("tmp")}});
    start({}, env);
    ASSERT_TRUE(program->wait_for_text("Enter/edit input database file name"));
    program->enter();
    ASSERT_TRUE(program->wait_for_text("hit any key"));
    program->type(" ");
    ASSERT_TRUE(program->wait_for_text(kTitle));
  }
  // "Push to DOS", up to the shell's prompt on the normal screen.
  void push(const char* prompt) {
    program->type("s");
    ASSERT_TRUE(program->wait_until([&] { return !program->alt_screen() && program->find_row(prompt) >= 0; },
                                    std::string("the shell's prompt ") + prompt));
  }
  bool temporary_directory_empty() const { return std::filesystem::is_empty(dir.path("tmp")); }
};

class PushToDosShells : public PushToDos, public ::testing::WithParamInterface<ShellCase> {};

TEST_P(PushToDosShells, HintAndChangedPromptAfterTheUsersStartupFileThenExitBack) {
  start_menu(GetParam(), true);
  push(kChangedPrompt);
  const int hint_row = program->find_row(kHint);
  ASSERT_GE(hint_row, 0) << program->screen_dump();
  EXPECT_GT(program->find_row(kChangedPrompt), hint_row);
  EXPECT_LT(program->find_row(kUserPrompt), 0);
  program->type("echo \"[$FROM_USER_FILE]\"\r");
  ASSERT_TRUE(program->wait_for_text("[read]"));
  // The start-up file of ours is there while the shell runs, and gone after.
  EXPECT_FALSE(temporary_directory_empty());
  program->type("exit\r");
  ASSERT_TRUE(program->wait_until([&] { return program->alt_screen() && program->find_row(kTitle) >= 0; },
                                  "the main menu again"));
  EXPECT_TRUE(temporary_directory_empty());
}

TEST_P(PushToDosShells, WithThePromptFlagOffTheUsersOwnPromptStays) {
  start_menu(GetParam(), false);
  push(kUserPrompt);
  EXPECT_GE(program->find_row(kHint), 0);
  EXPECT_LT(program->find_row(kChangedPrompt), 0);
  program->type("exit\r");
  ASSERT_TRUE(program->wait_for_text(kTitle));
}

INSTANTIATE_TEST_SUITE_P(Shells, PushToDosShells, ::testing::Values(kBash, kDash),
                         [](const auto& test) { return std::string(test.param.name); });

class PushToDosEnded : public PushToDos, public ::testing::WithParamInterface<int> {};

TEST_P(PushToDosEnded, BySignalTakesTheShellWithItAndLeavesNoFiles) {
  start_menu(kBash, true);
  push(kChangedPrompt);
  program->type("echo $$ > shell.pid\r");
  ASSERT_TRUE(program->wait_until([&] { return dir.read("shell.pid").ends_with("\n"); }, "the shell's pid"));
  const pid_t shell = std::stoi(dir.read("shell.pid"));
  program->send_signal(GetParam());
  int status = -1;
  ASSERT_TRUE(program->wait_for_exit(&status));
  EXPECT_EQ(status, 128 + GetParam());
  // The program waited for the shell: it is gone, not even a zombie left
  // to someone else.
  errno = 0;
  EXPECT_NE(::kill(shell, 0), 0);
  EXPECT_EQ(errno, ESRCH);
  EXPECT_TRUE(temporary_directory_empty());
}

INSTANTIATE_TEST_SUITE_P(Signals, PushToDosEnded, ::testing::Values(SIGTERM, SIGHUP),
                         [](const auto& test) { return std::string(test.param == SIGTERM ? "Sigterm" : "Sighup"); });

}  // namespace
}  // namespace vlr::testing
