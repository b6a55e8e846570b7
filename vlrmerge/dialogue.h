// VLRMERGE from its start to its end: start-up, the six parameters or
// their questions, both inputs checked, the output, the common categories,
// the merged catalog with the report of duplicate volume names.
#pragma once

namespace vlr::merge {

// Runs the program; the exit status: 0 after a complete output, 1 after an
// error or when the user gave up.
int run(int argc, const char* const* argv);

}  // namespace vlr::merge
