// The prompt of the command processor. PROMPT reaches the shell as PS1,
// but a shell's own start-up files set PS1 again, so the prompt the
// program asked for would be lost. A start-up file of our own runs the
// user's and then sets PS1:
//   bash       is started with `--rcfile FILE`; FILE runs ~/.bashrc when
//              it exists, as bash itself would have.
//   sh, dash, ash, ksh, mksh, posh, yash
//              get ENV=FILE; FILE puts the user's ENV back (so that the
//              shells started from this one read it) and runs the file it
//              names.
// Any other shell gets PS1 only. FILE lives in a private directory (mode
// 0700) made for this one run and removed afterwards; nothing runs that
// the user's shell would not have run.
#pragma once

#include <csignal>
#include <string>
#include <vector>

namespace vlr::platform {

class ShellStartup {
 public:
  ShellStartup() = default;
  ~ShellStartup() { remove(); }
  ShellStartup(const ShellStartup&) = delete;
  ShellStartup& operator=(const ShellStartup&) = delete;

  // Prepares the start of `argv[0]` with `prompt`: adds to `argv`, or sets
  // ENV in `env` ("NAME=value" strings). False, with nothing changed, when
  // the shell is none of the above or the file could not be made.
  bool prepare(const std::string& prompt, std::vector<std::string>& argv, std::vector<std::string>& env);
  // Removes the file and its directory (again: nothing). Async-signal-safe.
  void remove();
  // Calls remove() on the ShellStartup `self` (for callbacks).
  static void remove_files(void* self) { static_cast<ShellStartup*>(self)->remove(); }

  const std::string& file() const { return file_; }

 private:
  std::string dir_, file_;
  volatile std::sig_atomic_t made_ = 0;  // the directory exists
};

// Quotes `text` for a POSIX shell: in single quotes, each ' as '\''.
std::string shell_quote(const std::string& text);

}  // namespace vlr::platform
