// Child processes of the virtual PC: the command processor and the
// printer's spooler command.
#pragma once

#include <sys/types.h>

namespace vlr::platform {

struct ChildSetup {
  const char* const* argv;  // argv[0] is searched on PATH when it has no "/"
  char* const* envp;
  int stdin_fd = -1;   // dup'ed to the child's standard input when >= 0
  bool quiet = false;  // standard output and error to /dev/null
};

// Starts the child with default signal handling; -1 when it could not be
// started (the exec failure is reported back, not just the fork).
pid_t start_child(const ChildSetup& setup);
// Waits for it: the exit status, 128 + signal number, or -1.
int wait_child(pid_t pid);

}  // namespace vlr::platform
