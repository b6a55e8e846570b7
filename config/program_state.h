// The program-wide state of the suite lives in one instance each of a few
// structs: the machine's (platform), the settings, the screen, keyboard,
// line editor, dialogue, menus, shell, catalog, sort keys, backup check
// and today's date. This resets all of them to their values at program
// start, on a fresh virtual machine (the platform's own reset): for tests
// and tools that run the library without the host terminal.
#pragma once

namespace vlr {

void reset_program_state();

// A program's own state (its reports, for LISTMAKR) is reset by the routine
// it registers here, as part of reset_program_state().
using ProgramStateReset = void (*)();
void register_program_state_reset(ProgramStateReset reset);

}  // namespace vlr
