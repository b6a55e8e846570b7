// The start-up file that keeps the program's prompt through the user's own
// start-up files: where it is made, what a shell makes of it, and that it
// goes away.
#include "platform/internal/shell_startup.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/scratch_dir.h"

namespace vlr::platform {
namespace {

using vlr::testing::ScratchDir;

// Runs `command` with /bin/sh and returns what it printed.
std::string output_of(const std::string& command) {
  std::string out;
  if (std::FILE* p = ::popen(command.c_str(), "r")) {
    char buf[256];
    while (std::fgets(buf, sizeof buf, p)) out += buf;
    ::pclose(p);
  }
  return out;
}

TEST(ShellQuote, SingleQuotesSurviveTheShell) {
  for (const std::string text : {"EXIT to return>", "it's $HOME `x` \\ \"q\"", ""})
    EXPECT_EQ(output_of("printf %s " + shell_quote(text)), text);
}

TEST(ShellStartup, BashGetsAnRcFileThatRunsTheUsersBashrcThenSetsThePrompt) {
  ScratchDir home;
  home.write(".bashrc", "PS1='user$ '\nFROM_RC=yes\n");
  std::vector<std::string> argv = {"/usr/bin/bash"}, env = {"A=1"};
  ShellStartup startup;
  ASSERT_TRUE(startup.prepare("it's>", argv, env));
  ASSERT_EQ(argv, (std::vector<std::string>{"/usr/bin/bash", "--rcfile", startup.file()}));
  EXPECT_EQ(env, (std::vector<std::string>{"A=1"}));
  // A private directory of its own.
  struct stat st {};
  ASSERT_EQ(::stat(std::filesystem::path(startup.file()).parent_path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(output_of("HOME=" + home.path() + " bash --norc -c '. " + startup.file() + "; echo \"$PS1|$FROM_RC\"'"),
            "it's>|yes\n");
  const std::string file = startup.file();
  startup.remove();
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(file).parent_path()));
}

TEST(ShellStartup, PosixShellsGetEnvWhichRunsTheUsersEnvFileAndPutsItBack) {
  ScratchDir home;
  home.write("my rc", "PS1='user$ '\nFROM_ENV=yes\n");
  const std::string user_env = "$HOME/my rc";  // expanded by the shell
  std::vector<std::string> argv = {"dash"}, env = {"ENV=" + user_env, "B=2"};
  ShellStartup startup;
  ASSERT_TRUE(startup.prepare("EXIT to return>", argv, env));
  EXPECT_EQ(argv, (std::vector<std::string>{"dash"}));
  ASSERT_EQ(env, (std::vector<std::string>{"ENV=" + startup.file(), "B=2"}));
  EXPECT_EQ(output_of("HOME='" + home.path() + "' dash -c '. " + startup.file() + "; echo \"$PS1|$FROM_ENV|$ENV\"'"),
            "EXIT to return>|yes|" + user_env + "\n");

  // Without an ENV of the user's, only the prompt.
  std::vector<std::string> argv2 = {"/bin/sh"}, env2 = {"B=2"};
  ShellStartup plain;
  ASSERT_TRUE(plain.prepare("P>", argv2, env2));
  ASSERT_EQ(env2.size(), 2u);
  EXPECT_EQ(output_of("dash -c '. " + plain.file() + "; echo \"$PS1|${ENV-unset}\"'"), "P>|unset\n");
}

TEST(ShellStartup, OtherShellsAreLeftAlone) {
  for (const char* shell : {"/usr/bin/zsh", "fish", "/opt/bash-tools/run", "shell"}) {
    std::vector<std::string> argv = {shell}, env = {"ENV=x"};
    ShellStartup startup;
    EXPECT_FALSE(startup.prepare("P>", argv, env)) << shell;
    EXPECT_EQ(argv.size(), 1u);
    EXPECT_EQ(env, (std::vector<std::string>{"ENV=x"}));
  }
}

}  // namespace
}  // namespace vlr::platform
