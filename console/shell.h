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
// The program's end, as a menu action: `quick` 0 asks "Return to DOS? "
// first, 1 ends at once.
void quit(std::uint16_t quick);

}  // namespace vlr
