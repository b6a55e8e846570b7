/*
 * Makes a shell show a chosen prompt by writing a temporary start-up script and pointing the shell
 * at it. prepare picks the kind of shell from the program's name, writes the script in a fresh
 * directory and only then changes argv or env, so a failure leaves both as they were. The paths
 * stay in the object for remove, which must wait until the shell has read the script.
 */
#include "platform/internal/shell_startup.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>

namespace vlr::platform {
namespace {

enum class Kind { other, bash, posix };

Kind kind_of(const std::string& program) {
  const std::size_t slash = program.rfind('/');
  const std::string_view name = std::string_view(program).substr(slash == std::string::npos ? 0 : slash + 1);
  if (name == "bash") return Kind::bash;
  for (std::string_view sh : {"sh", "dash", "ash", "ksh", "ksh93", "mksh", "posh", "yash"})
    if (name == sh) return Kind::posix;
  return Kind::other;
}

// The value of NAME in `env`, and where it is; -1 when it is not there.
int find_variable(const std::vector<std::string>& env, std::string_view name, std::string* value) {
  for (std::size_t i = 0; i < env.size(); ++i) {
    const std::string_view var = env[i];
    // The "=" must follow the name directly, so ENV does not match "ENVIRONMENT=x".
    if (var.size() > name.size() && var.starts_with(name) && var[name.size()] == '=') {
      if (value) *value = var.substr(name.size() + 1);
      return static_cast<int>(i);
    }
  }
  return -1;
}

std::string bash_startup(const std::string& prompt) {
  return "if [ -f ~/.bashrc ]; then . ~/.bashrc; fi\n"
         "PS1=" +
         shell_quote(prompt) + "\n";
}

// ENV is parameter-expanded by the shell before use, hence the eval.
std::string posix_startup(const std::string& prompt, const std::string* user_env) {
  // Quoting puts the value back unexpanded: "$HOME/.shrc" is stored as it stands, and only the
  // eval below expands it.
  std::string text = user_env ? "ENV=" + shell_quote(*user_env) + "; export ENV\n" : "unset ENV\n";
  if (user_env)
    text +=
        "eval \"vlr_env=\\\"$ENV\\\"\"\n"
        "if [ -r \"$vlr_env\" ]; then . \"$vlr_env\"; fi\n"
        "unset vlr_env\n";
  return text + "PS1=" + shell_quote(prompt) + "\n";
}

bool write_all(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // A write of 0 bytes counts as failure, so the loop cannot spin without progress.
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

std::string temporary_root() {
  const char* tmp = std::getenv("TMPDIR");
  // A relative TMPDIR is passed over, because the script's path would then depend on the working
  // directory.
  return tmp && *tmp == '/' ? tmp : "/tmp";
}

}  // namespace

std::string shell_quote(const std::string& text) {
  std::string out = "'";
  // For example, it's becomes 'it'\''s': close the quotes, add an escaped quote, open them again.
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

bool ShellStartup::prepare(const std::string& prompt, std::vector<std::string>& argv, std::vector<std::string>& env) {
  remove();
  const Kind kind = argv.empty() ? Kind::other : kind_of(argv[0]);
  if (kind == Kind::other) return false;
  std::string user_env;
  const int env_at = find_variable(env, "ENV", &user_env);
  const std::string text =
      kind == Kind::bash ? bash_startup(prompt) : posix_startup(prompt, env_at >= 0 ? &user_env : nullptr);

  std::string dir = temporary_root() + "/volarium-XXXXXX";
  if (::mkdtemp(dir.data()) == nullptr) return false;
  dir_ = dir;
  file_ = dir_ + (kind == Kind::bash ? "/bashrc" : "/shrc");
  const int fd = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  // Set once both paths are complete, because remove reads them, and even when the open failed, so
  // that the directory still goes.
  made_ = 1;
  const bool written = fd >= 0 && write_all(fd, text);
  const bool closed = fd >= 0 && ::close(fd) == 0;
  if (!written || !closed) {
    remove();
    return false;
  }

  if (kind == Kind::bash) {
    // Placed right after argv[0] because bash takes its long options before the single-letter
    // ones.
    argv.insert(argv.begin() + 1, {"--rcfile", file_});
  } else if (env_at >= 0) {
    env[static_cast<std::size_t>(env_at)] = "ENV=" + file_;
  } else {
    env.push_back("ENV=" + file_);
  }
  return true;
}

void ShellStartup::remove() {
  if (!made_) return;
  // Cleared first, so a call that interrupts this one does nothing; the file goes before the
  // directory, since rmdir needs it empty.
  made_ = 0;
  ::unlink(file_.c_str());
  ::rmdir(dir_.c_str());
}

}  // namespace vlr::platform
