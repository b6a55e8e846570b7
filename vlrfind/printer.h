// The output of a search: the files found, the groups of duplicates or the
// use of each disk, in the chosen format, as UTF-8 text.
//   lines  aligned like `ls -l`: location, size, date and time, comment
//   csv    RFC 4180 with a header row (CRLF line ends); tsv likewise with tabs
//   json   one array of objects with named fields; jsonl one object a line
//   plain  the location alone; nul the location ended by a NUL byte
// With more than one catalog each location starts with its catalog's host
// path and a colon (as grep names its files); csv, tsv and json always
// carry the catalog as a field.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "vlrfind/found.h"
#include "vlrfind/groups.h"
#include "vlrfind/options.h"

namespace vlr::find {

struct Style {
  Format format = Format::lines;
  bool colour = false;                // the disk and directory parts marked (lines, plain)
  std::vector<std::string> catalogs;  // host paths, by catalog index
  bool name_catalogs = false;         // more than one catalog searched
};

class Printer {
 public:
  enum class Kind { files, groups, disks };
  // Text is appended to `out`; the caller writes it out and clears it
  // whenever it likes.
  Printer(Style style, Kind kind, std::string& out);

  // A batch of files (the files of one catalog), aligned among themselves.
  void files(std::span<const Found> batch);
  // One group of duplicates; groups are numbered from 1 in the order given.
  void group(std::span<const Found> copies);
  void disks(std::span<const DiskUsage> usage);
  // What ends the output (the closing bracket of json).
  void finish();

 private:
  void begin();
  void record(const std::vector<std::string>& fields);
  std::string where(const Found& f) const;  // the location with catalog and colour
  void aligned(std::span<const Found> batch, const std::string& indent);

  Style style_;
  Kind kind_;
  std::string& out_;
  std::size_t groups_ = 0;
  std::size_t records_ = 0;
};

// The count of --count: a number and a line end.
std::string count_line(std::size_t count);

}  // namespace vlr::find
