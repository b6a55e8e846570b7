// What a program wrote, said once it has handed the terminal back: its last
// screen is cleared (or left on the alternate screen) when it ends, so a
// save's own messages are gone by the time the user reads the shell. A
// notice is queued while the screen runs and printed as a plain line on
// standard output by exit_program, after the terminal is restored.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace vlr::platform {

// Queues `line` (a line already queued is said once).
void queue_notice(std::string line);
// The queued lines, oldest first, then none: what exit_program prints.
std::string take_notices();

// A DOS file name as a user of the shell would give it: the host path,
// relative to the working directory when the file lies below it; the DOS
// name itself when it maps to no host file.
std::string shown_name(std::string_view dos_name);

// "NAME saved" (the names joined by "and"), with ", the old file kept as
// BAK" when `backup` is not empty.
void queue_saved_notice(std::initializer_list<std::string_view> dos_names, std::string_view backup = {});

}  // namespace vlr::platform
