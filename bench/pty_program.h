// A program of the suite run in a pseudo-terminal of 80 x 25, for the
// benchmarks that time what only the whole process shows (start-up, the
// keyboard as it is polled on a terminal, frames on the terminal). Its
// output is read as it comes and kept; keys are written as a terminal
// sends them.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

class PtyProgram {
 public:
  using Clock = std::chrono::steady_clock;

  // `env` holds "NAME=value" strings set on top of the inherited
  // environment (TERM and LC_ALL are set to an xterm in UTF-8 first). With
  // `output_to_null` the program's standard output is /dev/null instead
  // of the terminal.
  PtyProgram(const std::string& program, const std::vector<std::string>& args, const std::string& dir,
             const std::vector<std::string>& env, bool output_to_null = false) {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      if (chdir(dir.c_str()) != 0) _exit(127);
      setenv("TERM", "xterm-256color", 1);
      setenv("LC_ALL", "C.UTF-8", 1);
      for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
      if (output_to_null) {
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) dup2(null, STDOUT_FILENO);
      }
      std::vector<char*> argv{const_cast<char*>(program.c_str())};
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(program.c_str(), argv.data());
      _exit(127);
    }
  }
  ~PtyProgram() { stop(); }
  PtyProgram(const PtyProgram&) = delete;
  PtyProgram& operator=(const PtyProgram&) = delete;

  bool started() const { return pid_ > 0; }
  const std::string& output() const { return output_; }

  void type(std::string_view keys) {
    while (!keys.empty()) {
      const ssize_t n = write(master_, keys.data(), keys.size());
      if (n <= 0) return;
      keys.remove_prefix(static_cast<std::size_t>(n));
    }
  }

  // Reads output until `text` shows in what came after the text waited for
  // last; false when the program ends or the time runs out first.
  bool wait_for(std::string_view text, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    const auto deadline = Clock::now() + limit;
    for (;;) {
      const std::size_t at = output_.find(text, seen_);
      if (at != std::string::npos) {
        seen_ = at + text.size();
        return true;
      }
      if (Clock::now() >= deadline || !read_some(10)) return false;
    }
  }

  // Reads what has come within `timeout_ms`; false once the program has
  // ended (its side of the terminal closed).
  bool read_some(int timeout_ms) {
    pollfd p{master_, POLLIN, 0};
    if (poll(&p, 1, timeout_ms) <= 0) return true;
    char buf[65536];
    const ssize_t n = read(master_, buf, sizeof buf);
    if (n <= 0) return false;
    output_.append(buf, static_cast<std::size_t>(n));
    return true;
  }

  // Waits for the program's end, reading its output meanwhile; its exit
  // status, or -1 when it was still running at the deadline.
  int wait_for_exit(std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    const auto deadline = Clock::now() + limit;
    while (Clock::now() < deadline) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      read_some(1);
    }
    return -1;
  }

  // Ends the program (if it still runs) and closes the terminal.
  void stop() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }
    if (master_ >= 0) close(master_);
    master_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int master_ = -1;
  std::string output_;
  std::size_t seen_ = 0;
};
