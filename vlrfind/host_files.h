// Host files as VLRFIND opens them: a host path opened through the DOS file
// system (which maps it to a DOS name; its opens never block and take
// regular files only), and the suite's files found as every program finds
// them (VLRIDIR, VLRICNF).
#pragma once

#include <string>

#include "platform/stream.h"

namespace vlr::find {

// `name` in the host directory `dir`.
std::string host_path_in(const std::string& dir, const std::string& name);

// The file at a host path for reading; nullptr with a message naming it
// when it cannot be opened.
platform::StreamPtr open_host_path(const std::string& path, std::string& error);

// The host path that an environment variable gives for one of the suite's
// files (a file, or a directory holding `default_name`), else
// `default_name` in the working directory.
std::string suite_file(const char* variable, const char* default_name);

// The configuration's "Sort Keys" line; "" when there is no configuration
// file or it holds none. A file that cannot be read as a configuration
// gives "" and a message in `warning`.
std::string configured_sort_keys(std::string& warning);

}  // namespace vlr::find
