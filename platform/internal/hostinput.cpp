// The host keyboard and mouse: standard input read without blocking the
// decoder, key bytes handed out as DOS character input delivers them, and
// the Ctrl-Break hook on SIGINT and the Ctrl-\ key.
//
// Standard input need not be a terminal: a script's bytes are decoded the
// same way. At its end the keyboard hands out Esc a bounded number of
// times (so that any menu or prompt backs out) and then ends the program
// with status 1 instead of waiting for keys that will never come.
#include "platform/internal/hostinput.h"

#include <poll.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

#include "platform/internal/flush_pace.h"
#include "platform/internal/hostmouse.h"
#include "platform/internal/keydecode.h"
#include "platform/internal/terminal.h"
#include "platform/machine.h"

namespace vlr::platform {

namespace {

constexpr int kInput = STDIN_FILENO;
constexpr int kEscapesAtEnd = 64;  // Esc keys handed out after the end of a script

// The Ctrl-Break hook, and the SIGINT disposition found when it was set,
// which comes back when it is taken away.
struct BreakState {
  void (*volatile handler)() = nullptr;
  bool signal_taken = false;
  struct sigaction previous {};
};
BreakState break_state;

void call_break_handler() {
  void (*handler)() = break_state.handler;
  if (handler != nullptr) handler();
}

extern "C" void on_sigint(int) { call_break_handler(); }

long now_ms() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1000L + ts.tv_nsec / 1000000L;
}

class HostKeys : public KeyInput {
 public:
  HostKeys() : decoder_(&host_mouse_counters(), call_break_handler), delay_ms_(escape_delay_ms()) {}

  std::uint8_t read_wait() override {
    wait(nullptr);
    return decoder_.has_byte() ? decoder_.take_byte() : escape_at_end();
  }

  bool wait_key_or_mouse(const MouseDriver& mouse) override { return wait(&mouse); }

  int read_nowait() override {
    pump();
    return decoder_.has_byte() ? decoder_.take_byte() : -1;
  }

  bool key_waiting() override {
    pump();
    return decoder_.has_byte();
  }

 private:
  KeyDecoder decoder_;
  int delay_ms_;
  long incomplete_since_ = 0;
  bool ended_ = false;
  int escapes_given_ = 0;

  // Shows the page, then sleeps until a key byte is decoded, the input has
  // ended (true) or, with `mouse`, the mouse has news (false). There is no
  // time limit; only an incomplete escape sequence is settled when the
  // escape delay has passed.
  bool wait(const MouseDriver* mouse) {
    flush_screen();
    while (!decoder_.has_byte() && !ended_ && !(mouse != nullptr && mouse->has_event())) {
      int timeout = decoder_.incomplete() ? remaining_delay() : -1;
      int r = terminal_wait_input(kInput, timeout);
      if (r < 0) {
        flush_screen();  // a resize, a resume or a Ctrl-Break: show the page and keep waiting
      } else if (r == 0) {
        decoder_.settle();
      } else {
        read_available();
      }
      drop_unseen_keys();
    }
    // What the key causes reaches the terminal whole at the next wait.
    restart_flush_interval();
    return decoder_.has_byte() || ended_;
  }

  // Takes what standard input holds now, without waiting.
  void pump() {
    pollfd p{kInput, POLLIN, 0};
    if (!decoder_.has_byte() && !ended_ && poll(&p, 1, 0) > 0) read_available();
    if (decoder_.incomplete() && remaining_delay() == 0) decoder_.settle();
    drop_unseen_keys();
  }

  // While the window is too small for the page, the user cannot see what a
  // key would do: keys typed then are dropped.
  void drop_unseen_keys() {
    if (!terminal_too_small()) return;
    while (decoder_.has_byte()) decoder_.take_byte();
  }

  void read_available() {
    char buf[256];
    ssize_t n = read(kInput, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN) return;
      n = 0;  // an unreadable input ends like an exhausted one
    }
    if (n == 0) {
      ended_ = true;
      decoder_.settle();
      return;
    }
    bool was_incomplete = decoder_.incomplete();
    decoder_.feed(buf, static_cast<std::size_t>(n));
    if (decoder_.incomplete() && !was_incomplete) incomplete_since_ = now_ms();
  }

  int remaining_delay() const {
    long left = incomplete_since_ + delay_ms_ - now_ms();
    return left > 0 ? static_cast<int>(left) : 0;
  }

  // The script's end is said on standard error when the program ends,
  // after the screen is handed back, so that it is neither drawn over
  // nor lost with the alternate screen.
  std::uint8_t escape_at_end() {
    Machine& m = machine();
    if (++escapes_given_ > kEscapesAtEnd) {
      m.exit_note = "standard input ended; the program was stopped (exit status 1)";
      exit_program(1);
    }
    m.exit_note = "standard input ended; Esc was given for the keys that did not come";
    return 27;
  }
};

// Mouse reports: button presses and drags (1000, 1002) in the SGR form
// (1006), which has no limit on the column.
constexpr const char* kMouseOn = "\x1b[?1000h\x1b[?1002h\x1b[?1006h";
constexpr const char* kMouseOff = "\x1b[?1006l\x1b[?1002l\x1b[?1000l";

class HostMouse : public MouseDriver {
 public:
  std::uint16_t reset() override {
    const TerminalSession* session = terminal_session();
    if (session == nullptr || !session->entered() || !session->output_is_terminal() || !session->kind().private_modes ||
        !isatty(kInput))
      return 0;
    if (!reporting_) reporting_ = terminal_set_mode(kMouseOn, kMouseOff);
    if (!reporting_) return 0;
    host_mouse_counters().clear();
    return 0xFFFF;
  }

  std::uint16_t presses(int button) override { return host_mouse_counters().take_presses(button); }

  void motion(std::int16_t& dx, std::int16_t& dy) override { host_mouse_counters().take_motion(dx, dy); }

  bool has_event() const override { return host_mouse_counters().has_event(); }

  void release() override {
    if (!reporting_) return;
    terminal_clear_mode(kMouseOff);
    reporting_ = false;
  }

 private:
  bool reporting_ = false;
};

}  // namespace

std::unique_ptr<KeyInput> make_host_keys() { return std::make_unique<HostKeys>(); }
std::unique_ptr<MouseDriver> make_host_mouse() { return std::make_unique<HostMouse>(); }

void set_break_handler(void (*handler)()) {
  break_state.handler = handler;
  if (handler == nullptr) {
    if (break_state.signal_taken) sigaction(SIGINT, &break_state.previous, nullptr);
    break_state.signal_taken = false;
    return;
  }
  if (break_state.signal_taken) return;
  struct sigaction sa {};
  sa.sa_handler = on_sigint;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  break_state.signal_taken = sigaction(SIGINT, &sa, &break_state.previous) == 0;
}

}  // namespace vlr::platform
