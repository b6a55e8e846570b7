// VLRSTUBS from its start to its end: start-up, the input and output
// names, the copy with ".ID" entries and the closing messages.
#pragma once

namespace vlr::stubs {

// Runs the program; the exit status: 0 after a complete output, 1 after an
// error or when the user gave up.
int run(int argc, const char* const* argv);

}  // namespace vlr::stubs
