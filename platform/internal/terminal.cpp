#include "platform/internal/terminal.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/internal/pending_files.h"
#include "platform/internal/process.h"
#include "platform/internal/renderer.h"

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
// Without an alternate screen the page is cleared away instead, and only
// the attributes are made plain.
constexpr const char* kClearOff = "\x1b[0m\x1b[H\x1b[2J";
constexpr const char* kPlainOff = "\x1b[0m";

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL};
// The signals whose handlers ask for a redraw (a stop that is dropped
// takes the terminal again at once).
constexpr int kRedrawSignals[] = {SIGWINCH, SIGTSTP, SIGCONT};

// What the signal handlers work on: the session of the running program,
// and the disposition each signal had before its handler was installed,
// which the handler chains to.
struct SignalState {
  TerminalSession* session = nullptr;
  bool installed = false;
  struct sigaction previous[NSIG] = {};
};
SignalState signals;

bool is_fault(int sig) {
  for (int f : kFaultSignals)
    if (f == sig) return true;
  return false;
}

// Calls the previous handler of `sig`, if it was a function.
void call_previous(int sig, siginfo_t* info, void* context) {
  const struct sigaction& old = signals.previous[sig];
  if (old.sa_handler == SIG_DFL || old.sa_handler == SIG_IGN) return;
  if (old.sa_flags & SA_SIGINFO)
    old.sa_sigaction(sig, info, context);
  else
    old.sa_handler(sig);
}

// Gives `sig` back to the disposition found before and lets it act: a
// fault raised by the processor happens again when the handler returns,
// any other signal is raised again (it is not blocked in the handler).
void pass_on(int sig, const siginfo_t* info) {
  sigaction(sig, &signals.previous[sig], nullptr);
  if (is_fault(sig) && info != nullptr && info->si_code > 0) return;
  std::raise(sig);
}

void restore_at_exit() {
  if (signals.session) signals.session->restore();
}

void on_fatal_signal(int sig, siginfo_t* info, void*) {
  // A save under way leaves the target as it was and no temporary file.
  remove_pending_files();
  // A shell started from the program goes with it rather than being left
  // on the terminal without it.
  end_foreground_child();
  if (signals.session) signals.session->restore();
  pass_on(sig, info);
}

void on_resize(int sig, siginfo_t* info, void* context) {
  if (signals.session) signals.session->note_resize();
  call_previous(sig, info, context);
}

void install_handler(int sig, void (*handler)(int, siginfo_t*, void*), int flags) {
  struct sigaction sa {};
  sa.sa_sigaction = handler;
  sa.sa_flags = SA_SIGINFO | flags;
  sigemptyset(&sa.sa_mask);
  sigaction(sig, &sa, nullptr);
}

// The stop key of a shell (SIGTSTP): the terminal goes back to the shell
// as it was found, the stop happens as it would have without this handler,
// and when the program continues it takes the terminal again.
void on_stop(int sig, siginfo_t* info, void*) {
  const int saved_errno = errno;
  if (signals.session) signals.session->hand_back_for_stop();
  pass_on(sig, info);
  // Continued; or the stop was dropped, as the system does for a program
  // whose shell is gone.
  install_handler(sig, on_stop, SA_NODEFER);
  if (signals.session && signals.session->stopped()) signals.session->retake();
  errno = saved_errno;
}

void on_continue(int sig, siginfo_t* info, void* context) {
  const int saved_errno = errno;
  if (signals.session) signals.session->retake();
  call_previous(sig, info, context);
  errno = saved_errno;
}

// Installs `handler` for `sig` and keeps the disposition found; a signal
// ignored on entry (a job started with nohup, a shell without job control)
// stays ignored.
void take_over(int sig, void (*handler)(int, siginfo_t*, void*), int flags) {
  if (sigaction(sig, nullptr, &signals.previous[sig]) != 0) return;
  if (signals.previous[sig].sa_handler == SIG_IGN) return;
  install_handler(sig, handler, flags);
}

}  // namespace

