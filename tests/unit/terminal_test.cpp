// The terminal session on a pseudo-terminal: raw mode and screen modes on,
// everything undone in reverse order, and the signal handlers that hand the
// terminal back and chain to what was there before them.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "platform/internal/terminal.h"

namespace vlr::platform {
namespace {

// Gives each test a fresh pseudo-terminal, runs a TerminalSession on the slave side and judges it
// from outside: drain() reads at the master what the session sent, and lflag() reads the line mode
// back from the slave. drain() also empties the stream, so each check sees only what came since
// the one before. The signal tests run the session in a forked child, and the parent looks at its
// wait status, its output and the mode it left behind.
class TerminalTest : public ::testing::Test {
 protected:
  // TearDown also runs after SetUp skipped or failed, so -1 tells it which descriptors were not
  // opened.
  int master = -1, slave = -1;

  void SetUp() override {
    // O_NOCTTY keeps the new terminal from becoming the controlling terminal of the test process.
    master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) GTEST_SKIP() << "no pseudo-terminals";
    slave = ::open(ptsname(master), O_RDWR | O_NOCTTY);
    ASSERT_GE(slave, 0);
  }
  void TearDown() override {
    if (slave >= 0) ::close(slave);
    if (master >= 0) ::close(master);
  }

  // What the session has written to the terminal so far.
  std::string drain() const {
    std::string out;
    char buf[512];
    pollfd p{master, POLLIN, 0};
    // The zero timeout takes only what is already there; a plain read would block once the stream
    // is empty.
    while (::poll(&p, 1, 0) == 1 && (p.revents & POLLIN)) {
      ssize_t n = ::read(master, buf, sizeof buf);
      if (n <= 0) break;
      out.append(buf, static_cast<std::size_t>(n));
    }
    return out;
  }
  tcflag_t lflag() const {
    termios t{};
    tcgetattr(slave, &t);
    return t.c_lflag;
  }
  bool raw() const { return (lflag() & (ICANON | ECHO)) == 0; }

