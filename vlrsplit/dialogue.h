// VLRSPLIT from its start to its end: start-up, the input and its volumes,
// the two output names, the volume list and the writing of both outputs.
#pragma once

namespace vlr::split {

// Runs the program; the exit status: 0 after both outputs were written, 1
// after an error or when the user gave up.
int run(int argc, const char* const* argv);

}  // namespace vlr::split
