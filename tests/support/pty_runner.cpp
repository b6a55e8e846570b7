/*
 * Forks a program onto the far side of a pseudo-terminal and feeds what it writes to a libvterm
 * emulator, so that a test asks about a screen and not about a stream of bytes. Output moves only
 * when read_output runs, from a wait or a resize; the row and cell queries show the emulator as it
 * was last fed. Feeding it also runs the callbacks that answer the program's queries, note the
 * mouse and screen modes and count markers. The wait loops alternate between draining output and
 * reaping the child, whose end is known only once reap has seen it.
 */
#include "pty_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>

extern char** environ;

namespace vlr::testing {

namespace {

// The longest single poll in a wait loop, so that a silent program's end and the deadline are
// still noticed promptly.
constexpr int kPollSliceMs = 50;

// Written to the program's side of the terminal after the program's own
// output, and seen by the emulator once everything before it was: an
// operating system command that no terminal acts on.
constexpr std::string_view kMarkerCommand = "5379;settled";
// The part between the introducer and the final BEL must equal kMarkerCommand, because
// on_unknown_osc compares the command without its framing.
constexpr std::string_view kMarker = "\x1b]5379;settled\x07";

// Appends one code point as one to four bytes. U+2500 takes the third branch: 0xE0 | 2, 0x80 |
// 0x14 and 0x80 | 0 give E2 94 80.
void append_utf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// The child's environment: ours, with TERM, LC_ALL and the given variables set.
std::vector<std::string> child_environment(const PtyOptions& options) {
  std::vector<std::pair<std::string, std::string>> set = options.env;
  for (const auto& fallback : {std::pair{"TERM", "xterm-256color"}, std::pair{"LC_ALL", "C.UTF-8"}}) {
    // A fallback is added only when the caller has not named the variable, so the caller's TERM or
    // LC_ALL wins.
    if (std::none_of(set.begin(), set.end(), [&](const auto& var) { return var.first == fallback.first; }))
      set.emplace_back(fallback);
  }
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    std::string_view entry(*e);
    bool replaced = false;
    for (const auto& [name, value] : set) {
      // The '=' must follow the name directly, or setting TERM would also drop an inherited
      // TERMINFO. The size test comes first and keeps the index in range.
      if (entry.size() > name.size() && entry.substr(0, name.size()) == name && entry[name.size()] == '=') {
        replaced = true;
      }
    }
    if (!replaced) env.emplace_back(entry);
  }
  for (const auto& [name, value] : set) env.push_back(name + "=" + value);
  return env;
}

// The result points into `strings`, which must stay alive and unchanged until execve. The null at
// the end is the terminator execve requires.
std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> p;
  for (std::string& s : strings) p.push_back(s.data());
  p.push_back(nullptr);
  return p;
}

// In the new session's leader: starts the program as a job in the
// foreground and ends as it ends (the same status, or the same signal).
[[noreturn]] void run_as_job(const std::string& program, char** argv, char** envp, int report_fd) {
  const pid_t job = fork();
  if (job == 0) {
    // The new group's id is the job's own pid, which is why getpid() can name the group to
    // tcsetpgrp below.
    setpgid(0, 0);
    // Taking the foreground from the background is allowed with SIGTTOU
    // ignored.
    signal(SIGTTOU, SIG_IGN);
    tcsetpgrp(STDIN_FILENO, getpid());
    signal(SIGTTOU, SIG_DFL);
    execve(program.c_str(), argv, envp);
    _exit(127);
  }
  if (job < 0) _exit(126);
  // Tells the constructor the program's pid, which only this process knows. If the fork failed,
  // nothing is written and the constructor reads end of file instead.
  [[maybe_unused]] ssize_t n = write(report_fd, &job, sizeof job);
  close(report_fd);
  int st = 0;
  // Without WUNTRACED this returns only when the job has ended, so a stopped job still counts as
  // running.
  while (waitpid(job, &st, 0) < 0 && errno == EINTR) {}
  // Dying of the same signal lets reap see the job's fate as if it were the direct child: a job
  // ended by SIGTERM (15) gives status 143 either way.
  if (WIFSIGNALED(st)) {
    signal(WTERMSIG(st), SIG_DFL);
    kill(getpid(), WTERMSIG(st));
  }
  _exit(WIFEXITED(st) ? WEXITSTATUS(st) : 125);
}

