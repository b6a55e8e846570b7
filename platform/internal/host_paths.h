// Small helpers on host paths that the DOS file system's files share.
#pragma once

#include <string>

namespace vlr::platform {

// `dir` and `name` joined by one "/"; `dir` alone for an empty name.
std::string join_host_path(const std::string& dir, const std::string& name);
bool is_host_directory(const std::string& path);
// A relative path taken from the working directory.
std::string absolute_host_path(const std::string& path);
// The path with every symbolic link, "." and ".." resolved; the path as
// given when that fails.
std::string canonical_host_path(const std::string& path);

}  // namespace vlr::platform
