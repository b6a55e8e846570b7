// The file-system calls of the safe writer (rename, link, unlink, fsync)
// seen by a test: each is counted and logged, and the call numbered
// `kill_at` kills the process with SIGKILL before it happens, as a kill -9
// at that moment would. The definitions replace the C library's for the
// whole test program: include this header from one source file of it.
#pragma once

#include <dlfcn.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

namespace vlr::testing {

struct HostCalls {
  bool logging = false;
  int count = 0;
  int kill_at = 0;                // 0: never
  std::vector<std::string> log;  // "rename NAME", "fsync", ... while logging
};
inline HostCalls host_calls;

// The last component of a path.
inline std::string last_component(const char* path) {
  const std::string p(path);
  const std::size_t slash = p.rfind('/');
  return slash == std::string::npos ? p : p.substr(slash + 1);
}

inline void host_call(const std::string& what) {
  if (host_calls.logging) host_calls.log.push_back(what);
  if (++host_calls.count == host_calls.kill_at) ::kill(::getpid(), SIGKILL);
}

template <class F>
F next_definition(const char* name) {
  return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

}  // namespace vlr::testing

extern "C" {
int rename(const char* from, const char* to) {
  vlr::testing::host_call("rename " + vlr::testing::last_component(to));
  return vlr::testing::next_definition<int (*)(const char*, const char*)>("rename")(from, to);
}
int link(const char* from, const char* to) {
  vlr::testing::host_call("link " + vlr::testing::last_component(to));
  return vlr::testing::next_definition<int (*)(const char*, const char*)>("link")(from, to);
}
int unlink(const char* path) {
  vlr::testing::host_call("unlink " + vlr::testing::last_component(path));
  return vlr::testing::next_definition<int (*)(const char*)>("unlink")(path);
}
int fsync(int fd) {
  vlr::testing::host_call("fsync");
  return vlr::testing::next_definition<int (*)(int)>("fsync")(fd);
}
}
