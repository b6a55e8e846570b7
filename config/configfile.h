// The configuration file: reader and writer of the settings block.
//
// Layout (binary, little-endian, every line ends with a single LF):
//   "VLRCONfig" LF; three drive letters; 26 macro lines (A to Z);
//   section F: 'Y'/'N' per flag, NUL; section A: 'Y'/'N' per archive type,
//   NUL; section W: 'V' and a 16-bit word per word setting, NUL;
//   section C: 15 colour words; the exception list as name and extension
//   lines, ended by two empty lines; the lines "Auto cateGory string",
//   drive and path, "Selection list" and "Sort Keys".
#pragma once

#include "base/outcome.h"
#include "platform/stream.h"

namespace vlr {

// Whether the configuration file's name is asked for first or the current
// one is taken.
enum class ConfigName { ask, current };
// Reads the configuration file; done when it was read completely.
Outcome getconf(ConfigName name);
// "Save configuration file": asks for the name and writes the whole block.
void save_config();

// Writes the whole settings block to `out` in the file layout. False when
// any write failed. No dialogue: the writer and sample generators use it.
bool write_config(platform::Stream& out);

}  // namespace vlr
