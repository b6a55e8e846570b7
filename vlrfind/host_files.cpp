#include "vlrfind/host_files.h"

#include <utility>

#include "base/settings.h"
#include "config/configfile.h"
#include "platform/dosfs.h"
#include "platform/hostdir.h"
#include "platform/machine.h"
#include "platform/services.h"

namespace vlr::find {
namespace {

// The directory and the last component of a host path.
std::pair<std::string, std::string> split_path(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return {".", path};
  return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

std::string open_error_text(platform::DosError error) {
  switch (error) {
    case platform::kFileNotFound:
    case platform::kPathNotFound: return "no such file";
    case platform::kAccessDenied: return "not a regular file, or not readable";
    default: return "cannot be opened";
  }
}

}  // namespace

std::string host_path_in(const std::string& dir, const std::string& name) {
  return dir.empty() || dir.back() == '/' ? dir + name : dir + "/" + name;
}

// The file's directory is mapped, for the open, to a drive that nothing
// else uses, and the file opened on it.
platform::StreamPtr open_host_path(const std::string& path, std::string& error) {
  platform::DosFs& dos = platform::machine().dos;
  int drive = 25;
  while (drive > 2 && !dos.drive_root(drive).empty()) --drive;
  const auto [dir, name] = split_path(path);
  dos.map_drive(drive, dir);
  platform::DosError failure = platform::kOk;
  platform::StreamPtr in = dos.open(std::string(1, static_cast<char>('A' + drive)) + ":\\" + name,
                                    platform::OpenMode::read_binary, &failure);
  dos.map_drive(drive, "");
  if (!in) error = open_error_text(failure);
  return in;
}

std::string suite_file(const char* variable, const char* default_name) {
  const char* value = platform::get_environment(variable);
  const std::string path = value && value[0] ? value : default_name;
  return platform::host_path_kind(path) == platform::HostEntry::directory ? host_path_in(path, default_name) : path;
}

std::string configured_sort_keys(std::string& warning) {
  const std::string path = suite_file("VLRICNF", "VOLARIUM.CNF");
  if (platform::host_path_kind(path) != platform::HostEntry::file) return "";
  std::string error;
  platform::StreamPtr in = open_host_path(path, error);
  reset_settings(0);
  if (!in || read_config(*in) != ReadResult::ok) {
    warning = path + ": " + (in ? "not a usable configuration file" : error) + "; the default sort keys are used";
    return "";
  }
  return settings.sort_keys;
}

}  // namespace vlr::find
