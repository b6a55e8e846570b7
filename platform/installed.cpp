// The files installed beside the programs, found from the programs' own
// directory so that an installed copy works under any prefix: the data
// files at VLR_DATA_FROM_BIN and the loadable modules at
// VLR_MODULES_FROM_BIN, both paths relative to that directory. In a build
// tree the modules lie beside the programs.
#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <string>

#include "platform/internal/filestream.h"
#include "platform/internal/hostfile.h"
#include "platform/services.h"

namespace vlr::platform {
namespace {

// The directory of the running program, with its final "/"; "" when unknown.
std::string program_directory() {
  char exe[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return "";
  std::string path(exe, static_cast<std::size_t>(n));
  path.erase(path.rfind('/') + 1);
  return path;
}

}  // namespace

StreamPtr open_installed_file(const char* name) {
  const std::string dir = program_directory();
  if (dir.empty()) return nullptr;
  const std::string path = dir + VLR_DATA_FROM_BIN + "/" + name;
  int error = 0;
  std::FILE* f = open_regular(path, OpenMode::read_text, &error);
  if (f == nullptr) return nullptr;
  return std::make_unique<FileStream>(f, FileOptions{.text_read = true});
}

void* load_installed_module(const char* name, std::string& why) {
  const std::string dir = program_directory();
  if (dir.empty()) {
    why = "the program's own directory is unknown";
    return nullptr;
  }
  const std::string installed =
      std::filesystem::path(dir + VLR_MODULES_FROM_BIN + "/" + name).lexically_normal().string();
  for (const std::string& path : {installed, dir + name}) {
    if (::access(path.c_str(), F_OK) != 0) continue;
    if (void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) return module;
    const char* reason = ::dlerror();
    why = reason ? reason : path + " cannot be loaded";
    return nullptr;
  }
  why = installed + " not found";
  return nullptr;
}

void* module_symbol(void* module, const char* name) { return ::dlsym(module, name); }

}  // namespace vlr::platform
