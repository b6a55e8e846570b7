/*
 * Collects the lines to be said later in the machine's own list and hands them over as one
 * newline-ended block, emptying the list as it does so. Lines about saved files are built from
 * host paths, shortened against the working directory, and pass the same duplicate check as other
 * lines.
 */
#include "platform/notices.h"

#include <unistd.h>

#include <climits>
#include <utility>
#include <vector>

#include "platform/machine.h"

namespace vlr::platform {
namespace {

std::vector<std::string>& queue() {
  // Program state: a fresh machine (boot_virtual) starts without notices.
  return machine().notices;
}

}  // namespace

void queue_notice(std::string line) {
  for (const std::string& queued : queue())
    if (queued == line) return;
  queue().push_back(std::move(line));
}

std::string take_notices() {
  std::string out;
  for (const std::string& line : queue()) out += line + "\n";
  queue().clear();
  return out;
}

std::string shown_name(std::string_view dos_name) {
  const std::optional<std::string> path = machine().dos.host_path(dos_name);
  if (!path) return std::string(dos_name);
  char cwd[PATH_MAX];
  if (::getcwd(cwd, sizeof cwd) == nullptr) return *path;
  // The slash at the end makes the prefix stop at a whole component: in /home/a, the path
  // /home/a/x is shown as x but /home/ab/x stays whole. In the root directory cwd is already "/",
  // so no second slash is added.
  const std::string here = std::string(cwd) + (cwd[1] != '\0' ? "/" : "");
  return path->compare(0, here.size(), here) == 0 ? path->substr(here.size()) : *path;
}

void queue_saved_notice(std::initializer_list<std::string_view> dos_names, std::string_view backup) {
  std::string line;
  for (std::string_view name : dos_names) line += (line.empty() ? "" : " and ") + shown_name(name);
  line += " saved";
  if (!backup.empty()) line += ", the old file kept as " + shown_name(backup);
  queue_notice(std::move(line));
}

}  // namespace vlr::platform
