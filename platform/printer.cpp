// The printer device: VLRPRINTER names a spooler command or a file.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/internal/filestream.h"
#include "platform/internal/process.h"
#include "platform/services.h"

namespace vlr::platform {

namespace {

// Bytes piped into a command; close() waits for it and fails when it did.
class PrinterPipe : public FileStream {
 public:
  PrinterPipe(std::FILE* file, pid_t child, bool text_mode)
      : FileStream(file, FileOptions{.crlf_write = text_mode, .device = true}), child_(child) {}
  // Closing has to happen here: once the base destructor runs, a virtual call no longer reaches
  // this class's finish, and the child would not be waited for.
  ~PrinterPipe() override { close(); }

 protected:
  // The wait stands first so that the child is reaped even when `ok` is already false.
  bool finish(bool ok) override { return wait_child(child_) == 0 && ok; }

 private:
  pid_t child_;
};

// Tries each PATH entry in turn. An empty entry means the current directory, so ":/bin" tests ./lp
// before /bin/lp.
bool on_path(std::string_view program) {
  const char* path = std::getenv("PATH");
  std::string_view dirs = path ? path : "/usr/bin:/bin";
  while (true) {
    std::size_t end = dirs.find(':');
    std::string dir(dirs.substr(0, end));
    std::string candidate = (dir.empty() ? std::string(".") : dir) + "/" + std::string(program);
    if (::access(candidate.c_str(), X_OK) == 0) return true;
    if (end == std::string_view::npos) return false;
    dirs.remove_prefix(end + 1);
  }
}

StreamPtr open_command(const std::string& command, bool text_mode) {
  // A value of "|" with nothing but blanks after it opens no printer.
  if (command.find_first_not_of(" \t") == std::string::npos) return nullptr;
  int fds[2];
  // Close-on-exec keeps the write end out of programs started later; a copy held there would keep
  // the command from seeing the end of its input.
  if (::pipe2(fds, O_CLOEXEC) != 0) return nullptr;
  // A command that ends early must make our writes fail, not kill us.
  ::signal(SIGPIPE, SIG_IGN);
  const char* argv[] = {"/bin/sh", "-c", command.c_str(), nullptr};
  pid_t child = start_child(ChildSetup{argv, environment(), fds[0], true});
  ::close(fds[0]);
  std::FILE* f = child < 0 ? nullptr : ::fdopen(fds[1], "wb");
  if (!f) {
    ::close(fds[1]);
    // The write end is closed by now, so the child gets end of input and this wait can finish.
    if (child >= 0) wait_child(child);
    return nullptr;
  }
  return std::make_unique<PrinterPipe>(f, child, text_mode);
}

}  // namespace

bool printer_configured() {
  const char* value = std::getenv("VLRPRINTER");
  return (value && *value) || on_path("lp");
}

StreamPtr open_printer(bool text_mode) {
  const char* value = std::getenv("VLRPRINTER");
  // A value that is set wins over lp. The fallback carries the "|" so that it takes the command
  // branch below.
  std::string target = value && *value ? value : (on_path("lp") ? "|lp" : "");
  if (target.empty()) return nullptr;
  if (target.front() == '|') return open_command(target.substr(1), text_mode);
  std::FILE* f = std::fopen(target.c_str(), "ab");
  if (!f) return nullptr;
  return std::make_unique<FileStream>(f, FileOptions{.crlf_write = text_mode, .device = true});
}

}  // namespace vlr::platform
