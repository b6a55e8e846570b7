/*
 * Opens host files through the DOS file system and locates the suite's own files from environment
 * variables. open_host_path first maps the host path to a DOS name, then opens that name; either
 * step can fail with its own message. configured_sort_keys builds on suite_file and
 * open_host_path, and overwrites the program-wide settings as it reads.
 */
#include "vlrfind/host_files.h"

#include <optional>

#include "base/settings.h"
#include "config/configfile.h"
#include "config/startup.h"
#include "platform/dosfs.h"
#include "platform/hostdir.h"
#include "platform/machine.h"
#include "platform/services.h"

namespace vlr::find {
namespace {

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

platform::StreamPtr open_host_path(const std::string& path, std::string& error) {
  platform::DosFs& dos = platform::machine().dos;
  platform::HostPathError unreachable;
  const std::optional<std::string> dos_name = dos.map_host_path(path, {}, &unreachable);
  if (!dos_name) {
    error = unreachable_host_path_text(path.c_str(), unreachable);
    return nullptr;
  }
  // Caught before the open so that a directory gets its own message.
  if (dos_name->back() == '\\') {  // the DOS name of a directory
    error = path + ": a directory";
    return nullptr;
  }
  platform::DosError failure = platform::kOk;
  platform::StreamPtr in = dos.open(*dos_name, platform::OpenMode::read_binary, &failure);
  if (!in) error = path + ": " + open_error_text(failure);
  return in;
}

std::string suite_file(const char* variable, const char* default_name) {
  const char* value = platform::get_environment(variable);
  // A variable set to an empty text counts as unset.
  const std::string path = value && value[0] ? value : default_name;
  // With the variable at /data and the default VOLARIUM.CNF, the result is /data/VOLARIUM.CNF if
  // /data is a directory, else /data itself.
  return platform::host_path_kind(path) == platform::HostEntry::directory ? host_path_in(path, default_name) : path;
}

std::string configured_sort_keys(std::string& warning) {
  const std::string path = suite_file("VLRICNF", "VOLARIUM.CNF");
  if (platform::host_path_kind(path) != platform::HostEntry::file) return "";
  std::string error;
  platform::StreamPtr in = open_host_path(path, error);
  // Settings are reset first, so an empty sort key line after a good read does not show a value
  // left from before.
  reset_settings(0);
  if (!in || read_config(*in) != ReadResult::ok) {
    warning = (in ? path + ": not a usable configuration file" : error) + "; the default sort keys are used";
    return "";
  }
  return settings.sort_keys;
}

}  // namespace vlr::find
