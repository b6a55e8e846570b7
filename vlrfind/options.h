// VLRFIND's command line:
//   vlrfind [OPTIONS] [PATTERN...]
// Options and patterns may come in any order; "--" ends the options. The
// values are checked here (sizes, dates, formats); patterns and sort keys
// are taken apart by the query engine when the search is planned.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vlr::find {

enum class Format { lines, csv, tsv, json, jsonl, plain, nul };
enum class ColorMode { automatic, always, never };

// --size: +N more than N bytes, -N less than N, N exactly N.
struct SizeTest {
  enum Relation { more, less, exactly } relation = exactly;
  std::uint64_t bytes = 0;
};

// A moment as the catalog keeps it: date word and time word (date_time_key).
using Moment = std::uint32_t;

struct Options {
  std::vector<std::string> catalogs;  // -d, in the order given
  std::vector<std::string> patterns;
  bool long_names = false;  // -L: patterns also against the comment
  std::optional<std::string> disk;
  std::optional<std::string> dir;
  std::vector<std::string> extensions;  // --ext, upper case
  std::vector<SizeTest> sizes;  // --size, each of which must hold
  std::optional<Moment> newer;  // at or after
  std::optional<Moment> older;  // before
  std::optional<std::string> comment;
  std::optional<std::string> category;
  bool with_comment = false;
  bool without_comment = false;
  bool members = false;     // archive members only
  bool no_members = false;  // archive members left out
  bool id_entries = false;  // ".ID" entries only
  bool not_backed_up = false;
  bool duplicates = false;
  std::optional<std::string> sort;  // the key list as typed
  Format format = Format::lines;
  bool count = false;
  bool du = false;
  ColorMode color = ColorMode::automatic;
  bool help = false;
  bool version = false;
};

// False with a message naming the option for a command line that cannot
// be used.
bool parse_options(int argc, const char* const* argv, Options& out, std::string& error);

// The value parsers, each false for a text it cannot take.
// Sizes: digits with an optional k, M or G (1024, 1024^2, 1024^3), with
// + or - in front for "more than" and "less than".
bool parse_size(std::string_view text, SizeTest& out);
// "YYYY-MM-DD" or "YYYY-MM-DD HH:MM" (a "T" also separates): a real day
// between 1980 and 2107, as a file date can hold.
bool parse_moment(std::string_view text, Moment& out);
// "lines" (the default), "csv", "tsv", "json", "jsonl", "plain".
bool parse_format(std::string_view text, Format& out);
bool parse_color(std::string_view text, ColorMode& out);

}  // namespace vlr::find
