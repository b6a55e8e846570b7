/*
 * Turns the command line into an Options value, or into one message about the first thing wrong.
 * parse_options walks the arguments and hands each to long_argument or short_cluster, which look
 * up a row of kOptions; `apply` then runs the row's function on the value. Those functions use the
 * public parse_ functions for sizes, moments, formats and colours. Pairs that exclude each other
 * are checked last, once all arguments are known. After a failure the Options may be partly
 * filled.
 */
#include "vlrfind/options.h"

#include <charconv>
#include <limits>

#include "base/dosdate.h"
#include "platform/ascii.h"

namespace vlr::find {
namespace {

std::string upper(std::string_view text) {
  std::string out(text);
  // The cast to an unsigned byte keeps characters from 128 up from turning negative where char is
  // signed.
  for (char& c : out) c = static_cast<char>(platform::upper_ascii(static_cast<std::uint8_t>(c)));
  return out;
}

// A whole decimal number of `text`; false for anything else or an overflow.
template <typename T>
bool whole_number(std::string_view text, T& out) {
  if (text.empty()) return false;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  // Both tests are needed: from_chars stops quietly at the first other character, so "12x"
  // converts to 12 but does not end at the end of the text.
  return ec == std::errc() && end == text.data() + text.size();
}

using Apply = bool (*)(Options&, std::string_view value);

// One option of the table. A row whose `apply` can return false needs a `value_form`, because the
// error message is built from it; the flag rows can leave it null since their functions always
// succeed.
struct OptionRow {
  const char* long_name;
  char short_name;  // 0: none
  bool takes_value;
  Apply apply;  // false: the value is not usable
  const char* value_form;  // named in the message about a bad value
};

// The field is a template argument, so each use in the table becomes a plain function that fits
// `Apply`.
template <bool Options::*field>
bool set_flag(Options& o, std::string_view) {
  o.*field = true;
  return true;
}

template <std::optional<std::string> Options::*field>
bool set_text(Options& o, std::string_view v) {
  // A repeated option replaces the earlier value. An empty value still counts as given, as the
  // optional then holds "".
  o.*field = std::string(v);
  return true;
}

bool add_catalog(Options& o, std::string_view v) {
  if (v.empty()) return false;
  o.catalogs.emplace_back(v);
  return true;
}

// Takes "zip,.arc" as ZIP and ARC: one leading dot is dropped and the rest upper-cased. An empty
// piece, as after the comma in "zip,", refuses the whole value.
bool add_extensions(Options& o, std::string_view v) {
  while (true) {
    const std::size_t comma = v.find(',');
    std::string_view ext = v.substr(0, comma);
    if (!ext.empty() && ext[0] == '.') ext.remove_prefix(1);
    if (ext.empty() || ext.size() > 3) return false;
    o.extensions.push_back(upper(ext));
    if (comma == std::string_view::npos) return true;
    v.remove_prefix(comma + 1);
  }
}

bool set_size(Options& o, std::string_view v) {
  SizeTest t;
  if (!parse_size(v, t)) return false;
  // Each --size adds a test, so a range is written as two: --size +10k --size -1M.
  o.sizes.push_back(t);
  return true;
}

template <std::optional<Moment> Options::*field>
bool set_moment(Options& o, std::string_view v) {
  // Parsed into a local first, so that a refused value leaves the field unset.
  Moment m = 0;
  if (!parse_moment(v, m)) return false;
  o.*field = m;
  return true;
}

bool set_format(Options& o, std::string_view v) { return parse_format(v, o.format); }
bool set_color(Options& o, std::string_view v) { return parse_color(v, o.color); }
// Shares `format` with --format, so the later of the two on the command line wins.
bool set_nul(Options& o, std::string_view) {
  o.format = Format::nul;
  return true;
}

const OptionRow kOptions[] = {
    {"catalog", 'd', true, add_catalog, "FILE or DIRECTORY"},
    {"long", 'L', false, set_flag<&Options::long_names>, nullptr},
    {"disk", 0, true, set_text<&Options::disk>, "PATTERN"},
    {"dir", 0, true, set_text<&Options::dir>, "PATTERN"},
    {"ext", 0, true, add_extensions, "a comma list of extensions of up to 3 characters"},
    {"size", 0, true, set_size, "+N, -N or N bytes, with k, M or G"},
    {"newer", 0, true, set_moment<&Options::newer>, "YYYY-MM-DD[ HH:MM], 1980 to 2107"},
    {"older", 0, true, set_moment<&Options::older>, "YYYY-MM-DD[ HH:MM], 1980 to 2107"},
    {"comment", 0, true, set_text<&Options::comment>, "TEXT"},
    {"category", 0, true, set_text<&Options::category>, "TEXT"},
    {"with-comment", 0, false, set_flag<&Options::with_comment>, nullptr},
    {"without-comment", 0, false, set_flag<&Options::without_comment>, nullptr},
    {"members", 0, false, set_flag<&Options::members>, nullptr},
    {"no-members", 0, false, set_flag<&Options::no_members>, nullptr},
    {"id", 0, false, set_flag<&Options::id_entries>, nullptr},
    {"not-backed-up", 0, false, set_flag<&Options::not_backed_up>, nullptr},
    {"duplicates", 0, false, set_flag<&Options::duplicates>, nullptr},
    {"sort", 's', true, set_text<&Options::sort>, "KEYS"},
    {"format", 0, true, set_format, "lines, csv, tsv, json, jsonl or plain"},
    {nullptr, '0', false, set_nul, nullptr},
    {"count", 0, false, set_flag<&Options::count>, nullptr},
    {"du", 0, false, set_flag<&Options::du>, nullptr},
    {"color", 0, true, set_color, "auto, always or never"},
    {"help", 'h', false, set_flag<&Options::help>, nullptr},
    {"version", 0, false, set_flag<&Options::version>, nullptr},
};

const OptionRow* long_option(std::string_view name) {
  for (const OptionRow& row : kOptions)
    if (row.long_name && name == row.long_name) return &row;
  return nullptr;
}

// Rows without a letter hold 0. No argument character can match them, since a NUL ends the
// argument.
const OptionRow* short_option(char name) {
  for (const OptionRow& row : kOptions)
    if (row.short_name == name) return &row;
  return nullptr;
}

std::string spelled(const OptionRow& row) {
  return row.long_name ? std::string("--") + row.long_name : std::string("-") + row.short_name;
}

bool apply(const OptionRow& row, std::string_view value, Options& out, std::string& error) {
  if (row.apply(out, value)) return true;
  error = spelled(row) + ": bad value '" + std::string(value) + "' (" + row.value_form + ")";
  return false;
}

// Everything after the first option letter of a cluster such as "-Ls"
// "size" or "-ssize": further flag letters, and a value letter's value.
bool short_cluster(std::string_view arg, int& i, int argc, const char* const* argv, Options& out,
                   std::string& error) {
  // Starts past the dash. In "-Ls size", L is applied as a flag, then s finds no text behind it
  // and takes the next argument; in "-ssize" the rest of the cluster is the value. Because of
  // this, a letter that takes a value ends the cluster.
  for (std::size_t k = 1; k < arg.size(); ++k) {
    const OptionRow* row = short_option(arg[k]);
    if (!row) {
      error = "unknown option -" + std::string(1, arg[k]);
      return false;
    }
    if (!row->takes_value) {
      if (!apply(*row, {}, out, error)) return false;
      continue;
    }
    // The rest is taken as it stands: "-d=x" gives the value "=x", unlike the long form.
    if (k + 1 < arg.size()) return apply(*row, arg.substr(k + 1), out, error);
    if (i + 1 >= argc) {
      error = "option -" + std::string(1, arg[k]) + " needs a value";
      return false;
    }
    // `i` belongs to the loop in parse_options; advancing it here keeps the value from being read
    // again as a pattern or an option.
    return apply(*row, argv[++i], out, error);
  }
  return true;
}

bool long_argument(std::string_view arg, int& i, int argc, const char* const* argv, Options& out,
                   std::string& error) {
  std::string_view name = arg.substr(2);
  // An optional, to tell "--comment=" with an empty value from "--comment" with none, which takes
  // the next argument.
  std::optional<std::string_view> inline_value;
  // Only the first = splits, so "--comment=a=b" has the value "a=b".
  if (const std::size_t eq = name.find('='); eq != std::string_view::npos) {
    inline_value = name.substr(eq + 1);
    name = name.substr(0, eq);
  }
  const OptionRow* row = long_option(name);
  if (!row) {
    error = "unknown option --" + std::string(name);
    return false;
  }
  if (!row->takes_value) {
    if (inline_value) {
      error = "option --" + std::string(name) + " takes no value";
      return false;
    }
    return apply(*row, {}, out, error);
  }
  // Handled before the --color case below. That case never looks at the next argument, so in
  // "--color *.ZIP" the pattern stays a pattern.
  if (inline_value) return apply(*row, *inline_value, out, error);
  // --color alone, as in other tools, means always.
  if (row->apply == set_color) return apply(*row, "always", out, error);
  if (i + 1 >= argc) {
    error = "option --" + std::string(name) + " needs a value";
    return false;
  }
  // The next argument is taken even when it starts with a dash, which "--size -10k" and "--sort
  // -size" rely on.
  return apply(*row, argv[++i], out, error);
}

bool exclusive(const Options& o, std::string& error) {
  struct Pair {
    bool Options::*a;
    bool Options::*b;
    const char* text;
  };
  const Pair pairs[] = {
      {&Options::with_comment, &Options::without_comment, "--with-comment and --without-comment"},
      {&Options::count, &Options::du, "--count and --du"},
      {&Options::duplicates, &Options::not_backed_up, "--duplicates and --not-backed-up"},
      {&Options::duplicates, &Options::du, "--duplicates and --du"},
      {&Options::members, &Options::no_members, "--members and --no-members"},
  };
  // The pairs are tried in table order, and only the first conflict is reported.
  for (const Pair& p : pairs)
    if (o.*(p.a) && o.*(p.b)) {
      error = std::string(p.text) + " exclude each other";
      return false;
    }
  return true;
}

// `month` must be 1 to 12, as it indexes the table; parse_moment tests the month earlier in the
// same condition. Within the accepted years, 2000 is a leap year and 2100 is not.
int days_in_month(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

// The fixed-width number at text[at, at + width).
bool field(std::string_view text, std::size_t at, std::size_t width, int& out) {
  if (at + width > text.size()) return false;
  const std::string_view digits = text.substr(at, width);
  // Digits are checked one by one because from_chars accepts a minus for an int: "-5" would
  // otherwise pass as a two-character month.
  for (char c : digits)
    if (c < '0' || c > '9') return false;
  return whole_number(digits, out);
}

}  // namespace

// "+10k" becomes the relation `more` with 10 * 1024 = 10240 bytes. Only k may be in either case;
// "10m" keeps its letter and fails as a number.
bool parse_size(std::string_view text, SizeTest& out) {
  out = {};
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    out.relation = text[0] == '+' ? SizeTest::more : SizeTest::less;
    text.remove_prefix(1);
  }
  std::uint64_t unit = 1;
  if (!text.empty()) {
    switch (text.back()) {
      case 'k': case 'K': unit = 1024; break;
      case 'M': unit = 1024 * 1024; break;
      case 'G': unit = 1024 * 1024 * 1024; break;
      default: break;
    }
    if (unit != 1) text.remove_suffix(1);
  }
  std::uint64_t n = 0;
  // The text is empty here for "", "+" or a bare "k", and none of them is a size.
  if (text.empty() || text[0] == '+' || text[0] == '-' || !whole_number(text, n)) return false;
  // Tested by division, before the product can overflow. For G the limit is 17179869183; one more
  // would need 2 to the power 64 bytes.
  if (n > std::numeric_limits<std::uint64_t>::max() / unit) return false;
  out.bytes = n * unit;
  return true;
}

bool parse_moment(std::string_view text, Moment& out) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0;
  // Only a date (10 characters) or a date with minutes (16) goes on, which also keeps the fixed
  // positions read below inside the text.
  if (text.size() != 10 && text.size() != 16) return false;
  if (!field(text, 0, 4, year) || text[4] != '-' || !field(text, 5, 2, month) || text[7] != '-' ||
      !field(text, 8, 2, day))
    return false;
  if (text.size() == 16 && ((text[10] != ' ' && text[10] != 'T') || !field(text, 11, 2, hour) || text[13] != ':' ||
                            !field(text, 14, 2, minute)))
    return false;
  // The DOS date word counts years from 1980 in seven bits, 0 to 127, hence 2107 as the last.
  if (year < 1980 || year > 2107 || month < 1 || month > 12 || day < 1 || day > days_in_month(year, month) ||
      hour > 23 || minute > 59)
    return false;
  // Without a time, hour and minute are still 0, so a bare date stands for its midnight.
  out = date_time_key(dos_date(year - 1980, month, day), dos_time(hour, minute, 0));
  return true;
}

