// Output destinations and page layout of the reports: the destination
// question and the output state it leaves, the page start on paper, the
// page header, the heading-lines accounting, export fields, file dates in
// report form and the common report end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "base/outcome.h"
#include "console/screen.h"
#include "listmakr/printer_def.h"
#include "platform/stream.h"

namespace vlr::listmakr {

enum Destination : char { kDestPrinter = 'P', kDestScreen = 'S', kDestDisk = 'D', kDestExport = 'E' };

struct OutputState {
  char destination = kDestScreen;
  bool headers = true;  // page headers, headings, page filling, start and end strings
  bool export_mode = false;
  char separator = ',';
  bool quote_all = false;
  std::uint16_t lines_per_page = 0;
  std::uint16_t left_margin = 0;
  std::int16_t line_width = 0;  // after the left margin
  platform::StreamPtr stream;   // the printer or disk file while a report runs
  std::string file_name;        // the disk file's name; empty for the printer
};

extern OutputState output;

void reset_output();

struct OutputOptions {
  bool quick = false;            // the screen, without asking
  bool screen_geometry = false;  // the screen's own rows and columns for its pages
  bool export_allowed = false;   // "E" is offered
};

// The destination a report has opened. While it lives the console's
// output goes to the printer or disk file; when it goes, an output that
// report_end has not ended is closed (a report abandoned before or during
// its lines) and standard output is current again.
class [[nodiscard]] OpenedOutput {
 public:
  explicit OpenedOutput(Outcome outcome) : outcome_(outcome) {}
  OpenedOutput(const OpenedOutput&) = delete;
  OpenedOutput& operator=(const OpenedOutput&) = delete;
  ~OpenedOutput();

  bool abandoned() const { return outcome_ == Outcome::abandoned; }

 private:
  Outcome outcome_;
};

// Asks for the destination and opens it; abandoned when the question was
// abandoned or refused (a page geometry without room for a line, a target
// that cannot be opened).
OpenedOutput open_output(OutputOptions options);

// The destination flag of the text routines: the screen for "S".
Dest output_dest();
bool on_paper();  // not the screen

// Before the header line of a page on paper: the printer pause or, for a
// page after the first, a form feed or `fill_lines` empty lines; then the
// top margin.
void page_start_on_paper(bool first_page, int fill_lines);

// The catalog's file name, the title and today's date, padded with blanks
// to `width`, then "page" and the number in 4 columns, after the left
// margin; a new line.
void header_line(const char* title, int width, unsigned page, Dest to);

// The page header of the volume listing (lines becomes the lines used on
// the new page, page advances).
void page_header(std::uint16_t& lines, std::uint16_t& page, const char* title, Dest to);

// Counts one heading line and, on paper, the blank lines configured after a
// page header line or (after_column_heading) a column heading line; after a
// page header line also the left margin for the next line.
void heading_lines(std::uint16_t& lines, Dest to, bool after_column_heading);

// One field of an export line, after the field separator.
void export_field(const char* text, Dest to);

// A file record's date and time as the listings show them.
struct FileDate {
  unsigned day, month, year;  // year: two digits
  unsigned hours, minutes, seconds;
};
FileDate unpack_file_date(std::uint16_t file);

// A date as text: for the style "01-Jan-87" `named` gets day, month
// abbreviation and year, otherwise `numeric` gets the three numbers in the
// order of the date style.
void render_date(char* out, std::size_t size, unsigned day, unsigned month, unsigned year, const char* numeric,
                 const char* named);

// Day, month and year in the order of the date style.
void date_in_order(unsigned day, unsigned month, unsigned year, unsigned out[3]);

// "Abort printing (Y/N)? " on the bottom line; clears the interrupt
// request and answers whether to stop.
bool abort_printing();

// The end of a report: the write-error message, the screen's wait or (with
// headers) the end string and the close; standard output is current again.
void report_end(const PrinterString* end_string);

}  // namespace vlr::listmakr
