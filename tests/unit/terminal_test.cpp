// The terminal session on a pseudo-terminal: raw mode and screen modes on,
// and everything undone in reverse order.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/terminal.h"

namespace vlr::platform {
namespace {

class TerminalTest : public ::testing::Test {
 protected:
  int master = -1, slave = -1;

  void SetUp() override {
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
};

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
  EXPECT_FALSE(session.take_redraw());

  ASSERT_TRUE(session.set_mode("\x1b[?1000h", "\x1b[?1000l"));
  EXPECT_EQ(drain(), "\x1b[?1000h");
  session.restore();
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
  int accepted = 0;
  while (session.set_mode("", "") && accepted < 100) ++accepted;
  EXPECT_LT(accepted, TerminalSession::kMaxModes);
  session.restore();
}

TEST_F(TerminalTest, SizeComesFromTheTerminal) {
  winsize ws{};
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
  EXPECT_EQ(::read(fds[0], &c, 1), 0);
  ::close(fds[0]);
  int rows = 0, cols = 0;
  session.size(rows, cols);
  EXPECT_EQ(rows, 25);
  EXPECT_EQ(cols, 80);
}

}  // namespace
}  // namespace vlr::platform