bool parse_format(std::string_view text, Format& out) {
  struct Name {
    const char* text;
    Format format;
  };
  // There is no name for the NUL format; it can be chosen only with -0.
  static constexpr Name kNames[] = {{"csv", Format::csv},     {"tsv", Format::tsv},      {"json", Format::json},
                                    {"jsonl", Format::jsonl}, {"plain", Format::plain}, {"lines", Format::lines}};
  for (const Name& n : kNames)
    if (text == n.text) {
      out = n.format;
      return true;
    }
  return false;
}

bool parse_color(std::string_view text, ColorMode& out) {
  if (text == "auto") out = ColorMode::automatic;
  else if (text == "always") out = ColorMode::always;
  else if (text == "never") out = ColorMode::never;
  else return false;
  return true;
}

bool parse_options(int argc, const char* const* argv, Options& out, std::string& error) {
  out = {};
  bool only_patterns = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // A lone "-" is too short to be an option and becomes a pattern, as does everything after
    // "--", dashes included.
    if (only_patterns || arg.size() < 2 || arg[0] != '-') {
      out.patterns.emplace_back(arg);
    } else if (arg == "--") {
      only_patterns = true;
    } else if (arg.starts_with("--")) {
      if (!long_argument(arg, i, argc, argv, out, error)) return false;
    } else if (!short_cluster(arg, i, argc, argv, out, error)) {
      return false;
    }
  }
  return exclusive(out, error);
}

}  // namespace vlr::find
