// The file report procedure: multi-column listings (kind 0), files not
// backed up (kind 1) and, through the same procedure, disk covers (kind 2).
// It asks the column count, the destination, the files and their order,
// lays the entries out column after column in a page buffer and prints
// each page line by line across its columns.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "console/screen.h"
#include "listmakr/page_buffer.h"
#include "listmakr/printer_def.h"
#include "query/compare.h"
#include "query/criteria.h"
#include "query/sort_keys.h"

namespace vlr {
struct FileRecord;
}

namespace vlr::listmakr {

enum ReportKind : std::uint16_t { kReportListing = 0, kReportNotBackedUp = 1, kReportCovers = 2 };

constexpr int kMaxColumns = 99;  // two digits

// Kept from one report to the next.
struct ReportSettings {
  std::uint16_t columns = 2;
};
extern ReportSettings report_settings;

void reset_report_settings();

// One report while it runs.
struct ReportRun {
  std::uint16_t kind = kReportListing;
  Dest to = kToScreen;
  int columns = 1;
  int column_width = 0;
  int total_width = 0;
  bool volume_column = false;
  int group_blank_lines = 0;
  int base_width = 0;
  // The column heading of the listings, laid out once for every page.
  char heading[128] = {};
  const PrinterString* start_string = nullptr;
  std::uint16_t disk_under_test = 0;  // kind 1
  std::uint32_t next_other_disk = 0;  // kind 1: a position at or after which to look for other disks
  // The keys the grouping test answers for: the first key of the listing
  // (none for kind 1), the first two of the covers.
  query::SortKeyList group_keys;
  std::optional<query::GroupTest> groups;  // their test, once the files are chosen

  PageBuffer buffer;
  // A listing page's lines for the printer or disk file, gathered to go
  // out in one write.
  std::string page_text;
  bool page_open = false;  // a page has been started and not yet printed
  bool last_page = false;  // the page being printed is the report's last
  int lines_used = 0;      // in the column being filled
  std::uint16_t heading_lines = 0;
  std::uint16_t page = 1;
  std::uint32_t position = 0;  // selection position of the entry that opens the page
  long previous = -1;          // the previous entry's file number
  bool stop = false;
};

// What differs between the kinds of report.
struct ReportKindSpec {
  const char* name;  // shown in the column question
  // Page geometry of the kind after the destination is open (none: paper).
  void (*geometry)(ReportRun& run);
  // The files and their order; false when abandoned.
  bool (*choose_files)(ReportRun& run);
  // Whether the entry at selection position k is left out.
  bool (*skip)(ReportRun& run, std::uint32_t k);
  // Page start and headings; prints the body lines of a page.
  void (*start_page)(ReportRun& run);
  void (*print_page)(ReportRun& run);
  // A new group starts at `file`: true when the kind handled it (covers
  // finish a cover at a new disk), false to add the group's blank lines.
  bool (*new_group)(ReportRun& run, std::uint16_t file);
};

// The report procedure (the main menu passes the kind).
void file_report(std::uint16_t kind);

// The units of the procedure, for the kinds' own parts.
void start_listing_page(ReportRun& run);
void print_listing_page(ReportRun& run);
// Writes one body line of a page: its text is the columns joined, trailing
// blanks removed (`length` bytes); a line with text is followed by a line
// feed (text[length]), so that it can go out with its end in one write.
using PageLineWriter = void (*)(ReportRun& run, const char* text, int length);
// Prints the body lines of the page through `write_line`, with the
// write-error test, the keyboard poll and "Abort printing (Y/N)? " after
// each; true when every line was printed. With `drop_trailing_empty` the
// empty lines at the page's end are not written.
bool print_page_lines(ReportRun& run, PageLineWriter write_line, bool drop_trailing_empty = false);
// A nameless ".ID" entry (of a disk or a subdirectory).
using query::is_id_entry;
// The column heading of the output fields in force, for one column.
void column_heading(char* out, std::size_t size, bool volume_column);

}  // namespace vlr::listmakr