  // Runs `body` in a child process that holds a terminal session with its
  // signal handlers installed (they are installed once per process).
  // `before` runs first, to set the dispositions the handlers will find.
  pid_t start_session_child(const std::function<void()>& before, const std::function<int()>& body) {
    const pid_t pid = fork();
    if (pid == 0) {
      before();
      TerminalSession session;
      session.begin(slave, slave);
      install_terminal_session(&session);
      // _exit runs neither destructors nor atexit handlers, so the child leaves the terminal as
      // the body left it and the parent can examine that state.
      _exit(body());
    }
    return pid;
  }
  static int wait_status(pid_t pid, int options = 0) {
    int status = 0;
    // A signal may interrupt the wait, which is then simply repeated.
    while (waitpid(pid, &status, options) < 0 && errno == EINTR) {}
    return status;
  }
};

// Alternate screen on and automatic wrap off; kLeave resets the attributes, shows the cursor,
// turns wrap on and goes back to the main screen.
constexpr const char* kEnter = "\x1b[?1049h\x1b[?7l";
constexpr const char* kLeave = "\x1b[0m\x1b[?25h\x1b[?7h\x1b[?1049l";

// A signal handler cannot capture anything, so the descriptor reaches it through this global.
int test_slave = -1;
void previous_term_handler(int) {
  [[maybe_unused]] ssize_t n = ::write(test_slave, "previous", 8);
  // The body of the child returns 1 or 2, so status 7 can only come from here.
  _exit(7);
}

TEST_F(TerminalTest, BeginTakesTheTerminalAndRestoreUndoesInReverseOrder) {
  const tcflag_t before = lflag();
  ASSERT_TRUE(before & ICANON);
  TerminalSession session;
  session.begin(slave, slave);
  EXPECT_TRUE(session.entered());
  EXPECT_TRUE(session.output_is_terminal());
  EXPECT_EQ(lflag() & (ICANON | ECHO | ISIG), 0u);
  EXPECT_EQ(drain(), "\x1b[?1049h\x1b[?7l");
  EXPECT_TRUE(session.take_redraw());
  // The first call consumed the request that begin() made.
  EXPECT_FALSE(session.take_redraw());

  ASSERT_TRUE(session.set_mode("\x1b[?1000h", "\x1b[?1000l"));
  EXPECT_EQ(drain(), "\x1b[?1000h");
  session.restore();
  // The mode set last is undone first, ahead of what begin() had set.
  EXPECT_EQ(drain(), "\x1b[?1000l\x1b[0m\x1b[?25h\x1b[?7h\x1b[?1049l");
  EXPECT_EQ(lflag(), before);
  session.restore();  // a second restore (atexit after exit_program) does nothing
  EXPECT_EQ(drain(), "");
}

TEST_F(TerminalTest, SuspendAndResumeAroundAChild) {
  TerminalSession session;
  session.begin(slave, slave);
  session.set_mode("\x1b[?1002h", "\x1b[?1002l");
  drain();
  session.take_redraw();
  session.suspend();
  EXPECT_EQ(drain(), "\x1b[?1002l\x1b[0m\x1b[?25h\x1b[?7h\x1b[?1049l");
  EXPECT_TRUE(lflag() & ICANON);
  session.resume();
  // Resuming enters the screen first and then sets the recorded mode again, without the caller
  // asking for it.
  EXPECT_EQ(drain(), "\x1b[?1049h\x1b[?7l\x1b[?1002h");
  EXPECT_EQ(lflag() & ICANON, 0u);
  EXPECT_TRUE(session.take_redraw());
  session.restore();
}

TEST_F(TerminalTest, ClearedModeIsNotUndoneAgain) {
  TerminalSession session;
  session.begin(slave, slave);
  session.set_mode("\x1b[?1000h", "\x1b[?1000l");
  drain();
  session.clear_mode("\x1b[?1000l");
  EXPECT_EQ(drain(), "\x1b[?1000l");
  session.restore();
  EXPECT_EQ(drain(), "\x1b[0m\x1b[?25h\x1b[?7h\x1b[?1049l");
}

TEST_F(TerminalTest, ModeTableHasALimit) {
  TerminalSession session;
  session.begin(slave, slave);
  // The bound of 100 ends the loop even if set_mode() never refuses.
  int accepted = 0;
  while (session.set_mode("", "") && accepted < 100) ++accepted;
  EXPECT_LT(accepted, TerminalSession::kMaxModes);
  session.restore();
}

TEST_F(TerminalTest, SizeComesFromTheTerminal) {
  winsize ws{};
  // Differs from the 25 by 80 that a session without a terminal reports, so a match must come from
  // the terminal.
  ws.ws_row = 30;
  ws.ws_col = 100;
  ASSERT_EQ(ioctl(slave, TIOCSWINSZ, &ws), 0);
  TerminalSession session;
  session.begin(slave, slave);
  int rows = 0, cols = 0;
  session.size(rows, cols);
  EXPECT_EQ(rows, 30);
  EXPECT_EQ(cols, 100);
  session.restore();
}

TEST_F(TerminalTest, FatalSignalRestoresThenReachesThePreviousHandler) {
  // Must be set before the fork, as the child gets its copy then.
  test_slave = slave;
  const pid_t child = start_session_child([] { std::signal(SIGTERM, previous_term_handler); },
                                          [] { return std::raise(SIGTERM) == 0 ? 1 : 2; });
  const int status = wait_status(child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 7);
  // The handler's text comes after the leave sequence, which proves that the terminal was restored
  // before the signal was passed on.
  EXPECT_EQ(drain(), std::string(kEnter) + kLeave + "previous");
  EXPECT_FALSE(raw());
}

TEST_F(TerminalTest, FatalSignalRestoresThenTakesItsDefaultAction) {
  const pid_t child = start_session_child([] { std::signal(SIGTERM, SIG_DFL); }, [] { return std::raise(SIGTERM); });
  const int status = wait_status(child);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  EXPECT_EQ(drain(), std::string(kEnter) + kLeave);
  EXPECT_FALSE(raw());
}

TEST_F(TerminalTest, SignalIgnoredAtStartStaysIgnored) {
  const pid_t child = start_session_child([] { std::signal(SIGHUP, SIG_IGN); },
                                          [this] { return std::raise(SIGHUP) == 0 && raw() ? 0 : 1; });
  const int status = wait_status(child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // No leave sequence: the ignored signal did not touch the session.
  EXPECT_EQ(drain(), kEnter);
}

TEST_F(TerminalTest, StopHandsTheTerminalBackAndContinueTakesItAgain) {
  // A group of its own whose parent is in the session: the stop is not
  // dropped as it would be for an orphaned group.
  const pid_t child = start_session_child(
      [] {
        setpgid(0, 0);
        std::signal(SIGTSTP, SIG_DFL);
      },
      [this] {
        std::raise(SIGTSTP);
        return raw() ? 0 : 1;
      });
  // WUNTRACED makes the wait return for a stopped child too; without it the parent would wait for
  // an exit that comes only after its own SIGCONT.
  const int stopped = wait_status(child, WUNTRACED);
  ASSERT_TRUE(WIFSTOPPED(stopped));
  EXPECT_EQ(WSTOPSIG(stopped), SIGTSTP);
  EXPECT_EQ(drain(), std::string(kEnter) + kLeave);
  EXPECT_FALSE(raw());
  ASSERT_EQ(kill(child, SIGCONT), 0);
  const int status = wait_status(child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(drain(), kEnter);
}

// A resize or a continue that comes after the last redraw was taken and
// before the wait for input begins (here: just before it) ends the wait
// at once instead of being slept through until the next key.
TEST_F(TerminalTest, RedrawAskedJustBeforeTheWaitForInputEndsIt) {
  for (int sig : {SIGWINCH, SIGCONT}) {
    SCOPED_TRACE(strsignal(sig));
    // Each return value names the step that failed, since the parent sees only the exit status.
    const auto waits = [this, sig] {
      terminal_session()->take_redraw();
      if (terminal_wait_input(slave, 20) != 0) return 1;  // nothing due: the time runs out
      std::raise(sig);
      // The pending redraw ends the wait with -1, long before the ten seconds are over.
      if (terminal_wait_input(slave, 10000) != -1) return 2;
      terminal_session()->take_redraw();
      if (::write(master, "k", 1) != 1 || terminal_wait_input(slave, 10000) != 1) return 3;
      // Throws away the unread key: the next round uses the same terminal, and its first wait must
      // find no input.
      tcflush(slave, TCIFLUSH);
      return 0;
    };
    const pid_t child = start_session_child([] {}, waits);
    const int status = wait_status(child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    drain();
  }
}

TEST_F(TerminalTest, DecTerminalGetsNoPrivateModesAndIsClearedWhenHandedBack) {
  TerminalSession session;
  session.begin(slave, slave, terminal_kind("vt100"));
  EXPECT_TRUE(session.output_is_terminal());
  EXPECT_EQ(drain(), "\x1b[?7l");
  session.suspend();
  // Without an alternate screen there is no earlier page to go back to, so the cursor goes home
  // and the screen is cleared.
  EXPECT_EQ(drain(), "\x1b[0m\x1b[?7h\x1b[0m\x1b[H\x1b[2J");
  session.resume();
  EXPECT_EQ(drain(), "\x1b[?7l");
  session.restore();
  drain();
}

TEST_F(TerminalTest, DumbTerminalGetsRawModeButNoEscapeSequences) {
  TerminalSession session;
  session.begin(slave, slave, terminal_kind("dumb"));
  EXPECT_FALSE(session.output_is_terminal());
  // Raw mode belongs to the terminal driver and needs no escape sequences, so even a dumb terminal
  // gets it.
  EXPECT_EQ(lflag() & (ICANON | ECHO), 0u);
  session.set_mode("\x1b[?1000h", "\x1b[?1000l");
  EXPECT_EQ(drain(), "");
  session.restore();
  EXPECT_EQ(drain(), "");
  EXPECT_TRUE(lflag() & ICANON);
}

TEST(TerminalPipes, NothingIsSentWhenTheOutputIsNotATerminal) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  TerminalSession session;
  session.begin(fds[0], fds[1]);
  EXPECT_FALSE(session.output_is_terminal());
  session.write_now("\x1b[?1000h");
  session.restore();
  ::close(fds[1]);
  char c;
  // End of file proves that nothing was written. It can be seen only because the write end is
  // closed; otherwise this read would block.
  EXPECT_EQ(::read(fds[0], &c, 1), 0);
  ::close(fds[0]);
  int rows = 0, cols = 0;
  session.size(rows, cols);
  EXPECT_EQ(rows, 25);
  EXPECT_EQ(cols, 80);
}

}  // namespace
}  // namespace vlr::platform