// The time left, held between 0 and one slice: 1200 ms left gives 50, 30 ms gives 30, and a
// deadline already past gives 0, which polls without waiting.
int deadline_slice(std::chrono::steady_clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  return static_cast<int>(std::clamp<long>(left.count(), 0, kPollSliceMs));
}

}  // namespace

PtyRunner::PtyRunner(const std::string& program, PtyOptions options) : rows_(options.rows), cols_(options.cols) {
  vt_ = vterm_new(rows_, cols_);
  vterm_set_utf8(vt_, 1);
  vterm_output_set_callback(vt_, on_terminal_output, this);
  screen_ = vterm_obtain_screen(vt_);
  // libvterm keeps the pointer and not a copy, so the table must outlive the call. One table
  // serves all runners, as `user` tells them apart. The lambda adapts libvterm's types to
  // on_property, whose declaration does without them.
  static VTermScreenCallbacks callbacks = [] {
    VTermScreenCallbacks c{};
    c.settermprop = [](VTermProp prop, VTermValue* value, void* user) { return on_property(prop, value, user); };
    return c;
  }();
  vterm_screen_set_callbacks(screen_, &callbacks, this);
  static VTermParserCallbacks fallbacks = [] {
    VTermParserCallbacks c{};
    c.osc = on_unknown_osc;
    return c;
  }();
  vterm_screen_set_unrecognised_fallbacks(screen_, &fallbacks, this);
  // Until this is enabled libvterm ignores a program's request for the alternate screen, and
  // alt_screen_ would stay false.
  vterm_screen_enable_altscreen(screen_, 1);
  vterm_screen_reset(screen_, 1);

  // The argument and environment lists are built before the fork, so the child need not allocate
  // memory between fork and execve.
  std::vector<std::string> argv_strings{program};
  argv_strings.insert(argv_strings.end(), options.args.begin(), options.args.end());
  std::vector<std::string> env_strings = child_environment(options);
  std::vector<char*> argv = pointers(argv_strings);
  std::vector<char*> envp = pointers(env_strings);

  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows_);
  size.ws_col = static_cast<unsigned short>(cols_);
  int report[2] = {-1, -1};
  // Close-on-exec keeps the pipe out of the program. Returning here leaves child_ at -1, which the
  // first wait reports as a failed start.
  if (options.as_job && pipe2(report, O_CLOEXEC) != 0) return;
  pid_t pid = forkpty(&master_, nullptr, nullptr, &size);
  if (pid == 0) {
    // The child can report a failure only by its exit status: 126 when the directory cannot be
    // entered, 127 when the program cannot be executed.
    if (!options.working_directory.empty() && chdir(options.working_directory.c_str()) != 0) _exit(126);
    if (options.as_job) run_as_job(program, argv.data(), envp.data(), report[1]);
    execve(program.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  // For a plain start both are the program. For a job, child_ stays the parent to wait for and
  // pid_ is replaced below.
  child_ = pid_ = pid;
  if (pid > 0) slave_name_ = ptsname(master_);
  if (!options.as_job) return;
  // Our copy of the write end has to go first, or the read below would never see end of file when
  // the child exits without reporting a pid.
  close(report[1]);
  if (pid < 0) {
    close(report[0]);
    return;
  }
  pid_t job = -1;
  ssize_t n;
  do n = read(report[0], &job, sizeof job);
  while (n < 0 && errno == EINTR);
  close(report[0]);
  pid_ = n == sizeof job ? job : -1;
}

PtyRunner::~PtyRunner() {
  if (running()) {
    // The job goes before its parent, since killing the parent alone would not end it. The
    // blocking reap then leaves no zombie.
    if (pid_ > 0) kill(pid_, SIGKILL);
    kill(child_, SIGKILL);
    reap(true);
  }
  if (master_ >= 0) close(master_);
  vterm_free(vt_);
}

// Also carries typed keys, as type() calls it directly. Short writes are continued; on an error
// other than EINTR the rest is dropped.
void PtyRunner::on_terminal_output(const char* bytes, std::size_t len, void* user) {
  // Replies to the program's queries (cursor position, device attributes).
  auto* self = static_cast<PtyRunner*>(user);
  while (len > 0 && self->master_ >= 0) {
    ssize_t n = write(self->master_, bytes, len);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes += n;
    len -= static_cast<std::size_t>(n);
  }
}

int PtyRunner::on_property(int prop, void* value, void* user) {
  auto* self = static_cast<PtyRunner*>(user);
  const auto* v = static_cast<VTermValue*>(value);
  // The property decides which member of the value union is valid, so each is read only under its
  // own test.
  if (prop == VTERM_PROP_MOUSE) self->mouse_mode_ = v->number;
  if (prop == VTERM_PROP_ALTSCREEN) self->alt_screen_ = v->boolean != 0;
  return 1;
}

int PtyRunner::on_unknown_osc(const char* command, std::size_t len, void* user) {
  if (std::string_view(command, len) != kMarkerCommand) return 0;
  ++static_cast<PtyRunner*>(user)->markers_seen_;
  return 1;
}

bool PtyRunner::cooked_mode() const {
  // The two ends of a pseudo-terminal share one set of settings.
  termios t{};
  if (master_ < 0 || tcgetattr(master_, &t) != 0) return false;
  return (t.c_lflag & ICANON) != 0 && (t.c_lflag & ECHO) != 0;
}

char PtyRunner::process_state() const {
  std::ifstream in("/proc/" + std::to_string(pid_) + "/stat");
  std::string line;
  if (pid_ <= 0 || !std::getline(in, line)) return 0;
  // "pid (name) S ...": the name may hold blanks and parentheses.
  const std::size_t end = line.rfind(')');
  // In "41 (a b) S 1" the last ')' is at index 7, so the state letter is at 9.
  return end != std::string::npos && end + 2 < line.size() ? line[end + 2] : 0;
}

long PtyRunner::voluntary_switches() const {
  std::ifstream in("/proc/" + std::to_string(pid_) + "/status");
  std::string key;
  long value = -1;
  // Compares the first word of each line and skips the rest. The whole word must match, so the
  // nonvoluntary count is not taken by mistake.
  while (pid_ > 0 && in >> key) {
    if (key == "voluntary_ctxt_switches:" && in >> value) return value;
    in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
  }
  return -1;
}

bool PtyRunner::waiting_for_input() const {
  // "number args... stack pc" while in a system call; "running" otherwise.
  std::ifstream in("/proc/" + std::to_string(pid_) + "/syscall");
  long number = -1;
  // The word "running" does not parse as a number and ends the test here. The state check rules
  // out a program stopped inside its poll.
  if (pid_ <= 0 || !(in >> number) || process_state() != 'S') return false;
#ifdef SYS_poll
  // Some architectures have no poll system call, only ppoll, hence the condition.
  if (number == SYS_poll) return true;
#endif
  return number == SYS_ppoll;
}

void PtyRunner::type(std::string_view bytes) { on_terminal_output(bytes.data(), bytes.size(), this); }

void PtyRunner::function_key(int n) {
  static const char* const kKeys[12] = {"\x1bOP",   "\x1bOQ",   "\x1bOR",   "\x1bOS",   "\x1b[15~", "\x1b[17~",
                                        "\x1b[18~", "\x1b[19~", "\x1b[20~", "\x1b[21~", "\x1b[23~", "\x1b[24~"};
  // F5 is kKeys[4], ESC [ 15 ~. Numbers outside 1 to 12 type nothing.
  if (n >= 1 && n <= 12) type(kKeys[n - 1]);
}

void PtyRunner::send_signal(int sig) {
  if (running()) kill(pid_, sig);
}

void PtyRunner::resize(int rows, int cols) {
  // Output already waiting was written for the old size, so it is shown before the size changes.
  read_output(0);
  rows_ = rows;
  cols_ = cols;
  // The emulator changes before the kernel is told, so that what the program redraws on SIGWINCH
  // meets the new size.
  vterm_set_size(vt_, rows, cols);
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(cols);
  // The kernel sends SIGWINCH to the terminal's foreground process group.
  if (master_ >= 0) ioctl(master_, TIOCSWINSZ, &size);
}

void PtyRunner::alt(char letter) {
  char seq[2] = {'\x1b', letter};
  type(std::string_view(seq, 2));
}

// Waits up to `timeout_ms` for the first piece of output, then takes whatever else is ready
// without waiting.
void PtyRunner::read_output(int timeout_ms) {
  if (master_ < 0) return;
  pollfd p{master_, POLLIN, 0};
  while (poll(&p, 1, timeout_ms) > 0) {
    char buf[4096];
    ssize_t n = read(master_, buf, sizeof buf);
    if (n > 0) {
      vterm_input_write(vt_, buf, static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      // EIO: the program closed the terminal (it has ended or is ending).
      if (timeout_ms > 0) poll(nullptr, 0, timeout_ms);
      return;
    }
    timeout_ms = 0;  // take what else is there, then return
  }
}

void PtyRunner::reap(bool block) {
  // Once the child has been collected its pid must not be waited for again.
  if (child_ <= 0 || exited_) return;
  int st = 0;
  pid_t r;
  do {
    // Without `block` this gives 0 while the child lives, and neither branch below changes
    // anything.
    r = waitpid(child_, &st, block ? 0 : WNOHANG);
  } while (r < 0 && errno == EINTR);
  if (r == child_) {
    exited_ = true;
    status_ = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
  } else if (r < 0) {
    exited_ = true;  // not our child any more: nothing to wait for
  }
}

::testing::AssertionResult PtyRunner::settle() {
  // The pseudo-terminal hands the program's output on in pieces, some
  // after the writes have returned; the marker, written behind it on the
  // same side, arrives after the last of it. (The system never puts one
  // write to a terminal in the middle of another.)
  const int fd = slave_name_.empty() ? -1 : ::open(slave_name_.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    read_output(0);
    return ::testing::AssertionSuccess();  // the program has gone with its side
  }
  // Settling has a deadline of its own, on top of the timeout the caller gave its wait.
  const auto deadline = std::chrono::steady_clock::now() + kDefaultTimeout;
  // Counting, rather than a flag, keeps a late marker from an earlier settle from passing for this
  // one.
  const int target = ++markers_sent_;
  std::size_t sent = 0;
  while (markers_seen_ < target) {
    // The descriptor does not block, because the same thread must drain the terminal to make room.
    // `sent` resumes a marker that was only partly accepted.
    if (sent < kMarker.size()) {
      const ssize_t n = ::write(fd, kMarker.data() + sent, kMarker.size() - sent);
      if (n > 0) sent += static_cast<std::size_t>(n);
      if (n < 0 && errno != EAGAIN && errno != EINTR) {  // a full buffer is read below and written again
        ::close(fd);
        read_output(0);
        return ::testing::AssertionSuccess();
      }
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      ::close(fd);
      return ::testing::AssertionFailure() << "timed out waiting for the terminal to show all the program wrote\n"
                                           << screen_dump();
    }
    read_output(deadline_slice(deadline));
  }
  ::close(fd);
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult PtyRunner::wait_until(const std::function<bool()>& pred, const std::string& what,
                                                 Timeout timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    read_output(0);
    // Tested before the failures below, so a condition that already holds succeeds even if the
    // program has ended.
    if (pred()) return settle();
    if (child_ <= 0) return ::testing::AssertionFailure() << "the program could not be started";
    // reap runs at the end of a round, so the output was read and the condition tested once more
    // after the end was noticed.
    if (exited_) {
      return ::testing::AssertionFailure() << "the program ended (status " << status_ << ") before " << what << "\n"
                                           << screen_dump();
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      return ::testing::AssertionFailure() << "timed out waiting for " << what << "\n" << screen_dump();
    }
    read_output(deadline_slice(deadline));
    reap(false);
  }
}

::testing::AssertionResult PtyRunner::wait_for_text(std::string_view text, Timeout timeout) {
  // Rows are searched separately, so text that wraps onto the next row is not found.
  return wait_until([&] { return find_row(text) >= 0; }, "\"" + std::string(text) + "\"", timeout);
}

::testing::AssertionResult PtyRunner::wait_for_exit(int* status, Timeout timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!exited_ && child_ > 0) {
    if (std::chrono::steady_clock::now() >= deadline) {
      return ::testing::AssertionFailure() << "timed out waiting for the program to end\n" << screen_dump();
    }
    read_output(deadline_slice(deadline));
    reap(false);
  }
  if (child_ <= 0) return ::testing::AssertionFailure() << "the program could not be started";
  // Takes in the last output, so the final screen can be examined after the program has gone.
  read_output(0);
  *status = status_;
  return ::testing::AssertionSuccess();
}

PtyCell PtyRunner::cell(int row, int col) const {
  VTermScreenCell c;
  // A position off the screen leaves the cell zeroed, and it then reads as a blank.
  std::memset(&c, 0, sizeof c);
  vterm_screen_get_cell(screen_, VTermPos{row, col}, &c);
  PtyCell out;
  if (c.chars[0] == 0) {
    out.text = " ";
  } else {
    // A cell holds a base character and any combining ones; a zero ends the list when it is not
    // full.
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && c.chars[i] != 0; ++i) append_utf8(out.text, c.chars[i]);
  }
  out.bold = c.attrs.bold != 0;
  out.underline = c.attrs.underline != 0;
  out.blink = c.attrs.blink != 0;
  out.reverse = c.attrs.reverse != 0;
  auto colour = [&](VTermColor v, bool foreground) {
    PtyColour pc;
    // Default and index are read before the conversion below, which overwrites `v` with plain RGB.
    // `v` is a copy, so the cell itself is untouched.
    pc.is_default = foreground ? VTERM_COLOR_IS_DEFAULT_FG(&v) : VTERM_COLOR_IS_DEFAULT_BG(&v);
    pc.indexed = VTERM_COLOR_IS_INDEXED(&v);
    if (pc.indexed) pc.index = v.indexed.idx;
    vterm_screen_convert_color_to_rgb(screen_, &v);
    pc.red = v.rgb.red;
    pc.green = v.rgb.green;
    pc.blue = v.rgb.blue;
    return pc;
  };
  out.fg = colour(c.fg, true);
  out.bg = colour(c.bg, false);
  return out;
}

std::string PtyRunner::row_text(int row) const {
  std::string s;
  for (int col = 0; col < cols_; ++col) s += cell(row, col).text;
  return s;
}

int PtyRunner::find_in_row(int row, std::string_view text) const {
  std::string s = row_text(row);
  std::size_t at = s.find(text);
  if (at == std::string::npos) return -1;
  int col = 0;
  for (std::size_t i = 0; i < at; ++i) {
    // Bytes of the form 10xxxxxx continue a character and are not counted. For "é OK", "OK" is at
    // byte 3 but column 2.
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) ++col;
  }
  return col;
}

int PtyRunner::find_row(std::string_view text) const {
  // The topmost match wins. Empty text matches at once in row 0.
  for (int row = 0; row < rows_; ++row) {
    if (find_in_row(row, text) >= 0) return row;
  }
  return -1;
}

std::string PtyRunner::screen_dump() const {
  std::string out = "screen:\n";
  for (int row = 0; row < rows_; ++row) {
    char num[16];
    // Rows are numbered from 0, as in find_row and cell.
    std::snprintf(num, sizeof num, "%2d|", row);
    out += num;
    out += row_text(row);
    out += "|\n";
  }
  return out;
}

}  // namespace vlr::testing
