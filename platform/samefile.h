// Whether two host paths lead to the same file, so that a program can refuse
// to write over the file it is reading.
#pragma once

#include <string>

namespace vlr::platform {

// When both exist: whether they are one file on the disk (symbolic and hard
// links followed). Otherwise: whether they are in the same directory under
// names that differ at most in the case of ASCII letters (creating the one
// would replace the other).
bool same_host_file(const std::string& a, const std::string& b);

}  // namespace vlr::platform
