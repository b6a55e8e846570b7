// The small services: printer streams, the command processor, child
// programs, break checking and the console's device information.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "platform/services.h"
#include "support/env_var.h"
#include "support/scratch_dir.h"

namespace vlr::platform {
namespace {

using testing::EnvVar;
using testing::ScratchDir;

TEST(Printer, FileIsAppendedWithCrLfInTextMode) {
  ScratchDir dir;
  // Earlier content shows that the printer file is appended to and not replaced.
  dir.write("lpt", "earlier\r\n");
  EnvVar printer("VLRPRINTER", dir.path("lpt").c_str());
  StreamPtr text = open_printer(true);
  ASSERT_TRUE(text);
  EXPECT_TRUE(text->is_device());
  text->puts("one\ntwo\n");
  // Closed before the file is opened again, so that the text is in place ahead of the binary
  // bytes.
  ASSERT_TRUE(text->close());
  StreamPtr binary = open_printer(false);
  ASSERT_TRUE(binary);
  // The literal is split because E is a hexadecimal digit and would otherwise be read as part of
  // the escape. In binary mode the newline stays a single byte.
  binary->puts(
      "\x1b"
      "E\n");
  ASSERT_TRUE(binary->close());
  EXPECT_EQ(dir.read("lpt"),
            "earlier\r\none\r\ntwo\r\n\x1b"
            "E\n");
}

TEST(Printer, CommandGetsTheBytesAndItsFailureFailsTheClose) {
  ScratchDir dir;
  // A leading bar makes the rest a shell command. The quotes keep the path in one piece.
  std::string command = "|cat > '" + dir.path("out") + "'";
  {
    EnvVar printer("VLRPRINTER", command.c_str());
    StreamPtr p = open_printer(true);
    ASSERT_TRUE(p);
    p->puts("page\n\f");
    // The close waits for the command to end, so the file can be read right after it.
    EXPECT_TRUE(p->close());
    EXPECT_EQ(dir.read("out"), "page\r\n\f");
  }
  {
    // The command reads everything and then exits with 3, so its exit status alone makes the close
    // fail.
    EnvVar printer("VLRPRINTER", "|cat >/dev/null; exit 3");
    StreamPtr p = open_printer(true);
    ASSERT_TRUE(p);
    p->puts("lost\n");
    EXPECT_FALSE(p->close());
  }
  {
    // The command stops reading: writes fail instead of killing us.
    EnvVar printer("VLRPRINTER", "|exit 0");
    StreamPtr p = open_printer(false);
    ASSERT_TRUE(p);
    // One megabyte is more than a pipe normally holds, so the write cannot simply be buffered and
    // has to meet the closed end. The close reports it although the command exits with 0.
    std::string big(1 << 20, 'x');
    p->write(big.data(), big.size());
    EXPECT_FALSE(p->close());
  }
}

TEST(Printer, DefaultIsLpWhenPresent) {
  ScratchDir dir;
  EnvVar printer("VLRPRINTER", nullptr);
  {
    EnvVar path("PATH", dir.path().c_str());  // no lp here
    EXPECT_EQ(open_printer(true), nullptr);
  }
  dir.write("lp", "#!/bin/sh\ncat > \"$0.out\"\n");
  ::chmod(dir.path("lp").c_str(), 0755);
  // The scratch directory comes first so that an lp of the host is not run; the others are needed
  // for cat.
  EnvVar path("PATH", (dir.path() + ":/usr/bin:/bin").c_str());
  StreamPtr p = open_printer(false);
  ASSERT_TRUE(p);
  p->puts("spooled");
  EXPECT_TRUE(p->close());
  EXPECT_EQ(dir.read("lp.out"), "spooled");
  EnvVar bad("VLRPRINTER", dir.path("no/such/dir/file").c_str());
  // A printer that is named but cannot be opened gives null. It does not fall back to lp, which is
  // still on the path here.
  EXPECT_EQ(open_printer(true), nullptr);
}

TEST(CommandProcessor, ComspecThenShellThenBinSh) {
  struct Case {
    const char* comspec;
    const char* shell;
    const char* expected;
  } cases[] = {
      {"/opt/cmd", "/bin/bash", "/opt/cmd"},
      {nullptr, "/bin/bash", "/bin/bash"},
      {"", "/bin/bash", "/bin/bash"},
      {nullptr, nullptr, "/bin/sh"},
  };
  for (const Case& c : cases) {
    EnvVar comspec("COMSPEC", c.comspec);
    EnvVar shell("SHELL", c.shell);
    // COMSPEC wins over SHELL, and /bin/sh is used when neither gives a program.
    EXPECT_EQ(command_processor(), c.expected);
  }
}

// The handover takes plain functions, which carry no state of their own, so the counts are globals
// and a test has to zero them first.
int suspends = 0, resumes = 0;
void count_suspend() { ++suspends; }
void count_resume() { ++resumes; }

class RunProgram : public ::testing::Test {
 protected:
  // The handover functions stay registered beyond a test, so they are removed here, or later
  // programs would still call the counters.
  void TearDown() override { set_console_handover(nullptr, nullptr); }
  std::string script(const char* name, const std::string& body) {
    dir.write(name, "#!/bin/sh\n" + body);
    ::chmod(dir.path(name).c_str(), 0755);
    return dir.path(name);
  }
  ScratchDir dir;
};

TEST_F(RunProgram, ExitStatusPromptAsPs1AndTheTerminalHandedOver) {
  std::string out = dir.path("seen");
  // The script records what it was given: PS1 must carry the value of PROMPT instead of its old
  // one, KEEP must pass unchanged, and the argument count must be 0.
  std::string prog = script("shell", "echo \"$PS1|$PROMPT|$KEEP|$#\" > '" + out + "'\nexit 7\n");
  std::vector<std::string> vars = {"KEEP=kept", "PS1=old", "PROMPT=EXIT to return>"};
  std::vector<char*> env;
  // The pointers lead into the strings of vars, which must not change until the program has run.
  // The list ends with a null pointer.
  for (std::string& v : vars) env.push_back(v.data());
  env.push_back(nullptr);
  suspends = resumes = 0;
  set_console_handover(count_suspend, count_resume);
  EXPECT_EQ(run_program(prog, env.data()), 7);
  EXPECT_EQ(dir.read("seen"), "EXIT to return>|EXIT to return>|kept|0\n");
  EXPECT_EQ(suspends, 1);
  EXPECT_EQ(resumes, 1);
}

TEST_F(RunProgram, MissingOrKilledProgram) {
  char* no_env[] = {nullptr};
  EXPECT_EQ(run_program(dir.path("none"), no_env), -1);
  EXPECT_EQ(run_program("", no_env), -1);
  dir.write("plain", "not executable");
  // A file without execute permission counts as not started and gives -1, like a missing one.
  EXPECT_EQ(run_program(dir.path("plain"), no_env), -1);
  // A program ended by a signal gives 128 plus the signal number, as shells report it: 137 for
  // signal 9.
  EXPECT_EQ(run_program(script("killed", "kill -9 $$\n"), no_env), 128 + 9);
}

TEST(DeviceServices, BreakCheckingAndConsoleInfo) {
  // The device state is global, so it is reset here and again at the end.
  device_state = DeviceState{};
  EXPECT_FALSE(break_checking());
  set_break_checking(true);
  EXPECT_TRUE(break_checking());

  std::uint16_t info = 0;
  ASSERT_TRUE(ioctl_get_info(1, info));
  EXPECT_EQ(info, 0x80D3);
  ASSERT_TRUE(ioctl_set_info(1, 0x00A0));  // only the raw bit is taken
  ASSERT_TRUE(ioctl_get_info(1, info));
  // Of A0 only bit 20 is used: D3 becomes F3 and the high byte stays 80.
  EXPECT_EQ(info, 0x80F3);
  ASSERT_TRUE(ioctl_set_info(1, 0x80D3));
  ASSERT_TRUE(ioctl_get_info(0, info));
  EXPECT_EQ(info, 0x80D3);
  // Only handles 0 and 1 are shown to answer; these must be refused both for reading and for
  // setting.
  for (int handle : {-1, 3, 4, 5}) {
    EXPECT_FALSE(ioctl_get_info(handle, info)) << handle;
    EXPECT_FALSE(ioctl_set_info(handle, 0x20)) << handle;
  }
  device_state = DeviceState{};
}

TEST(HostServices, ClockIsLocalTimeAndMemoryFitsALong) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  DosDate d = HostClock().date();
  // The C library counts years from 1900 and months from 0, the DOS date from the real year and 1.
  EXPECT_EQ(d.year, local.tm_year + 1900);
  EXPECT_EQ(d.month, local.tm_mon + 1);
  EXPECT_EQ(d.day, local.tm_mday);
  EXPECT_EQ(d.weekday, local.tm_wday);
  DosTime t = HostClock().time();
  EXPECT_GE(t.hundredths, 0);
  EXPECT_LT(t.hundredths, 100);
  std::uint32_t free = HostMemory().free_bytes();
  EXPECT_GT(free, 0u);
  // The amount must stay positive when held in a signed 32-bit long, however much memory the host
  // has.
  EXPECT_LE(free, 0x7FFFFFFFu);
}

}  // namespace
}  // namespace vlr::platform
