// The catalog and configuration files named by host paths on VLRINDEX's
// command line ("/srv/cats/MINE.DIR", "../cats/x.cnf", "long dir/A.DIR").
// The DOS side opens files by DOS names only: the DOS file system maps
// such a path to a drive and a DOS name (platform/dosfs.h, map_host_path),
// while VLRINDEX's messages keep naming the host path.
// A parameter with a drive letter ("D:\X.DIR"), "*" and "=" keep their DOS
// meaning.
#pragma once

#include <string>

namespace vlr::index {

// Whether `parameter` names a host path rather than a DOS name.
bool is_host_path(const std::string& parameter);

// The DOS name of the host file `path`; false with a message naming the
// path when its directory cannot be reached or it names a directory.
bool dos_name_of_host_file(const std::string& path, std::string& dos_name, std::string& error);

}  // namespace vlr::index
