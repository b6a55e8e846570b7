// The host terminal session: raw keyboard mode, the alternate screen and
// every other terminal mode the programs switch on, and their undoing.
//
// Each mode is a pair of escape sequences, "on" and "off". `begin` saves
// the terminal state, puts the input in raw mode (no echo, no line
// editing, no signal keys: Ctrl-C arrives as byte 3) and switches the base
// modes on: the alternate screen, and no automatic wrap at the right
// margin. Later modes (mouse reporting) are added with `terminal_set_mode`.
// Restoring sends the "off" sequences in reverse order, shows the cursor
// with plain attributes, and puts the saved state back; it happens once,
// on every way out: exit_program, a plain exit (atexit), and the fatal
// signals SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTERM, SIGHUP and
// SIGQUIT (restore, then the signal goes on to what it did before; a
// command processor running meanwhile is ended first and waited for, and
// the temporary files of saves under way are removed, pending_files.h).
// SIGTSTP (a shell's stop, `kill -TSTP`) hands the terminal back and then
// stops as before; SIGCONT takes the terminal again, which redraws it.
// SIGWINCH asks for a full redraw on the next flush. Each handler chains
// to the disposition it found (a previous handler is called, a default
// action happens), and a signal ignored at start stays ignored.
//
// Escape sequences go out only when the output is a terminal that can
// place the cursor (see terminal_kind.h); raw mode is applied only when
// the input is one. A terminal without xterm's private modes gets no
// alternate screen: the screen is cleared when the terminal is handed
// back instead, and the cursor's visibility is left alone.
#pragma once

#include <termios.h>

#include <csignal>

#include "platform/internal/terminal_kind.h"

namespace vlr::platform {

class TerminalSession {
 public:
  static constexpr int kMaxModes = 12;

  // Takes the terminal: in_fd gets raw mode, out_fd the screen modes.
  void begin(int in_fd, int out_fd, const TerminalKind& kind = TerminalKind());
  // Hands the terminal back as it was found. Idempotent; async-signal-safe.
  void restore();
  // Around a child program: hand back, then take again (with a redraw).
  void suspend() { leave(); }
  void resume();
  // Before a stop: hands the terminal back, marked to be taken again.
  void hand_back_for_stop();
  bool stopped() const { return stopped_ != 0; }
  // After the program was continued: takes the terminal again (raw mode
  // and the modes, re-applied in case whoever had it changed them) when it
  // held it or handed it back for the stop.
  void retake();

  bool entered() const { return entered_ != 0; }
  // Whether the output is a terminal that takes escape sequences.
  bool output_is_terminal() const { return out_tty_; }
  const TerminalKind& kind() const { return kind_; }
  // The terminal's size in cells; 25 x 80 when it cannot be told.
  void size(int& rows, int& cols) const;
  // True once after a resize, a resume or a retake: the screen needs a
  // full redraw.
  bool take_redraw();
  bool redraw_due() const { return redraw_ != 0; }
  void note_resize() { redraw_ = 1; }

  // Sends bytes to the terminal at once (nothing when it is not one).
  void write_now(const char* bytes) const;
  // Sends `on` and records `off` for restore and suspend. Both must be
  // string literals (they are used from signal handlers). False when the
  // table is full (nothing is sent then).
  bool set_mode(const char* on, const char* off);
  // Sends `off` and forgets the mode recorded with it.
  void clear_mode(const char* off);

 private:
  void enter();
  void leave();

  struct Mode {
    const char* on;
    const char* off;
  };
  int in_fd_ = -1, out_fd_ = -1;
  bool in_tty_ = false, out_tty_ = false;
  TerminalKind kind_;
  Mode modes_[kMaxModes] = {};
  int nmodes_ = 0;
  volatile std::sig_atomic_t entered_ = 0;
  volatile std::sig_atomic_t redraw_ = 0;
  volatile std::sig_atomic_t stopped_ = 0;
  termios saved_{};  // the input's state found at begin
};

// The session of the running program, for the signal handlers and for
// platform code that needs the terminal (mouse reporting, child shells).
// Installing it registers the atexit and signal handlers (once).
void install_terminal_session(TerminalSession* session);
TerminalSession* terminal_session();

// Whether the installed session's terminal is smaller than the 80 x 25
// page, which it then does not show; false without a session or when the
// output is no terminal.
bool terminal_too_small();

// Shortcuts on the installed session; no-ops without one.
void terminal_write_now(const char* bytes);
bool terminal_set_mode(const char* on, const char* off);
void terminal_clear_mode(const char* off);
void terminal_suspend();
void terminal_resume();

// Waits until `fd` can be read or `timeout_ms` passes (-1: no limit), or
// until the installed session needs a redraw: 1 readable, 0 timed out, -1
// a redraw is due or a signal came. A resize or a continue is never slept
// through, even one that came after the last redraw was taken and just
// before this call: the signals that ask for a redraw are held while the
// request is looked at and let in by the wait itself.
int terminal_wait_input(int fd, int timeout_ms);

}  // namespace vlr::platform
