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

// Starts the child and waits for it as the program's foreground child (the
// command processor, which has the terminal meanwhile): should the program
// be ended by a fatal signal in the meantime, end_foreground_child ends it
// too. `cleanup(context)` (may be null; async-signal-safe) runs once the
// child has ended or could not be started. The result is wait_child's, or
// -1 when it could not be started.
int run_foreground(const ChildSetup& setup, void (*cleanup)(void*), void* context);
// From a fatal signal's handler: hangs up the foreground child (SIGHUP, as
// when its terminal goes away; interactive shells ignore SIGTERM), kills
// it when it has not ended within two seconds, waits for it and runs its
// cleanup. Nothing when there is none. Async-signal-safe.
void end_foreground_child();

}  // namespace vlr::platform
