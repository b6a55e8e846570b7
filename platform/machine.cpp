#include "platform/machine.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/internal/console_stream.h"
#include "platform/internal/flush_pace.h"
#include "platform/internal/hostinput.h"
#include "platform/internal/hostmouse.h"
#include "platform/internal/renderer.h"
#include "platform/internal/terminal.h"
#include "platform/internal/terminal_kind.h"
#include "platform/notices.h"

namespace vlr::platform {
namespace {

// The host side of the display: the terminal session and the renderer
// that puts the page on it, and the characters that terminal shows. Empty
// on the virtual machine.
struct HostDisplay {
  TerminalSession terminal;
  GlyphTable glyphs;
  std::optional<FdSink> sink;
  std::optional<Renderer> renderer;
};

// The running machine and, on the host, its display.
struct MachineState {
  std::unique_ptr<Machine> machine;
  HostDisplay host;
};
MachineState state;

void fit_renderer_to_terminal() {
  int rows = 0, cols = 0;
  state.host.terminal.size(rows, cols);
  state.host.renderer->resize(rows, cols);
}

// Leaves the alternate screen. What the program last showed stays
// readable on the normal screen, as DOS left the screen as it was: the
// final page at exit, the shell's hint line before a shell.
void leave_alternate_screen() {
  const bool leave_text = state.machine && state.host.terminal.entered() && state.host.terminal.output_is_terminal();
  state.host.terminal.suspend();
  if (leave_text) {
    const std::string text = page_as_text(state.machine->page, state.host.glyphs);
    state.host.sink->write(text.data(), text.size());
  }
}

void hand_over_to_child() {
  flush_screen();
  leave_alternate_screen();
}

Machine& fresh_machine() {
  state.machine = std::make_unique<Machine>();
  return *state.machine;
}

}  // namespace

Machine& machine() {
  if (!state.machine) boot_virtual();
  return *state.machine;
}

void boot_host() {
  Machine& m = fresh_machine();
  // Output that is no terminal (a file, a pipe) gets UTF-8 lines.
  const bool on_terminal = ::isatty(STDOUT_FILENO) == 1;
  const TerminalKind kind = on_terminal ? terminal_kind(std::getenv("TERM")) : TerminalKind{};
  state.host.glyphs = on_terminal ? GlyphTable::for_terminal(locale_charset(), kind.ascii_only) : GlyphTable();
  state.host.terminal.begin(STDIN_FILENO, STDOUT_FILENO, kind);
  install_terminal_session(&state.host.terminal);
  state.host.sink.emplace(STDOUT_FILENO);
  const bool tty = state.host.terminal.output_is_terminal();
  state.host.renderer.emplace(*state.host.sink, tty ? Renderer::Mode::terminal : Renderer::Mode::plain);
  state.host.renderer->set_terminal(kind, state.host.glyphs);
  if (tty) fit_renderer_to_terminal();
  m.interactive = on_terminal && ::isatty(STDIN_FILENO) == 1;
  m.dos.configure();
  m.keys = make_host_keys();
  m.mouse = make_host_mouse();
  m.clock = std::make_unique<HostClock>();
  m.memory = std::make_unique<HostMemory>();
  m.standard_output = make_console_stream();
  set_flush_hook(&flush_screen);
  set_console_handover(hand_over_to_child, terminal_resume);
}

void boot_shell() {
  Machine& m = fresh_machine();
  m.dos.configure();
  m.keys = std::make_unique<ScriptedKeys>();
  m.mouse = std::make_unique<FakeMouse>();
  m.clock = std::make_unique<HostClock>();
  m.memory = std::make_unique<HostMemory>();
  m.standard_output = make_console_stream();
}

void boot_virtual() {
  // The state kept outside the machine, back at its start.
  set_flush_hook(nullptr);
  set_break_handler(nullptr);
  set_console_handover(nullptr, nullptr);
  device_state = DeviceState{};
  host_mouse_counters().clear();
  Machine& m = fresh_machine();
  m.dos.configure();
  auto keys = std::make_unique<ScriptedKeys>();
  auto mouse = std::make_unique<FakeMouse>();
  auto clock = std::make_unique<FixedClock>();
  auto memory = std::make_unique<FixedMemory>();
  m.scripted_keys = keys.get();
  m.fake_mouse = mouse.get();
  m.fixed_clock = clock.get();
  m.fixed_memory = memory.get();
  m.keys = std::move(keys);
  m.mouse = std::move(mouse);
  m.clock = std::move(clock);
  m.memory = std::move(memory);
  m.standard_output = make_console_stream();
}

void flush_screen() {
  if (!state.host.renderer || !state.machine) return;
  if (state.host.terminal.take_redraw() && state.host.terminal.output_is_terminal()) fit_renderer_to_terminal();
  state.host.renderer->render(state.machine->page);
  restart_flush_interval();
}

void exit_program(int status) {
  if (state.machine) {
    if (state.machine->standard_output) state.machine->standard_output->flush();
    if (state.machine->mouse) state.machine->mouse->release();
  }
  flush_screen();
  leave_alternate_screen();
  if (state.machine) {
    const std::string notices = take_notices();
    if (state.host.sink) state.host.sink->write(notices.data(), notices.size());
  }
  if (state.machine && state.machine->exit_note)
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, state.machine->exit_note);
  std::exit(status);
}

}  // namespace vlr::platform
