#include "platform/internal/pending_files.h"

#include <unistd.h>

#include <csignal>
#include <cstring>

namespace vlr::platform {
namespace {

// A save has its temporary file and, while the backup is made, a second
// name of the old file; two saves may be under way at once (VLRSPLIT).
constexpr int kSlots = 8;
constexpr std::size_t kPathBytes = 4096;

struct Slot {
  char path[kPathBytes];
  volatile std::sig_atomic_t used;
};
Slot slots[kSlots];

}  // namespace

bool note_pending_file(const std::string& path) {
  if (path.size() >= kPathBytes) return false;
  for (Slot& s : slots) {
    if (s.used) continue;
    std::memcpy(s.path, path.c_str(), path.size() + 1);
    s.used = 1;
    return true;
  }
  return false;
}

void forget_pending_file(const std::string& path) {
  for (Slot& s : slots)
    if (s.used && path == s.path) s.used = 0;
}

void remove_pending_files() {
  for (Slot& s : slots) {
    if (!s.used) continue;
    ::unlink(s.path);
    s.used = 0;
  }
}

}  // namespace vlr::platform
