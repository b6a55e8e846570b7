// The --help and --version options that every program of the suite
// answers before it takes the screen.
#pragma once

namespace vlr {

struct ProgramUsage {
  const char* name;        // "listmakr"
  int version_entry;       // the program's entry of the version table
  const char* synopsis;    // "[CONFIG [CATALOG]]"
  const char* parameters;  // one line per parameter, each ending with "\n"
};

// When the first parameter is --help or --version, prints the usage (the
// synopsis, the parameters, what "*" and "=" mean and the environment
// variables) or the version on standard output and returns true; the
// caller then exits with status 0.
bool show_usage_or_version(int argc, const char* const* argv, const ProgramUsage& usage);

}  // namespace vlr
