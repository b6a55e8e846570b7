// DOS shell and exit: handing the console back to DOS for a while (the
// shell) or for good (quit).
#pragma once

#include <cstdint>

namespace vlr {

struct ShellState {
  // The DOS break-checking state found at start-up (break_state(0)).
  std::uint8_t saved_break = 0;
};

extern ShellState shell;

// 0: remember the break-checking state and switch checking off;
// 1: switch it off; 2: switch it back to the remembered state.
void break_state(int mode);
void restore_console();
void push_to_dos();
// The command processor's exit status, or -1 when it cannot be started.
int run_command_processor();
// Menu actions take one reference: quick points at a 16-bit word (0: ask
// first, 1: at once).
void quit(const void* quick);

}  // namespace vlr
