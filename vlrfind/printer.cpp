/*
 * Renders search results as text appended to a string that the caller owns and may empty between
 * calls. Construction writes what precedes the records, then files, group or disks is called to
 * match the Kind, and finish comes last. The running counts of records and groups outlive each
 * call, so separators stay right across batches. Catalog text is converted from code page 437 to
 * UTF-8 before it is measured or escaped.
 */
#include "vlrfind/printer.h"

#include <algorithm>
#include <cstdio>

#include "platform/host_text.h"

namespace vlr::find {
namespace {

// Terminal escape sequences: bold blue, cyan, and the reset that ends either.
constexpr const char* kDiskColour = "\x1b[1;34m";
constexpr const char* kDirColour = "\x1b[36m";
constexpr const char* kNoColour = "\x1b[0m";

// The order here is a contract: file_values and kFileNumeric follow it position by position, and a
// table's header and rows match only through it.
const std::vector<std::string> kFileFields = {"catalog", "disk",     "directory", "name",    "archive",
                                              "location", "size",    "date",      "comment", "category"};
// These come before kFileFields in the table header; the JSON branch of group() spells the same
// two names itself.
const std::vector<std::string> kGroupFields = {"group", "copies"};
const std::vector<std::string> kDiskFields = {"catalog", "disk", "files", "bytes", "largest", "largest_size"};

std::string utf8(const std::string& cp437) { return platform::cp437_to_utf8(cp437); }

// Characters a terminal shows: UTF-8 sequences count once.
std::size_t shown_width(const std::string& text) {
  // Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx). "é" is C3 A9, two bytes,
  // and counts as 1.
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string padded(const std::string& text, std::size_t width) {
  const std::size_t shown = shown_width(text);
  return shown >= width ? text : text + std::string(width - shown, ' ');
}

// Measures bytes, which is enough for the decimal numbers it is given.
std::string right_aligned(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

// Quotes only where a comma, quote or line break requires it, doubling inner quotes: 5" disk
// becomes "5"" disk".
std::string csv_field(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

// Tabs and line breaks become spaces because this format has no quoting: a tab left in would start
// another field. The original character is lost.
std::string tsv_field(std::string text) {
  std::replace_if(text.begin(), text.end(), [](char c) { return c == '\t' || c == '\n' || c == '\r'; }, ' ');
  return text;
}

std::string json_string(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    // Where char is signed, UTF-8 bytes from 0x80 up would be negative and pass the test for
    // control characters. As unsigned they are copied unchanged.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

bool is_table(Format f) { return f == Format::csv || f == Format::tsv; }

// The fields of a file as text (UTF-8) and which of them are numbers.
std::vector<std::string> file_values(const Found& f, const Style& style) {
  return {style.catalogs.at(f.catalog), utf8(f.disk),      utf8(f.dir),     utf8(f.name),    utf8(f.archive),
          utf8(location_of(f).whole()), std::to_string(f.size), date_seconds(f), utf8(f.comment), utf8(f.category)};
}
const std::vector<bool> kFileNumeric = {false, false, false, false, false, false, true, false, false, false};

// The three lists run in parallel and must be equally long. Numeric values are written bare, so
// they must never be empty. Other empty values become null, except catalog and disk, which stay
// strings.
std::string json_object(const std::vector<std::string>& names, const std::vector<std::string>& values,
                        const std::vector<bool>& numeric) {
  std::string out = "{";
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i) out += ",";
    out += json_string(names[i]) + ":";
    if (numeric[i])
      out += values[i];
    else if (values[i].empty() && names[i] != "catalog" && names[i] != "disk")
      out += "null";
    else
      out += json_string(values[i]);
  }
  return out + "}";
}

}  // namespace

// `out` is kept by reference and must outlive the printer. The header or opening bracket is
// appended at once, so a search that finds nothing still yields a header row or an empty array.
Printer::Printer(Style style, Kind kind, std::string& out) : style_(std::move(style)), kind_(kind), out_(out) {
  begin();
}

void Printer::begin() {
  if (style_.format == Format::json) out_ += "[";
  if (!is_table(style_.format)) return;
  std::vector<std::string> names;
  if (kind_ == Kind::groups) names = kGroupFields;
  const std::vector<std::string>& rest = kind_ == Kind::disks ? kDiskFields : kFileFields;
  names.insert(names.end(), rest.begin(), rest.end());
  record(names);
}

void Printer::record(const std::vector<std::string>& fields) {
  const bool csv = style_.format == Format::csv;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i) out_ += csv ? "," : "\t";
    out_ += csv ? csv_field(fields[i]) : tsv_field(fields[i]);
  }
  out_ += csv ? "\r\n" : "\n";
}

std::string Printer::where(const Found& f) const {
  const Location l = location_of(f);
  std::string out = style_.name_catalogs ? style_.catalogs.at(f.catalog) + ":" : "";
  // Every coloured location carries the same four sequences, even around an empty part. They add
  // the same amount to each measured width, so the columns in aligned() still line up.
  if (style_.colour)
    out += kDiskColour + utf8(l.disk) + kNoColour + kDirColour + utf8(l.dir) + kNoColour + utf8(l.file);
  else
    out += utf8(l.whole());
  return out;
}

// Works in two passes, because the column widths are known only after the whole batch has been
// measured.
void Printer::aligned(std::span<const Found> batch, const std::string& indent) {
  std::vector<std::string> places, sizes;
  places.reserve(batch.size());
  sizes.reserve(batch.size());
  std::size_t place_width = 0, size_width = 0;
  for (const Found& f : batch) {
    places.push_back(where(f));
    sizes.push_back(std::to_string(f.size));
    place_width = std::max(place_width, shown_width(places.back()));
    size_width = std::max(size_width, sizes.back().size());
  }
  std::string line;
  for (std::size_t i = 0; i < batch.size(); ++i) {
    const Found& f = batch[i];
    line.assign(indent);
    line += places[i];
    // Fills the place column, leaves a gap of two and right-aligns the size. With widths 20 and 6,
    // a place of 15 and the size 512 get 5 + 2 + 3 = 10 spaces. The widths are maxima, so the
    // unsigned differences cannot wrap.
    line.append(place_width - shown_width(places[i]) + 2 + size_width - sizes[i].size(), ' ');
    line += sizes[i];
    line += "  ";
    const std::size_t date_at = line.size();
    line += date_minutes(f);
    if (!f.comment.empty()) {
      // A shorter or empty date is filled up to 16 characters to keep the comments in one column.
      line.resize(date_at + 16, ' ');
      line += "  ";
      line += utf8(f.comment);
    }
    line.erase(line.find_last_not_of(' ') + 1);
    out_ += line;
    out_ += '\n';
  }
}

void Printer::files(std::span<const Found> batch) {
  for (const Found& f : batch) {
    switch (style_.format) {
      case Format::lines: break;
      case Format::plain: out_ += where(f) + "\n"; break;
      // Added as a single char; as a string literal the NUL would end the text and nothing would
      // be appended.
      case Format::nul: out_ += where(f) + '\0'; break;
      case Format::csv:
      case Format::tsv: record(file_values(f, style_)); break;
      case Format::json:
      case Format::jsonl:
        // records_ also counts earlier batches, so the first file of a second catalog gets its
        // comma.
        if (style_.format == Format::json && records_) out_ += ",";
        out_ += json_object(kFileFields, file_values(f, style_), kFileNumeric);
        if (style_.format == Format::jsonl) out_ += "\n";
        break;
    }
    ++records_;
  }
  // Left until after the loop because alignment needs the batch as a whole.
  if (style_.format == Format::lines) aligned(batch, "");
}

// Needs at least one copy, since the heading in the lines format takes its name from the first.
// With nul the groups run together without a mark between them.
void Printer::group(std::span<const Found> copies) {
  ++groups_;
  const std::string number = std::to_string(groups_), count = std::to_string(copies.size());
  switch (style_.format) {
    case Format::lines:
    case Format::plain:
      if (groups_ > 1) out_ += "\n";
      if (style_.format == Format::lines) {
        out_ += count + " copies of " + utf8(copies[0].name) + "\n";
        aligned(copies, "  ");
      } else {
        for (const Found& f : copies) out_ += where(f) + "\n";
      }
      break;
    case Format::nul:
      for (const Found& f : copies) out_ += where(f) + '\0';
      break;
    case Format::csv:
    case Format::tsv:
      for (const Found& f : copies) {
        std::vector<std::string> values = {number, count};
        const std::vector<std::string> rest = file_values(f, style_);
        values.insert(values.end(), rest.begin(), rest.end());
        record(values);
      }
      break;
    case Format::json:
    case Format::jsonl: {
      // The array's elements are groups here, so the comma depends on groups_ and not on records_.
      if (style_.format == Format::json && groups_ > 1) out_ += ",";
      out_ += "{\"group\":" + number + ",\"copies\":" + count + ",\"files\":[";
      for (std::size_t i = 0; i < copies.size(); ++i) {
        if (i) out_ += ",";
        out_ += json_object(kFileFields, file_values(copies[i], style_), kFileNumeric);
      }
      out_ += "]}";
      if (style_.format == Format::jsonl) out_ += "\n";
      break;
    }
  }
  records_ += copies.size();
}

void Printer::disks(std::span<const DiskUsage> usage) {
  const std::vector<bool> numeric = {false, false, true, true, false, true};
  std::vector<std::vector<std::string>> rows;
  for (const DiskUsage& d : usage)
    rows.push_back({style_.catalogs.at(d.largest.catalog), utf8(d.largest.disk), std::to_string(d.files),
                    std::to_string(d.bytes),
                    utf8(location_of(d.largest).whole()), std::to_string(d.largest.size)});
  // All three text formats share one layout here, so even nul ends its lines with a line feed.
  if (style_.format == Format::lines || style_.format == Format::plain || style_.format == Format::nul) {
    std::size_t widths[4] = {};
    std::vector<std::string> disks;
    for (const std::vector<std::string>& r : rows) {
      disks.push_back(style_.name_catalogs ? r[0] + ":" + r[1] : r[1]);
      widths[0] = std::max(widths[0], shown_width(disks.back()));
      widths[1] = std::max(widths[1], r[2].size());
      widths[2] = std::max(widths[2], r[3].size());
      widths[3] = std::max(widths[3], r[5].size());
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const std::vector<std::string>& r = rows[i];
      out_ += padded(disks[i], widths[0]) + "  " + right_aligned(r[2], widths[1]) + " files  " +
              right_aligned(r[3], widths[2]) + " bytes  largest " + r[4] + " (" + r[5] + " bytes)\n";
    }
    return;
  }
  for (const std::vector<std::string>& r : rows) {
    if (is_table(style_.format)) {
      record(r);
    } else {
      if (style_.format == Format::json && records_) out_ += ",";
      out_ += json_object(kDiskFields, r, numeric);
      if (style_.format == Format::jsonl) out_ += "\n";
    }
    ++records_;
  }
}

void Printer::finish() {
  if (style_.format == Format::json) out_ += "]\n";
}

std::string count_line(std::size_t count) { return std::to_string(count) + "\n"; }

}  // namespace vlr::find
