// Host directories and terminals as the indexer sees them: the entries of
// a directory with their sizes and modification times, the size and free
// space of the file system holding a path, and whether standard input is
// a person at a terminal.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace vlr::platform {

struct HostEntry {
  enum Kind { file, directory, other };
  std::string name;
  Kind kind = other;  // a symbolic link counts as what it points to,
                      // except that a link to a directory is `other`
  std::uint64_t size = 0;
  std::int64_t mtime = 0;  // seconds since 1970, UTC
  int error = 0;           // errno of the status query, 0 when it worked
};

// The entries of `path` except "." and "..", in the order the host gives
// them. False with *error set (an errno value) when the directory cannot be
// read.
bool list_host_directory(const std::string& path, std::vector<HostEntry>& out, int* error);

// Opens a host file for reading in binary mode without ever blocking: only
// a regular file is opened (a FIFO, socket or device found under the name
// is refused with EACCES). nullptr with *error set (an errno value) when it
// cannot be opened.
std::FILE* open_host_file(const std::string& path, int* error);

// What `path` is (not following a final symbolic link to a directory).
HostEntry::Kind host_path_kind(const std::string& path);

struct HostSpace {
  std::uint64_t total = 0;
  std::uint64_t free = 0;  // available to unprivileged users
};
bool host_space(const std::string& path, HostSpace& out);

// Seconds since 1970 (UTC) in the host's local time zone; false when the
// host calendar cannot hold the time. Reads the zone once, not per call.
struct HostTime {
  int year, month, day, hour, minute, second;  // month 1-12
};
bool host_local_time(std::int64_t seconds, HostTime& out);

bool standard_input_is_terminal();
bool standard_output_is_terminal();

// One line typed on standard input, without its line feed. False at the
// end of the input, or as soon as `stop` (asked a few times a second while
// waiting, e.g. whether Ctrl-C was pressed) says so.
bool read_standard_input_line(std::string& line, bool (*stop)());

// The text of an errno value.
std::string host_error_text(int error);

}  // namespace vlr::platform
