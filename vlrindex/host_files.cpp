#include "vlrindex/host_files.h"

#include "console/filenames.h"
#include "platform/hostdir.h"
#include "platform/machine.h"

namespace vlr::index {
namespace {

constexpr int kFirstDrive = 3;  // D:
constexpr int kDrives = 26;

// The drive that maps `dir`, mapping the first free one when none does;
// -1 when every letter is taken.
int drive_for(const std::string& dir) {
  platform::DosFs& dos = platform::machine().dos;
  for (int d = kFirstDrive; d < kDrives; ++d)
    if (dos.drive_root(d) == dir) return d;
  for (int d = kFirstDrive; d < kDrives; ++d) {
    if (!dos.drive_root(d).empty()) continue;
    dos.map_drive(d, dir);
    return d;
  }
  return -1;
}

}  // namespace

bool is_host_path(const std::string& p) {
  if (p == "*" || p == "=") return false;
  return !(p.size() >= 2 && p[1] == ':');
}

bool dos_name_of_host_file(const std::string& path, std::string& dos_name, std::string& error) {
  const std::size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
  if (file.empty()) {
    error = path + ": names a directory, not a file";
    return false;
  }
  if (platform::host_path_kind(dir) != platform::HostEntry::directory) {
    error = path + ": no such directory " + dir;
    return false;
  }
  const int drive = drive_for(dir);
  if (drive < 0) {
    error = path + ": no drive letter left to reach its directory";
    return false;
  }
  dos_name = std::string(1, static_cast<char>('A' + drive)) + ":\\" + file;
  if (dos_name.size() >= static_cast<std::size_t>(kNameSize)) {
    error = path + ": file name too long";
    return false;
  }
  return true;
}

}  // namespace vlr::index
