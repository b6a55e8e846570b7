// The destination question, the page layout helpers and the report end.
#include "listmakr/output.h"

#include <cstdio>
#include <cstring>

#include "base/dosdate.h"
#include "base/settings.h"
#include "catalog/catalog.h"
#include "config/startup.h"
#include "console/dialog.h"
#include "console/filenames.h"
#include "console/keyboard.h"
#include "console/lineedit.h"
#include "platform/ascii.h"
#include "platform/machine.h"
#include "platform/notices.h"
#include "platform/services.h"

namespace vlr::listmakr {

// Settles where a report goes and how large its pages are, then supplies the pieces a report
// prints with. The shared state is `output`: open_output fills it from the paper settings and the
// user's answers, and the header, heading and export helpers read it afterwards, so they need
// open_output to have run first. For the printer or a disk file the console's output is pointed at
// the opened stream. report_end finishes a completed report and says whether writing failed; the
// OpenedOutput destructor closes what an abandoned one left open.
OutputState output;

void reset_output() { output = OutputState{}; }

namespace {

// Fits the 16-bit lines_per_page, whose limit is 65535, and is large enough that an export seldom
// meets a page break.
constexpr std::uint16_t kExportLinesPerPage = 63000;
constexpr int kFileNameLength = 60;
constexpr std::uint8_t kFormFeed = 12;

int word(WordSetting w) { return settings.word(w); }

// Standard output is current again; an output still open is closed
// without its end string.
void close_output() {
  if (output.stream) output.stream->close();
  // The console only borrows the stream, so its pointer is cleared before reset() destroys the
  // object it points to.
  screen.output = nullptr;
  output.stream.reset();
}

// The destination key: P, S, D, E (when allowed) or Esc.
char ask_destination(bool export_allowed) {
  for (;;) {
    put_str(export_allowed ? "Output to Printer, Screen, Disk or Export (P/S/D/E)? "
                           : "Output to Printer, Screen or Disk (P/S/D)? ",
            kToScreen);
    const std::uint8_t key = get_answer(0xFF);
    if (key == kEsc || key == kDestPrinter || key == kDestScreen || key == kDestDisk) return static_cast<char>(key);
    // An E that is not allowed matches neither test, so the question is simply asked again, as for
    // other keys.
    if (key == kDestExport && export_allowed) return kDestExport;
  }
}

// The disk file name, asked until one is given and may be written; none
// when abandoned.
OwnedText ask_file_name() {
  for (;;) {
    put_str("\nEnter disk file name: ", kToScreen);
    // Cleared first because the flag is tested after getname; a value left by an earlier edit
    // would otherwise abandon the question.
    edit.escape = false;
    OwnedText name = getname(kFileNameLength, 1, nullptr);
    new_line(kToScreen);
    if (edit.escape) return nullptr;
    // An empty name or a refused overwrite goes round the loop again; Esc is the way out without a
    // name.
    if (name && may_overwrite(name.get()) == Outcome::done) return name;
  }
}

// The export questions; false when abandoned.
bool ask_export() {
  put_str("Enter character to use as field separator (comma, space, tab, etc): ", kToScreen);
  const std::uint16_t key = get_key();
  if (key == kEsc) return false;
  // The key code has 16 bits and the separator is its low byte, so Tab gives character 9.
  output.separator = static_cast<char>(key & 0xFF);
  new_line(kToScreen);
  put_str("Put quotes around all strings? ", kToScreen);
  output.quote_all = yes_no(YesNoDefault::no);
  return true;
}

// Room for at least one line on a page, and one column on a line.
bool geometry_fits() {
  const char* refusal = nullptr;
  // lines_per_page is unsigned and was clamped at 0 by set_paper_geometry, while line_width is
  // signed and may arrive here negative, so one test below 1 serves for both.
  if (output.lines_per_page < 1)
    refusal = "Paper Length leaves no lines between Top margin and Bottom margin";
  else if (output.line_width < 1)
    refusal = "Paper Width to right margin leaves no room after the Left Margin";
  if (refusal == nullptr) return true;
  message(refusal, 0);
  return false;
}

void set_paper_geometry() {
  // With length 66, top margin 3 and bottom margin 6 a page has 57 lines. The sum is done in int
  // and clamped, because a result of -2 stored in 16 unsigned bits would become 65534 and pass
  // geometry_fits.
  const int lines = word(kWordPaperLength) - word(kWordTopMargin) - word(kWordBottomMargin);
  output.lines_per_page = static_cast<std::uint16_t>(lines < 0 ? 0 : lines);
  output.left_margin = settings.word(kWordLeftMargin);
  // Still the full paper width; open_output takes the left margin off later, once the disk file
  // questions have decided whether there is one.
  output.line_width = static_cast<std::int16_t>(word(kWordPaperWidth));
}

// The screen: no left margin, and with `own_geometry` its own rows and
// columns for the pages.
void use_screen(bool own_geometry) {
  output.left_margin = 0;
  if (!own_geometry) return;
  // One row and one column are kept back: a screen of 25 by 80 gives pages of 24 lines and 79
  // columns. Without `own_geometry` the paper's lines and width stay in force.
  output.lines_per_page = static_cast<std::uint16_t>(screen_rows() - 1);
  output.line_width = static_cast<std::int16_t>(screen_cols() - 1);
}

// The questions of a disk file or export and its name; none when abandoned.
OwnedText ask_file_destination(bool export_file) {
  if (export_file) {
    // An export settles headers, margin and page length by itself, which is why the two layout
    // questions below are skipped for it.
    output.export_mode = true;
    output.headers = false;
    output.left_margin = 0;
    output.lines_per_page = kExportLinesPerPage;
    if (!ask_export()) return nullptr;
  }
  OwnedText name = ask_file_name();
  if (!name || export_file) return name;
  put_str("Do you want headers in disk file? (Y/N) ", kToScreen);
  output.headers = yes_no(YesNoDefault::yes);
  if (output.left_margin != 0) {
    put_str("Do you want left margin allowance in disk file? (Y/N) ", kToScreen);
    // The offered default follows the headers answer: a file with headers is laid out like paper,
    // one without them more likely holds bare lines.
    if (!yes_no(output.headers ? YesNoDefault::yes : YesNoDefault::no)) output.left_margin = 0;
  }
  return name;
}

// Opens the printer or the disk file and makes it the console's output.
Outcome open_stream(const char* target, bool printer) {
  // The drive check applies to a disk file's name only; the printer's target is a device name.
  if (!printer && check_drive(target) == Outcome::abandoned) return Outcome::abandoned;
  platform::DosFs& dos = platform::machine().dos;
  output.stream = printer ? dos.open(target, platform::OpenMode::write_text)
                          : dos.open_replacing(target, platform::OpenMode::write_text);
  if (!output.stream) {
    const bool no_printer = printer && !platform::printer_configured();
    message(format_message("Unable to open %s for output", target), no_printer ? kMsgNoWait : 0);
    // The first message was shown without a wait in this case, so this explanation follows it at
    // once.
    if (no_printer) message("No lp found: set VLRPRINTER to a file, or to |command for a print queue", kMsgNoAlarm);
    return Outcome::abandoned;
  }
  // The empty name for the printer is what later keeps report_end from announcing a written file.
  output.file_name = printer ? "" : target;
  screen.output = output.stream.get();
  return Outcome::done;
}

// A report starts with no interrupt request pending.
Outcome started() {
  keyboard.interrupt_request = 0;
  return Outcome::done;
}

}  // namespace

// The paper settings are loaded before any question, since the disk questions look at the left
// margin. export_mode and headers are set again for each report, so an earlier export does not
// carry over. Every failure returns an abandoned OpenedOutput, whose destructor leaves the
// console's output alone.
OpenedOutput open_output(OutputOptions options) {
  set_paper_geometry();
  const char answer = options.quick ? static_cast<char>(kDestScreen) : ask_destination(options.export_allowed);
  output.export_mode = false;
  output.headers = true;
  if (answer == kEsc) return OpenedOutput(Outcome::abandoned);
  output.destination = answer;
  if (answer == kDestScreen) {
    use_screen(options.screen_geometry);
    return OpenedOutput(geometry_fits() ? started() : Outcome::abandoned);
  }
  OwnedText name;
  if (answer != kDestPrinter) {
    name = ask_file_destination(answer == kDestExport);
    if (!name) return OpenedOutput(Outcome::abandoned);
  }
  // Must follow the file questions, which may have set the margin to 0: width 80 with margin 5
  // leaves 75, without the margin 80. The geometry is then tested before the stream is opened, so
  // a refused layout touches no file.
  output.line_width = static_cast<std::int16_t>(output.line_width - static_cast<int>(output.left_margin));
  if (!geometry_fits()) return OpenedOutput(Outcome::abandoned);
  if (open_stream(name ? name.get() : "PRN", answer == kDestPrinter) == Outcome::abandoned)
    return OpenedOutput(Outcome::abandoned);
  return OpenedOutput(started());
}

Dest output_dest() { return output.destination == kDestScreen ? kToScreen : kToOutput; }

bool on_paper() { return output.destination != kDestScreen; }

void page_start_on_paper(bool first_page, int fill_lines) {
  // The pause takes the place of the form feed or filling and, unlike them, also comes before the
  // first page. A disk file ignores this setting and takes the other branch.
  if (output.destination == kDestPrinter && settings.flag(kFlagPauseAtBreaks) != 0) {
    ready_printer();
  } else if (!first_page) {
    if (settings.flag(kFlagFormFeeds) != 0) {
      put_char(kFormFeed, kToOutput);
    } else {
      // A count of zero or less writes nothing, so a page that is already full needs no special
      // case.
      for (int k = 0; k < fill_lines; ++k) new_line(kToOutput);
    }
  }
  for (int k = 0; k < word(kWordTopMargin); ++k) new_line(kToOutput);
}

void render_date(char* out, std::size_t size, unsigned day, unsigned month, unsigned year, const char* numeric,
                 const char* named) {
  // Style 3 passes the month as a name, so `named` needs a text conversion in second place, while
  // `numeric` takes three unsigned numbers whatever their order.
  if (settings.word(kWordDateStyle) == 3) {
    std::snprintf(out, size, named, day, month_name(static_cast<int>(month)), year);
    return;
  }
  unsigned part[3];
  date_in_order(day, month, year, part);
  std::snprintf(out, size, numeric, part[0], part[1], part[2]);
}

void date_in_order(unsigned day, unsigned month, unsigned year, unsigned out[3]) {
  unsigned part[3] = {};
  part[kDateMonth] = month;
  part[kDateDay] = day;
  part[kDateYear] = year;
  // The values are first stored under their date-part index and then picked in the configured
  // order: 5 March 87 with the order month, day, year gives 3, 5, 87.
  for (int k = 0; k < 3; ++k) out[k] = part[date_order.order[k]];
}

void header_line(const char* title, int width, unsigned page, Dest to) {
  // The catalog's base name and extension, in upper case.
  const char* base = catalog.name;
  // Each separator moves `base` just past it, so the last one wins: C:\DISKS\MAIN.CAT leaves
  // MAIN.CAT.
  for (const char* p = catalog.name; *p != '\0'; ++p)
    if (*p == '\\' || *p == '/' || *p == ':') base = p + 1;
  char text[160];
  int n = 0;
  for (const char* p = base; *p != '\0' && n < 12; ++p) text[n++] = platform::upper_ascii(*p);
  text[n] = '\0';
  std::snprintf(text + n, sizeof text - static_cast<std::size_t>(n), "%s", title);
  // Measured from the text itself, because snprintf returns the length it wanted; for a title cut
  // short that would exceed the buffer and make the remaining size wrap round.
  const std::size_t used = std::strlen(text);
  // Today's year as two digits, as file dates show theirs (years since 1900
  // would print 2026 as 126).
  render_date(text + used, sizeof text - used, today.day, today.month, today.year % 100u, "%3u/%2u/%2u",
              "%3u-%.3s-%2u");
  put_spaces(output.left_margin, to);
  put_str(text, to);
  // The 8 is the length of "page" plus a number of up to 4 digits: width 79 and 40 characters of
  // text give 31 blanks, so the number ends in column 79.
  put_spaces(width - static_cast<int>(std::strlen(text)) - 8, to);
  char number[16];
  std::snprintf(number, sizeof number, "page%4u", page);
  put_str(number, to);
  new_line(to);
}

void page_header(std::uint16_t& lines, std::uint16_t& page, const char* title, Dest to) {
  if (to == kToScreen) clear_screen(kToScreen);
  if (!output.headers) {
    lines = 0;
    ++page;
    return;
  }
  // `lines` still counts the page just finished, so it must not be zeroed before this. With paper
  // length 66, top margin 3 and 57 lines used, 6 empty lines lead to the next sheet.
  if (on_paper())
    page_start_on_paper(page <= 1, word(kWordPaperLength) - word(kWordTopMargin) - static_cast<int>(lines));
  header_line(title, output.line_width, page, to);
  lines = 0;
  heading_lines(lines, to, false);
  ++page;
}

void heading_lines(std::uint16_t& lines, Dest to, bool after_column_heading) {
  // On the screen the heading counts as one line and no blanks follow. On paper with 2 blanks
  // configured a count of 0 becomes 3.
  ++lines;
  if (!on_paper()) return;
  const int blanks = word(after_column_heading ? kWordBlankAfterHeaders : kWordBlankBetweenHeaders);
  for (int k = 0; k < blanks; ++k) new_line(to);
  lines = static_cast<std::uint16_t>(lines + blanks);
  if (!after_column_heading) put_spaces(output.left_margin, to);
}

void export_field(const char* text, Dest to) {
  // Written even for an empty field, so that later fields keep their position in the line.
  put_char(static_cast<std::uint8_t>(output.separator), to);
  const char quote = '"';
  if (text == nullptr || text[0] == '\0') {
    if (output.quote_all) put_strs(to, {"\"", "\""});
    return;
  }
  const bool quoted =
      output.quote_all || std::strchr(text, output.separator) != nullptr || std::strchr(text, quote) != nullptr;
  if (!quoted) {
    put_str(text, to);
    return;
  }
  put_char(quote, to);
  for (const char* p = text; *p != '\0'; ++p) {
    // A quote inside the text is doubled so that a reader can tell it from the closing one: 5"
    // disk is written as "5"" disk".
    if (*p == quote) put_char(quote, to);
    put_char(static_cast<std::uint8_t>(*p), to);
  }
  put_char(quote, to);
}

FileDate unpack_file_date(std::uint16_t file) {
  const FileRecord& f = catalog.files[file];
  return FileDate{static_cast<unsigned>(date_day(f.date)),
                  static_cast<unsigned>(date_month(f.date)),
                  static_cast<unsigned>(date_two_digit_year(f.date)),
                  static_cast<unsigned>(time_hour(f.time)),
                  static_cast<unsigned>(time_minute(f.time)),
                  static_cast<unsigned>(time_second(f.time))};
}

bool abort_printing() {
  message("Abort printing (Y/N)? ", kMsgBottomRow | kMsgNoAlarm | kMsgNoWait);
  // Cleared whatever the answer is, so after a No the report goes on without asking about the same
  // request again.
  keyboard.interrupt_request = 0;
  return yes_no(YesNoDefault::none);
}

OpenedOutput::~OpenedOutput() {
  // After report_end the stream is already gone, and close_output then merely clears the console's
  // pointer again.
  if (outcome_ == Outcome::done) close_output();
}

void report_end(const PrinterString* end_string) {
  bool failed = output.stream && output.stream->error();
  if (!failed) {
    if (output.destination == kDestScreen) {
      wait_for_menu();
    } else if (output.stream) {
      // The end string has to go out before the close, and it is left out after a write error.
      if (output.headers && end_string != nullptr) put_printer_string(*end_string);
      // The result of the close counts as well, so an error that shows up only when the last data
      // is written is still reported.
      failed = !output.stream->close();
      if (!failed && !output.file_name.empty())
        platform::queue_notice(platform::shown_name(output.file_name) + " written");
    }
  }
  // Closed above, or after a write error dropped unclosed (a disk file
  // replaced only when complete keeps its old contents).
  screen.output = nullptr;
  output.stream.reset();
  if (failed) message("Output error (full disk?)", kMsgBottomRow);
  platform::machine().standard_output->flush();
}

}  // namespace vlr::listmakr
