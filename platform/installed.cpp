// The data files installed beside the programs: the installed layout has
// them at VLR_DATA_FROM_BIN, a path relative to the programs' directory.
#include <unistd.h>

#include <climits>
#include <string>

#include "platform/internal/filestream.h"
#include "platform/internal/hostfile.h"
#include "platform/services.h"

namespace vlr::platform {

StreamPtr open_installed_file(const char* name) {
  char exe[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return nullptr;
  std::string path(exe, static_cast<std::size_t>(n));
  path.erase(path.rfind('/') + 1);
  path += std::string(VLR_DATA_FROM_BIN) + "/" + name;
  int error = 0;
  std::FILE* f = open_regular(path, OpenMode::read_text, &error);
  if (f == nullptr) return nullptr;
  return std::make_unique<FileStream>(f, FileOptions{.text_read = true});
}

}  // namespace vlr::platform
