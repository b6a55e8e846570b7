// DOS shell, statistics and exit.
#pragma once

#include <cstdint>

namespace vlr {

void break_state(int mode);
void restore_console();
void show_statistics();
void push_to_dos();
int run_command_processor();
int no_files();
int no_disks();
// Menu actions take one reference: quick points at a 16-bit word.
void quit(const void* quick);

}  // namespace vlr
