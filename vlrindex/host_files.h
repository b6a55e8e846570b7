// The catalog and configuration files named by host paths on VLRINDEX's
// command line ("/srv/cats/MINE.DIR", "../cats/x.cnf", "long dir/A.DIR").
// The DOS side opens files by DOS names only, so the directory of such a
// path is mapped to a drive letter of its own for the run (the first free
// one from D:) and the file is that drive's root entry of the same name.
// A parameter with a drive letter ("D:\X.DIR"), "*" and "=" keep their DOS
// meaning.
#pragma once

#include <string>

namespace vlr::index {

// Whether `parameter` names a host path rather than a DOS name.
bool is_host_path(const std::string& parameter);

// The DOS name of the host file `path`; false with a message naming the
// path when its directory does not exist or no drive letter is free.
bool dos_name_of_host_file(const std::string& path, std::string& dos_name, std::string& error);

}  // namespace vlr::index
