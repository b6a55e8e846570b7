/*
 * Compares two paths by device and inode when both can be read with stat, and otherwise by
 * resolved directory and last component, which covers a file not yet created.
 */
#include "platform/samefile.h"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>

#include "platform/ascii.h"

namespace vlr::platform {
namespace {

struct Split {
  std::string dir;
  std::string name;
};

// The directory, resolved to its real path, and the last component.
Split split(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  // "/x" splits into "/" and "x"; a bare "x" gets the directory ".".
  Split s{slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash),
          slash == std::string::npos ? path : path.substr(slash + 1)};
  char real[PATH_MAX];
  // If the directory cannot be resolved, its spelling is compared as given.
  if (::realpath(s.dir.c_str(), real)) s.dir = real;
  return s;
}

}  // namespace

bool same_host_file(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  const bool a_exists = ::stat(a.c_str(), &sa) == 0;
  const bool b_exists = ::stat(b.c_str(), &sb) == 0;
  if (a_exists && b_exists) return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  const Split x = split(a), y = split(b);
  return x.dir == y.dir && same_dos_name(x.name, y.name);
}

}  // namespace vlr::platform
