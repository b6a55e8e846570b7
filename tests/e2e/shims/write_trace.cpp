// Loaded into a program under test with LD_PRELOAD: every write(2) to its
// standard output is recorded, before it happens, in the file that
// VLR_WRITE_TRACE names, as a 4-byte length (host order) and the bytes. A
// reader of the pseudo-terminal may see two writes merged into one read;
// the trace shows each write call as the program made it.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace {

using WriteFn = ssize_t (*)(int, const void*, size_t);

int trace_fd = -1;

void put_all(const void* data, size_t count) {
  const char* p = static_cast<const char*>(data);
  while (count > 0) {
    long n = ::syscall(SYS_write, trace_fd, p, count);
    if (n <= 0) return;
    p += n;
    count -= static_cast<size_t>(n);
  }
}

__attribute__((constructor)) void open_trace() {
  if (const char* path = std::getenv("VLR_WRITE_TRACE"))
    trace_fd = ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
}

}  // namespace

extern "C" ssize_t write(int fd, const void* data, size_t count) {
  static WriteFn real = reinterpret_cast<WriteFn>(::dlsym(RTLD_NEXT, "write"));
  if (fd == STDOUT_FILENO && trace_fd >= 0 && count > 0) {
    const std::uint32_t length = static_cast<std::uint32_t>(count);
    put_all(&length, sizeof length);
    put_all(data, count);
  }
  return real(fd, data, count);
}
