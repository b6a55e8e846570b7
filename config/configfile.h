// The configuration file: reader and writer of the settings block.
#pragma once

namespace vlr {

// Reads the configuration file. use_current_name 0: ask for the name first.
// Returns 0 when the file was read completely, 1 otherwise.
int getconf(int use_current_name);
// "Save configuration file": asks for the name and writes the whole block.
void save_config();

}  // namespace vlr
