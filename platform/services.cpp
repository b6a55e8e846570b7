// Clock, free memory, the command processor, break checking and the
// console's device information.
#include "platform/services.h"

#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/internal/process.h"
#include "platform/internal/shell_startup.h"
#include "platform/internal/terminal.h"

extern "C" char** environ;

namespace vlr::platform {

DeviceState device_state;

namespace {

constexpr std::uint32_t kMaxFreeBytes = 0x7FFFFFFF;
constexpr std::uint16_t kRawBit = 0x20;

struct Handover {
  void (*suspend)() = terminal_suspend;
  void (*resume)() = terminal_resume;
} handover;

tm local_now(long* nanoseconds) {
  timespec ts{};
  ::clock_gettime(CLOCK_REALTIME, &ts);
  if (nanoseconds) *nanoseconds = ts.tv_nsec;
  tm t{};
  ::localtime_r(&ts.tv_sec, &t);
  return t;
}

// Takes the kernel's figure for available memory, given in kilobytes. If the key is not found, the
// estimate is free pages times page size, and 0 if that fails too.
std::uint64_t meminfo_available() {
  std::ifstream in("/proc/meminfo");
  std::string key;
  std::uint64_t kb = 0;
  std::string unit;
  while (in >> key >> kb) {
    if (key == "MemAvailable:") return kb * 1024;
    // Drops the rest of the line; a unit left behind would be read as the next key.
    std::getline(in, unit);
  }
  long pages = ::sysconf(_SC_AVPHYS_PAGES);
  long size = ::sysconf(_SC_PAGESIZE);
  return pages > 0 && size > 0 ? static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(size) : 0;
}

bool is_console_handle(int handle) { return handle >= 0 && handle <= 2; }

}  // namespace

DosDate HostClock::date() {
  tm t = local_now(nullptr);
  return DosDate{t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_wday};
}

DosTime HostClock::time() {
  long ns = 0;
  tm t = local_now(&ns);
  // One hundredth is 10,000,000 ns, so 987,654,321 ns gives 98.
  return DosTime{t.tm_hour, t.tm_min, t.tm_sec, static_cast<int>(ns / 10'000'000)};
}

std::uint64_t HostClock::milliseconds() {
  timespec ts{};
  // The monotonic clock does not jump when the date or time is set, so differences between two
  // readings hold.
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::uint64_t>(ts.tv_sec) * 1000u + static_cast<std::uint64_t>(ts.tv_nsec) / 1'000'000u;
}

std::uint32_t HostMemory::free_bytes() {
  std::uint64_t bytes = meminfo_available();
  // The cap comes before the narrowing: 8 GiB cast straight to 32 bits would give 0.
  return bytes > kMaxFreeBytes ? kMaxFreeBytes : static_cast<std::uint32_t>(bytes);
}

std::string command_processor() {
  for (const char* name : {"COMSPEC", "SHELL"})
    if (const char* value = std::getenv(name); value && *value) return value;
  return "/bin/sh";
}

void publish_command_processor() {
  // Only a missing COMSPEC is filled in; one that is set but empty stays, and command_processor
  // passes over it.
  if (!std::getenv("COMSPEC")) ::setenv("COMSPEC", command_processor().c_str(), 1);
}

char* const* environment() { return environ; }

const char* get_environment(const char* name) { return std::getenv(name); }

bool set_environment(const char* name, const char* value) { return ::setenv(name, value, 1) == 0; }

void set_console_handover(void (*suspend)(), void (*resume)()) {
  // The two functions change together: if either is null, both defaults come back, so a suspend is
  // not paired with a foreign resume.
  handover = suspend && resume ? Handover{suspend, resume} : Handover{};
}

int run_program(const std::string& program, char* const* env) {
  if (program.empty()) return -1;
  std::vector<std::string> vars;
  std::string prompt;
  for (char* const* e = env; e && *e; ++e) {
    std::string_view var = *e;
    // The caller's PS1 is dropped even when there is no PROMPT. With PROMPT=abc the child gets
    // both PROMPT=abc and PS1=abc.
    if (var.starts_with("PS1=")) continue;
    if (var.starts_with("PROMPT=")) prompt = var.substr(7);
    vars.emplace_back(var);
  }
  if (!prompt.empty()) vars.push_back("PS1=" + prompt);
  std::vector<std::string> args = {program};
  ShellStartup startup;
  if (!prompt.empty()) startup.prepare(prompt, args, vars);
  // envp and argv point into the strings of vars and args, so both vectors must be complete by
  // here; adding to one later could move its strings and leave the pointers dangling.
  std::vector<char*> envp;
  for (std::string& v : vars) envp.push_back(v.data());
  envp.push_back(nullptr);
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  argv.push_back(nullptr);

  // Like system(): the keyboard's interrupt signals are the child's.
  struct sigaction ignore {
  }, old_int{}, old_quit{};
  // The signals are ignored before the terminal is handed over and put back only after it is taken
  // again, so an interrupt during either step does not end this program.
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGINT, &ignore, &old_int);
  ::sigaction(SIGQUIT, &ignore, &old_quit);
  handover.suspend();
  // `startup` is passed by address and must stay alive until the child has ended.
  const int status = run_foreground(ChildSetup{argv.data(), envp.data()}, ShellStartup::remove_files, &startup);
  handover.resume();
  ::sigaction(SIGINT, &old_int, nullptr);
  ::sigaction(SIGQUIT, &old_quit, nullptr);
  return status;
}

bool break_checking() { return device_state.break_checking; }

void set_break_checking(bool on) { device_state.break_checking = on; }

bool ioctl_get_info(int handle, std::uint16_t& info) {
  if (!is_console_handle(handle)) return false;
  info = device_state.console_info;
  return true;
}

bool ioctl_set_info(int handle, std::uint16_t info) {
  if (!is_console_handle(handle)) return false;
  // Only the raw bit is taken from the caller: from 0x80D3, setting 0x0020 gives 0x80F3, and
  // setting 0 then gives 0x80D3 again.
  device_state.console_info = static_cast<std::uint16_t>((device_state.console_info & ~kRawBit) | (info & kRawBit));
  return true;
}

}  // namespace vlr::platform
