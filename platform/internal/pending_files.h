// The temporary files of the saves under way, for the way out through a
// signal: the fatal-signal handler removes them before the program ends,
// so that a save stopped by SIGTERM or SIGHUP leaves no half-written file
// behind (the target keeps its old contents). A save stopped by SIGKILL
// cannot clean up; the next save of the same target removes what it left
// (temp_names.h).
#pragma once

#include <string>

namespace vlr::platform {

// Notes `path` as a file to remove on the way out; false when the table is
// full (the file is then left to the next save's clean-up).
bool note_pending_file(const std::string& path);
// The file is in place or removed: no longer to be removed.
void forget_pending_file(const std::string& path);
// Removes every noted file. Async-signal-safe.
void remove_pending_files();

}  // namespace vlr::platform
