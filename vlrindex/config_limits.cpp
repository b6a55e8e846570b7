/*
 * Compares a catalog's record counts with the configured limits and, if some are too low, raises
 * just those in the settings and writes the configuration file. The user is asked first, and a
 * refusal leaves settings and file alone.
 */
#include "vlrindex/config_limits.h"

#include <vector>

#include "base/settings.h"
#include "config/configfile.h"
#include "platform/machine.h"
#include "vlrindex/shell.h"

namespace vlr::index {
namespace {

struct Limit {
  WordSetting word;
  const char* kind;
  std::size_t needed;
};

std::vector<Limit> exceeded(const CatalogFile& c) {
  const Limit all[] = {
      {kWordMaxFiles, "files", c.files.size()},
      {kWordMaxSubdirs, "subdirectories", c.subdirs.size()},
      {kWordMaxDisks, "disks", c.volumes.size()},
  };
  std::vector<Limit> out;
  for (const Limit& l : all)
    if (l.needed > settings.word(l.word)) out.push_back(l);
  return out;
}

// Makes text such as "1200 files, 40 disks" for the question and the messages.
std::string listed(const std::vector<Limit>& limits) {
  std::string out;
  for (const Limit& l : limits) out += (out.empty() ? "" : ", ") + std::to_string(l.needed) + " " + l.kind;
  return out;
}

bool write_configuration() {
  platform::StreamPtr out = platform::machine().dos.open_replacing(config_file.name, platform::OpenMode::write_binary);
  // A failed close counts as a failed write, since buffered output may reach the disk only then.
  return out && write_config(*out) && out->close();
}

}  // namespace

void fit_limits(const CatalogFile& catalog, bool config_exists, bool keep, const std::string& shown_config) {
  const std::vector<Limit> limits = exceeded(catalog);
  if (limits.empty()) return;
  const std::string needed = listed(limits);
  const std::string left =
      "LISTMAKR needs limits of " + needed + " to open the catalog; " + shown_config + " left as it is";
  // With keep set the question is skipped and only the warning is given.
  if (keep || !ask_yes_no((config_exists ? "Raise the limits in " + shown_config : "Write " + shown_config) + " to " +
                              needed + " so that LISTMAKR opens the catalog",
                          true)) {
    warn(left);
    return;
  }
  // Must come before the write, which is handed no limits of its own; the new values stay in
  // memory even if it fails.
  for (const Limit& l : limits) settings.word(l.word) = static_cast<std::uint16_t>(l.needed);
  if (!write_configuration()) {
    // Cuts the text at the semicolon, dropping the "left as it is" part.
    error("Unable to write " + shown_config + ": " + left.substr(0, left.find(';')));
    return;
  }
  say(config_exists ? "Raised the limits in " + shown_config + " to " + needed
                    : "Wrote " + shown_config + " with the default settings and limits of " + needed);
}

}  // namespace vlr::index