void TerminalSession::begin(int in_fd, int out_fd, const TerminalKind& kind) {
  in_fd_ = in_fd;
  out_fd_ = out_fd;
  kind_ = kind;
  in_tty_ = ::isatty(in_fd) == 1 && ::tcgetattr(in_fd, &saved_) == 0;
  out_tty_ = ::isatty(out_fd) == 1 && kind.addressable;
  nmodes_ = 0;
  const bool xterm = kind.private_modes;
  modes_[nmodes_++] = xterm ? Mode{kAltScreenOn, kAltScreenOff} : Mode{"", kClearOff};
  modes_[nmodes_++] = {kNoWrapOn, kNoWrapOff};
  modes_[nmodes_++] = {"", xterm ? kPlainCursorOff : kPlainOff};
  enter();
}

void TerminalSession::enter() {
  if (in_tty_) {
    termios raw = saved_;
    raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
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

void TerminalSession::leave() {
  if (!entered_) return;
  entered_ = 0;
  for (int i = nmodes_ - 1; i >= 0; --i) {
    if (out_tty_) FdSink(out_fd_).write(modes_[i].off, std::strlen(modes_[i].off));
  }
  if (in_tty_) ::tcsetattr(in_fd_, TCSADRAIN, &saved_);
}

void TerminalSession::restore() { leave(); }

void TerminalSession::hand_back_for_stop() {
  if (!entered_) return;
  leave();
  stopped_ = 1;
}

void TerminalSession::resume() {
  if (!entered_) enter();
}

void TerminalSession::retake() {
  if (!entered_ && !stopped_) return;
  stopped_ = 0;
  enter();
}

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

bool TerminalSession::set_mode(const char* on, const char* off) {
  if (nmodes_ == kMaxModes) return false;
  modes_[nmodes_++] = {on, off};
  if (entered_) write_now(on);
  return true;
}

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
  signals.session = session;
  if (signals.installed || session == nullptr) return;
  signals.installed = true;
  std::atexit(restore_at_exit);
  // SA_NODEFER: the signal passed on from inside the handler acts at once.
  for (int sig : kFatalSignals) take_over(sig, on_fatal_signal, SA_NODEFER);
  take_over(SIGWINCH, on_resize, 0);  // a waiting read wakes up to redraw
  take_over(SIGTSTP, on_stop, SA_NODEFER);
  take_over(SIGCONT, on_continue, 0);
}

TerminalSession* terminal_session() { return signals.session; }

bool terminal_too_small() {
  if (!signals.session || !signals.session->output_is_terminal()) return false;
  int rows = 0, cols = 0;
  signals.session->size(rows, cols);
  return rows < TextPage::kRows || cols < TextPage::kCols;
}

void terminal_write_now(const char* bytes) {
  if (signals.session) signals.session->write_now(bytes);
}

bool terminal_set_mode(const char* on, const char* off) {
  return signals.session != nullptr && signals.session->set_mode(on, off);
}

void terminal_clear_mode(const char* off) {
  if (signals.session) signals.session->clear_mode(off);
}

void terminal_suspend() {
  if (signals.session) signals.session->suspend();
}

void terminal_resume() {
  if (signals.session) signals.session->resume();
}

int terminal_wait_input(int fd, int timeout_ms) {
  sigset_t held, previous;
  sigemptyset(&held);
  for (int sig : kRedrawSignals) sigaddset(&held, sig);
  sigprocmask(SIG_BLOCK, &held, &previous);
  int result = -1;
  if (signals.session == nullptr || !signals.session->redraw_due()) {
    pollfd p{fd, POLLIN, 0};
    const timespec limit{timeout_ms / 1000, (timeout_ms % 1000) * 1000000L};
    // The held signals are let in only while ppoll waits.
    const int n = ppoll(&p, 1, timeout_ms < 0 ? nullptr : &limit, &previous);
    result = n < 0 ? (errno == EINTR ? -1 : 1) : (n > 0 ? 1 : 0);  // other errors: let read() report them
  }
  const int saved_errno = errno;
  sigprocmask(SIG_SETMASK, &previous, nullptr);
  errno = saved_errno;
  return result;
}

}  // namespace vlr::platform
