// Runs a real program in a pseudo-terminal (80 x 25 unless asked for
// another size, which can change while it runs) and reads the screen
// as a user's terminal would show it (through libvterm): text per row,
// attributes and colours per cell. Keys are typed as a terminal sends
// them. Waits are on screen content or process state with a deadline;
// a failed wait reports the whole screen. A wait that succeeds has taken
// in all the program wrote until then: the rest of a page whose first
// rows were awaited is on the screen too, however the system happened to
// split the output into reads.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace vlr::testing {

struct PtyColour {
  bool is_default = true;  // no SGR colour requested
  bool indexed = false;    // palette index (0-255) in `index`
  std::uint8_t index = 0;
  std::uint8_t red = 0, green = 0, blue = 0;  // always filled in
};

struct PtyCell {
  std::string text;  // UTF-8; a blank cell is " "
  bool bold = false;
  bool underline = false;
  bool blink = false;
  bool reverse = false;
  PtyColour fg, bg;
};

struct PtyOptions {
  std::vector<std::string> args;  // after the program name
  // Set in the child's environment (on top of the inherited one; TERM is
  // xterm-256color and LC_ALL C.UTF-8 unless set here).
  std::vector<std::pair<std::string, std::string>> env;
  std::string working_directory;  // empty: the current one
  // Runs the program as a job-control shell runs a command: in a process
  // group of its own, in the terminal's foreground, under a parent that
  // stays in the terminal's session. Only then does a stop signal stop it:
  // the system drops stop signals to a session leader's own group.
  bool as_job = false;
  int rows = 25, cols = 80;  // the terminal's size at the start
};

class PtyRunner {
 public:
  using Timeout = std::chrono::milliseconds;
  // Long enough for a sanitized build on a machine running many builds
  // at once; a wait that succeeds never takes it.
  static constexpr Timeout kDefaultTimeout{30000};

  // Starts `program`; a start failure is reported by `running()` and the
  // first wait.
  explicit PtyRunner(const std::string& program, PtyOptions options = {});
  ~PtyRunner();  // kills the program if it still runs
  PtyRunner(const PtyRunner&) = delete;
  PtyRunner& operator=(const PtyRunner&) = delete;

  // Keys, as a terminal sends them.
  void type(std::string_view bytes);
  void enter() { type("\r"); }
  void esc() { type("\x1b"); }
  void up() { type("\x1b[A"); }
  void down() { type("\x1b[B"); }
  void right() { type("\x1b[C"); }
  void left() { type("\x1b[D"); }
  void function_key(int n);  // F1-F12, xterm style
  void alt(char letter);
  void ctrl_c() { type("\x03"); }
  // A signal sent to the program from outside (SIGINT as from `kill`).
  void send_signal(int sig);
  // The window changes size: the terminal is resized (what it shows is
  // kept where it fits) and the program gets SIGWINCH.
  void resize(int rows, int cols);
  int rows() const { return rows_; }
  int cols() const { return cols_; }

  // Waits until the screen shows `text` somewhere (rows searched one by
  // one), until `pred` holds, or until the program has ended; then until
  // the terminal has shown all the program had written by then.
  ::testing::AssertionResult wait_for_text(std::string_view text, Timeout timeout = kDefaultTimeout);
  ::testing::AssertionResult wait_until(const std::function<bool()>& pred, const std::string& what,
                                        Timeout timeout = kDefaultTimeout);
  // On success *status is the exit status (128 + n when killed by signal n).
  ::testing::AssertionResult wait_for_exit(int* status, Timeout timeout = kDefaultTimeout);

  std::string row_text(int row) const;  // UTF-8, trailing blanks kept
  PtyCell cell(int row, int col) const;
  // Column of the first cell of `text` in `row`, or -1.
  int find_in_row(int row, std::string_view text) const;
  // Row that contains `text`, or -1.
  int find_row(std::string_view text) const;
  // All rows, numbered, for failure messages.
  std::string screen_dump() const;

  bool running() const { return child_ > 0 && !exited_; }
  int pid() const { return pid_; }
  // The mouse reporting the program has switched on: 0 none, 1 clicks,
  // 2 clicks and drags, 3 all motion.
  int mouse_mode() const { return mouse_mode_; }
  // Whether the terminal shows its alternate screen.
  bool alt_screen() const { return alt_screen_; }
  // Whether the terminal's line discipline is as a shell leaves it for a
  // command: canonical input with echo (not the programs' raw mode).
  bool cooked_mode() const;

  // From /proc: the program's scheduling state ('R' running, 'S' asleep,
  // 'T' stopped ...; 0 when it cannot be read) and the number of times it
  // gave the processor away to wait (voluntary context switches; -1 when
  // it cannot be read).
  char process_state() const;
  long voluntary_switches() const;
  // Whether the program is asleep in a wait for input (poll, ppoll): all
  // that its last key caused has been written.
  bool waiting_for_input() const;

 private:
  int rows_, cols_;
  int pid_ = -1;    // the program
  int child_ = -1;  // the process waited for: the program, or its job's parent
  int master_ = -1;
  bool exited_ = false;
  int status_ = -1;
  int mouse_mode_ = 0;
  std::string slave_name_;  // the program's side, for the marker
  int markers_sent_ = 0, markers_seen_ = 0;
  bool alt_screen_ = false;
  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;

  void read_output(int timeout_ms);
  void reap(bool block);
  ::testing::AssertionResult settle();
  static void on_terminal_output(const char* bytes, std::size_t len, void* user);
  static int on_property(int prop, void* value, void* user);
  static int on_unknown_osc(const char* command, std::size_t len, void* user);
};

}  // namespace vlr::testing
