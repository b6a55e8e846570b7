// What every fuzz target does before it calls its reader: a fresh virtual
// PC and the input bytes as a file on its drive C:, so that the reader
// opens and reads it through the DOS file names as a program would.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace vlr::fuzzing {

// Boots a fresh virtual machine with every program-wide state back at its
// start value (a keyboard that answers every wait with Esc, no mouse), maps drive C: to this process's scratch directory and writes
// the bytes there as `file_name`. Returns the DOS name, "C:\" + file_name.
std::string place_input(const std::uint8_t* data, std::size_t size, const std::string& file_name);

// Ends the run as a finding (libFuzzer saves the input) when a reader left
// a state that breaks what the rest of the program relies on.
[[noreturn]] void broken(const char* what);

}  // namespace vlr::fuzzing
