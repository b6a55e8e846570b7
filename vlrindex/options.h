// VLRINDEX's command line:
//   vlrindex [options] SOURCE...
// SOURCE is a directory or a disk image file. The configuration and
// catalog files are found as in every program of the suite (VLRICNF,
// VLRIDIR, the current directory); --config and --catalog take the place
// of the other programs' first two parameters, with the same "*" and "="
// forms.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vlr::index {

struct Options {
  std::optional<std::string> config;   // as the first parameter of the other programs
  std::optional<std::string> catalog;  // as their second
  std::string label;
  std::optional<std::string> disk_comment;
  std::optional<std::string> category;
  bool refresh = false;
  bool batch = false;
  bool long_names = true;
  // --archives as given: the archive kinds listed in this run in place of
  // the configuration's ("all", "none" or a list, see parse_archive_kinds).
  std::optional<std::string> archives;
  std::vector<std::string> exclude;  // --exclude, as ScanOptions::exclude
  bool keep_limits = false;  // leave the configuration's size limits as they are
  bool help = false;
  bool version = false;
  std::vector<std::string> sources;
};

// False with a message for a command line that cannot be used.
bool parse_options(int argc, const char* const* argv, Options& out, std::string& error);

}  // namespace vlr::index
