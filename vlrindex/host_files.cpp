/*
 * Tells host paths from DOS parameters and turns a host path into a DOS name through the machine's
 * DOS file system.
 */
#include "vlrindex/host_files.h"

#include "config/startup.h"
#include "console/filenames.h"
#include "platform/machine.h"

namespace vlr::index {

bool is_host_path(const std::string& p) {
  if (p == "*" || p == "=") return false;
  // "D:\X.DIR" and "D:X.DIR" are both DOS names; an empty parameter counts as a host path.
  return !(p.size() >= 2 && p[1] == ':');
}

bool dos_name_of_host_file(const std::string& path, std::string& dos_name, std::string& error) {
  platform::HostPathError why;
  const std::optional<std::string> mapped = platform::machine().dos.map_host_path(path, {}, &why);
  if (!mapped) {
    error = unreachable_host_path_text(path.c_str(), why);
    return false;
  }
  if (mapped->back() == '\\') {
    error = path + ": names a directory, not a file";
    return false;
  }
  if (mapped->size() >= static_cast<std::size_t>(kNameSize)) {
    error = path + ": file name too long";
    return false;
  }
  // Set only on success; each failure above leaves dos_name untouched.
  dos_name = *mapped;
  return true;
}

}  // namespace vlr::index
