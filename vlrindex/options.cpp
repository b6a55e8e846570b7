#include "vlrindex/options.h"

#include <cstring>
#include <string_view>

namespace vlr::index {
namespace {

struct Valued {
  const char* long_name;
  char short_name;
  std::optional<std::string> Options::*optional_field;
  std::string Options::*field;
};

const Valued kValued[] = {
    {"config", 'c', &Options::config, nullptr},
    {"catalog", 'd', &Options::catalog, nullptr},
    {"label", 'l', nullptr, &Options::label},
    {"comment", 'm', &Options::disk_comment, nullptr},
    {"category", 't', &Options::category, nullptr},
};

struct Flag {
  const char* long_name;
  char short_name;
  bool Options::*field;
  bool value;
};

const Flag kFlags[] = {
    {"refresh", 'r', &Options::refresh, true},    {"batch", 'b', &Options::batch, true},
    {"no-long-names", 0, &Options::long_names, false}, {"help", 'h', &Options::help, true},
    {"version", 0, &Options::version, true},
};

void set(Options& o, const Valued& v, std::string value) {
  if (v.optional_field)
    o.*(v.optional_field) = std::move(value);
  else
    o.*(v.field) = std::move(value);
}

}  // namespace

bool parse_options(int argc, const char* const* argv, Options& out, std::string& error) {
  out = {};
  bool only_sources = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (only_sources || arg.size() < 2 || arg[0] != '-') {
      out.sources.emplace_back(arg);
      continue;
    }
    if (arg == "--") {
      only_sources = true;
      continue;
    }
    const bool is_long = arg.starts_with("--");
    std::string_view name = is_long ? arg.substr(2) : arg.substr(1, 1);
    std::optional<std::string> inline_value;
    if (is_long) {
      if (const std::size_t eq = name.find('='); eq != std::string_view::npos) {
        inline_value = std::string(name.substr(eq + 1));
        name = name.substr(0, eq);
      }
    } else if (arg.size() > 2) {
      inline_value = std::string(arg.substr(2));
    }
    bool known = false;
    for (const Valued& v : kValued) {
      if (is_long ? name != v.long_name : name[0] != v.short_name) continue;
      known = true;
      if (inline_value) {
        set(out, v, *inline_value);
      } else if (i + 1 < argc) {
        set(out, v, argv[++i]);
      } else {
        error = "option " + std::string(arg) + " needs a value";
        return false;
      }
    }
    for (const Flag& f : kFlags) {
      if (is_long ? name != f.long_name : (f.short_name == 0 || name[0] != f.short_name)) continue;
      if (inline_value) {
        error = "option " + std::string(arg) + " takes no value";
        return false;
      }
      known = true;
      out.*(f.field) = f.value;
    }
    if (!known) {
      error = "unknown option " + std::string(arg);
      return false;
    }
  }
  if (!out.help && !out.version && out.sources.empty()) {
    error = "no SOURCE given";
    return false;
  }
  return true;
}

}  // namespace vlr::index
