/*
 * Turns the command line into Options by way of a table whose rows pair an option's names with the
 * function that stores it. parse_options walks the arguments in order; one that looks like an
 * option is split, looked up and applied, which may use up the argument after it, and the rest
 * become sources. The first error stops the walk with a message. Combinations are checked only
 * once everything has been read, so the order of options and sources does not matter.
 */
#include "vlrindex/options.h"

#include <string_view>

#include "vlrindex/archives.h"

namespace vlr::index {
namespace {

// One option of the command line: its names and what it does to Options.
// An option with a value gets it from "--name=VALUE", "-xVALUE" or the
// next argument; a flag takes none.
struct OptionSpec {
  const char* long_name;
  char short_name;  // 0: none
  bool takes_value;
  void (*apply)(Options& o, std::string value);
};

// A repeated option overwrites its earlier value, so "-l A -l B" leaves B; only --exclude collects
// them.
const OptionSpec kOptions[] = {
    {"config", 'c', true, [](Options& o, std::string v) { o.config = std::move(v); }},
    {"catalog", 'd', true, [](Options& o, std::string v) { o.catalog = std::move(v); }},
    {"label", 'l', true, [](Options& o, std::string v) { o.label = std::move(v); }},
    {"comment", 'm', true, [](Options& o, std::string v) { o.disk_comment = std::move(v); }},
    {"category", 't', true, [](Options& o, std::string v) { o.category = std::move(v); }},
    {"refresh", 'r', false, [](Options& o, std::string) { o.refresh = true; }},
    {"batch", 'b', false, [](Options& o, std::string) { o.batch = true; }},
    {"no-long-names", 0, false, [](Options& o, std::string) { o.long_names = false; }},
    {"archives", 0, true, [](Options& o, std::string v) { o.archives = std::move(v); }},
    {"exclude", 0, true, [](Options& o, std::string v) { o.exclude.push_back(std::move(v)); }},
    {"keep-limits", 0, false, [](Options& o, std::string) { o.keep_limits = true; }},
    {"help", 'h', false, [](Options& o, std::string) { o.help = true; }},
    {"version", 0, false, [](Options& o, std::string) { o.version = true; }},
};

// An argument that starts with "-": the option's name and the value
// written into the same argument, if any.
struct Spelled {
  bool is_long = false;
  std::string_view name;
  // Unset differs from empty: "--label=" carries an empty value and does not take the next
  // argument.
  std::optional<std::string> inline_value;
};

// "-dX.DIR" gives d and "X.DIR"; "-d=" gives d and "=", since a short option keeps the sign as
// part of its value. Short flags cannot be joined: "-rb" is r with the value "b", which
// apply_option refuses.
Spelled spelled(std::string_view arg) {
  Spelled s;
  s.is_long = arg.starts_with("--");
  if (!s.is_long) {
    s.name = arg.substr(1, 1);
    if (arg.size() > 2) s.inline_value = std::string(arg.substr(2));
    return s;
  }
  s.name = arg.substr(2);
  // Only the first "=" splits, so a value may contain more of them.
  if (const std::size_t eq = s.name.find('='); eq != std::string_view::npos) {
    s.inline_value = std::string(s.name.substr(eq + 1));
    s.name = s.name.substr(0, eq);
  }
  return s;
}

const OptionSpec* find_option(const Spelled& s) {
  for (const OptionSpec& o : kOptions) {
    if (s.is_long ? s.name == o.long_name : (o.short_name != 0 && s.name[0] == o.short_name)) return &o;
  }
  return nullptr;
}

// Applies the option argv[i] names, taking its value from the next
// argument when it needs one (i then moves on).
bool apply_option(int argc, const char* const* argv, int& i, Options& out, std::string& error) {
  // Spelled::name is a view into this string, which must outlive it.
  const std::string arg = argv[i];
  const Spelled s = spelled(arg);
  const OptionSpec* option = find_option(s);
  if (!option) {
    error = "unknown option " + arg;
    return false;
  }
  if (!option->takes_value) {
    if (s.inline_value) {
      error = "option " + arg + " takes no value";
      return false;
    }
    option->apply(out, {});
    return true;
  }
  if (s.inline_value) {
    option->apply(out, *s.inline_value);
  } else if (i + 1 < argc) {
    // The next argument is taken whatever it looks like: "-l -r" sets the label to "-r".
    option->apply(out, argv[++i]);
  } else {
    error = "option " + arg + " needs a value";
    return false;
  }
  return true;
}

bool usable(const Options& o, std::string& error) {
  if (o.help || o.version) return true;
  if (o.sources.empty()) {
    error = "no SOURCE given";
    return false;
  }
  if (!o.label.empty() && o.sources.size() > 1) {
    error = "--label names the volume of one SOURCE only";
    return false;
  }
  ArchiveKinds kinds;
  // Parsed here only to reject a bad list early; the kinds are discarded and Options keeps the
  // text.
  if (o.archives && !parse_archive_kinds(*o.archives, kinds, error)) return false;
  return true;
}

}  // namespace

bool parse_options(int argc, const char* const* argv, Options& out, std::string& error) {
  out = {};
  bool only_sources = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // A lone "-" is too short to be an option and counts as a SOURCE, as does everything after
    // "--".
    if (only_sources || arg.size() < 2 || arg[0] != '-')
      out.sources.emplace_back(arg);
    else if (arg == "--")
      only_sources = true;
    else if (!apply_option(argc, argv, i, out, error))
      return false;
  }
  return usable(out, error);
}

}  // namespace vlr::index
