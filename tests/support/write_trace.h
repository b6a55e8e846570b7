// The writes a program under test makes to its terminal, one by one, as
// the preloaded write tracer (tests/e2e/shims/write_trace.cpp) records
// them: the end-to-end tests use it to see how a screen update reaches the
// terminal, which the pseudo-terminal's reads cannot tell.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace vlr::testing {

class WriteTrace {
 public:
  // `shim` is the tracer's shared object; the records go to `trace_file`.
  WriteTrace(std::string shim, std::string trace_file);

  // The variables that load the tracer into a program started with them.
  std::vector<std::pair<std::string, std::string>> environment() const;

  // The writes recorded since the last call (each one write call's bytes).
  std::vector<std::string> take_new();

 private:
  std::string shim_;
  std::string file_;
  std::size_t read_offset_ = 0;
};

}  // namespace vlr::testing
