/*
 * Starts child programs by fork and exec and turns their end into one status number. start_child
 * learns through a close-on-exec pipe whether the exec worked, and wait_child reaps the child.
 * run_foreground joins the two and keeps the child's pid and cleanup in one static record, which
 * end_foreground_child reads to end the child and run the same cleanup. The record holds a single
 * child, so foreground runs must not overlap.
 */
#include "platform/internal/process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <ctime>

namespace vlr::platform {

namespace {

// The child run_foreground waits for, as the signal handlers see it.
struct ForegroundChild {
  volatile pid_t pid = 0;
  void (*volatile cleanup)(void*) = nullptr;
  void* volatile context = nullptr;
};
ForegroundChild foreground;

constexpr int kHangUpGraceMs = 2000;
constexpr int kPollMs = 10;

// Waits up to `ms` for `pid` to end; true when it has (or is not ours).
bool reaped_within(pid_t pid, int ms) {
  const timespec slice{0, kPollMs * 1000000L};
  for (int waited = 0;; waited += kPollMs) {
    const pid_t r = ::waitpid(pid, nullptr, WNOHANG);
    // An error other than EINTR, such as ECHILD for a child already reaped, counts as ended, since
    // more waiting could not change it.
    if (r == pid || (r < 0 && errno != EINTR)) return true;
    if (waited >= ms) return false;
    ::nanosleep(&slice, nullptr);
  }
}

void finish_foreground() {
  void (*cleanup)(void*) = foreground.cleanup;
  void* context = foreground.context;
  // The record is cleared before the cleanup runs, so a handler that comes in during the cleanup
  // finds pid 0 and returns.
  foreground.pid = 0;
  foreground.cleanup = nullptr;
  if (cleanup) cleanup(context);
}

constexpr int kResetSignals[] = {SIGINT, SIGQUIT, SIGPIPE, SIGTSTP, SIGTTIN, SIGTTOU, SIGWINCH, SIGTERM, SIGHUP};

[[noreturn]] void exec_child(const ChildSetup& setup, int report_fd) {
  // Ignored signals and the blocked mask both survive exec, and run_foreground forks with SIGTERM
  // and SIGHUP blocked, so both are reset here.
  for (int sig : kResetSignals) ::signal(sig, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  if (setup.stdin_fd >= 0) ::dup2(setup.stdin_fd, 0);
  if (setup.quiet) {
    int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0) {
      ::dup2(null, 1);
      ::dup2(null, 2);
    }
  }
  ::execvpe(setup.argv[0], const_cast<char* const*>(setup.argv), setup.envp);
  int e = errno;
  [[maybe_unused]] ssize_t n = ::write(report_fd, &e, sizeof e);
  ::_exit(127);
}

}  // namespace

pid_t start_child(const ChildSetup& setup) {
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) return -1;
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(report[0]);
    exec_child(setup, report[1]);
  }
  ::close(report[1]);
  if (pid < 0) {
    ::close(report[0]);
    return -1;
  }
  // The report pipe closes unread when exec succeeds.
  int e = 0;
  ssize_t n;
  do n = ::read(report[0], &e, sizeof e);
  while (n < 0 && errno == EINTR);
  ::close(report[0]);
  // Bytes in the pipe are the child's errno from a failed exec; waiting for that child leaves no
  // zombie behind.
  if (n > 0) {
    wait_child(pid);
    return -1;
  }
  return pid;
}

int run_foreground(const ChildSetup& setup, void (*cleanup)(void*), void* context) {
  foreground.cleanup = cleanup;
  foreground.context = context;
  // No hang-up or termination between the start and the record of it.
  sigset_t ending, old;
  sigemptyset(&ending);
  sigaddset(&ending, SIGTERM);
  sigaddset(&ending, SIGHUP);
  ::sigprocmask(SIG_BLOCK, &ending, &old);
  const pid_t pid = start_child(setup);
  // A signal held back by the mask arrives at the restore below, when its handler can already see
  // the pid.
  foreground.pid = pid > 0 ? pid : 0;
  ::sigprocmask(SIG_SETMASK, &old, nullptr);
  const int status = pid < 0 ? -1 : wait_child(pid);
  finish_foreground();
  return status;
}

void end_foreground_child() {
  const pid_t pid = foreground.pid;
  if (pid <= 0) return;
  const int saved_errno = errno;
  ::kill(pid, SIGHUP);
  ::kill(pid, SIGCONT);  // a stopped child acts on the hang-up only when continued
  if (!reaped_within(pid, kHangUpGraceMs)) {
    ::kill(pid, SIGKILL);
    reaped_within(pid, kHangUpGraceMs);
  }
  finish_foreground();
  errno = saved_errno;
}

int wait_child(pid_t pid) {
  int status = 0;
  pid_t r;
  do r = ::waitpid(pid, &status, 0);
  while (r < 0 && errno == EINTR);
  if (r < 0) return -1;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  // A child ended by SIGKILL (9) gives 137.
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

}  // namespace vlr::platform
