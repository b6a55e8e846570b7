// What a reader of the suite's files says about what it read.
#pragma once

namespace vlr {

enum class ReadResult {
  ok,
  end,        // the file ended first (a line: before its LF; what was read is kept)
  too_long,   // a line longer than its buffer (the buffer holds the start)
  failed,     // a short or damaged file: an end mark where data belongs, a value out of range
  foreign,    // not a file of the kind expected (its magic line differs)
  no_memory,  // what was read could not be stored
};

}  // namespace vlr
