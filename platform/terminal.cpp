/*
 * Puts a terminal into raw mode with a stack of output modes, and undoes both at exit, on a fatal
 * signal or on request. begin() saves the input settings and enters; leave() takes the modes off
 * and puts the saved settings back; resume() and retake() enter again from the same stack. Signal
 * handlers and the exit hook reach the session through one global pointer, so they do nothing
 * until install_terminal_session() has set it.
 */
#include "platform/terminal.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/renderer.h"

namespace vlr::platform {
namespace {

// Base modes, switched on in this order and off in the reverse order. The
// last pair only has an "off": whatever attributes and cursor visibility
// the renderer left, the shell gets plain text and a visible cursor.
constexpr const char* kAltScreenOn = "\x1b[?1049h";
constexpr const char* kAltScreenOff = "\x1b[?1049l";
constexpr const char* kNoWrapOn = "\x1b[?7l";
constexpr const char* kNoWrapOff = "\x1b[?7h";
constexpr const char* kPlainCursorOff = "\x1b[0m\x1b[?25h";

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTERM, SIGHUP, SIGQUIT};

TerminalSession* active_session = nullptr;

void restore_at_exit() {
  if (active_session) active_session->restore();
}

void on_fatal_signal(int sig) {
  if (active_session) active_session->restore();
  // SA_RESETHAND restored the default action; SA_NODEFER lets it act now.
  std::raise(sig);
}

void on_resize(int) {
  if (active_session) active_session->note_resize();
}

// After a stop, the shell may have left its own settings on the terminal. The handler can
// interrupt code about to test errno, which the calls in retake() may change.
void on_continue(int) {
  const int saved_errno = errno;
  if (active_session) active_session->retake();
  errno = saved_errno;
}

void install_handler(int sig, void (*handler)(int), int flags) {
  struct sigaction sa {};
  sa.sa_handler = handler;
  sa.sa_flags = flags;
  sigemptyset(&sa.sa_mask);
  sigaction(sig, &sa, nullptr);
}

}  // namespace

void TerminalSession::begin(int in_fd, int out_fd) {
  in_fd_ = in_fd;
  out_fd_ = out_fd;
  in_tty_ = ::isatty(in_fd) == 1 && ::tcgetattr(in_fd, &saved_) == 0;
  out_tty_ = ::isatty(out_fd) == 1;
  nmodes_ = 0;
  modes_[nmodes_++] = {kAltScreenOn, kAltScreenOff};
  modes_[nmodes_++] = {kNoWrapOn, kNoWrapOff};
  modes_[nmodes_++] = {"", kPlainCursorOff};
  enter();
}

// Works from saved_, not from the current settings, so entering twice gives the same state.
void TerminalSession::enter() {
  if (in_tty_) {
    termios raw = saved_;
    raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    // Without ICANON and ISIG, keys arrive one by one and Ctrl-C is a byte, not a signal.
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw.c_cflag = (raw.c_cflag & ~static_cast<tcflag_t>(CSIZE | PARENB)) | CS8;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    ::tcsetattr(in_fd_, TCSADRAIN, &raw);
  }
  for (int i = 0; i < nmodes_; ++i) write_now(modes_[i].on);
  entered_ = 1;
  redraw_ = 1;
}

// A second call does nothing, so the exit hook may follow an earlier restore().
void TerminalSession::leave() {
  if (!entered_) return;
  entered_ = 0;
  for (int i = nmodes_ - 1; i >= 0; --i) {
    if (out_tty_) FdSink(out_fd_).write(modes_[i].off, std::strlen(modes_[i].off));
  }
  if (in_tty_) ::tcsetattr(in_fd_, TCSADRAIN, &saved_);
}

void TerminalSession::restore() { leave(); }

void TerminalSession::resume() {
  if (!entered_) enter();
}

// The opposite condition to resume(): a process continued after a leave() stays out of raw mode
// until resume() is called.
void TerminalSession::retake() {
  if (entered_) enter();
}

// The input is asked when the output is no terminal, as when it is redirected. A reported size of
// 0 also ends in 25 by 80.
void TerminalSession::size(int& rows, int& cols) const {
  winsize ws{};
  if ((::ioctl(out_fd_, TIOCGWINSZ, &ws) == 0 || ::ioctl(in_fd_, TIOCGWINSZ, &ws) == 0) && ws.ws_row > 0 &&
      ws.ws_col > 0) {
    rows = ws.ws_row;
    cols = ws.ws_col;
  } else {
    rows = 25;
    cols = 80;
  }
}

bool TerminalSession::take_redraw() {
  if (!redraw_) return false;
  redraw_ = 0;
  return true;
}

void TerminalSession::write_now(const char* bytes) const {
  if (out_tty_) FdSink(out_fd_).write(bytes, std::strlen(bytes));
}

// When the table is full nothing is written, because leave() could not undo it. Before entry the
// mode is only recorded, and enter() switches it on.
bool TerminalSession::set_mode(const char* on, const char* off) {
  if (nmodes_ == kMaxModes) return false;
  modes_[nmodes_++] = {on, off};
  if (entered_) write_now(on);
  return true;
}

// Removes the newest entry with this "off" text and closes the gap, which keeps the undo order of
// the rest.
void TerminalSession::clear_mode(const char* off) {
  for (int i = nmodes_ - 1; i >= 0; --i) {
    if (std::strcmp(modes_[i].off, off) != 0) continue;
    if (entered_) write_now(off);
    for (int j = i + 1; j < nmodes_; ++j) modes_[j - 1] = modes_[j];
    --nmodes_;
    return;
  }
}

void install_terminal_session(TerminalSession* session) {
  static bool handlers_installed = false;
  active_session = session;
  if (handlers_installed || session == nullptr) return;
  handlers_installed = true;
  std::atexit(restore_at_exit);
  for (int sig : kFatalSignals) install_handler(sig, on_fatal_signal, SA_RESETHAND | SA_NODEFER);
  install_handler(SIGWINCH, on_resize, 0);  // a waiting read wakes up to redraw
  install_handler(SIGCONT, on_continue, 0);
}

TerminalSession* terminal_session() { return active_session; }

void terminal_write_now(const char* bytes) {
  if (active_session) active_session->write_now(bytes);
}

bool terminal_set_mode(const char* on, const char* off) {
  return active_session != nullptr && active_session->set_mode(on, off);
}

void terminal_clear_mode(const char* off) {
  if (active_session) active_session->clear_mode(off);
}

void terminal_suspend() {
  if (active_session) active_session->suspend();
}

void terminal_resume() {
  if (active_session) active_session->resume();
}

}  // namespace vlr::platform
