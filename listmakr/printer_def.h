// The printer definition file: the printer's control strings and the
// geometry of disk labels and covers, read from a text file the user
// writes for his printer (default VLRPRINT.DEF, or VLRPRINT).
//
// File format: comment lines up to and including the first line that
// begins with "----"; then 22 items, each a label line (not looked at) and
// a value line. The printer name and the label id are plain text; the
// other values are tokens separated by blanks or commas: a decimal number
// 1-255, an octal number 0nn, a hexadecimal number 0xNN, a 0 alone, any
// other character as itself, or a backslash escape (\N \R \S \T \B \C \E \F
// for 10 13 32 9 8 44 27 12, \\ for a backslash, \digit for the digit's
// character); a backslash at the end of a line continues the value on the
// next line.
#pragma once

#include <cstdint>

#include "base/outcome.h"
#include "console/dialog.h"
#include "platform/stream.h"

namespace vlr::listmakr {

constexpr int kPrinterStringMax = 50;

// A control string: any bytes, zero included.
struct PrinterString {
  std::uint8_t length = 0;
  std::uint8_t bytes[kPrinterStringMax] = {};
};

struct PrinterDefinition {
  OwnedText label_id;
  PrinterString listing_init;  // "printer 1,2,... init"
  PrinterString label_init;
  PrinterString cover_init;
  PrinterString deinit;
  std::uint8_t label_margin = 0;
  std::uint8_t label_columns = 0;
  std::uint8_t label_width = 0;
  std::uint8_t label_separation = 0;
  std::uint8_t label_length = 0;
  std::uint8_t label_printable_length = 0;
  std::uint8_t cover_margin = 0;
  std::uint8_t cover_width = 0;
  std::uint8_t cover_length = 0;
  PrinterString cover_advance;
  PrinterString box_side;
  PrinterString box_top;
  PrinterString box_upper_left;
  PrinterString box_upper_right;
  PrinterString box_lower_left;
  PrinterString box_lower_right;
};

struct PrinterDefState {
  PrinterDefinition def;
  bool loaded = false;
  char name[61] = {};  // the file name, kept between reads
};

extern PrinterDefState printer_def;

void reset_printer_def();

// When the printer definition is read: only while none is loaded (the
// reports), or always (the main menu's item).
enum class PrinterConfigRead { when_missing, always };
// Asks for the file name and reads the file, unless a definition is loaded
// and `when` is when_missing. Done when a definition is loaded; abandoned
// when the question was abandoned or the file failed, which leaves the
// definition in force as it was.
Outcome read_printer_config(PrinterConfigRead when);

// The values of a definition file that has been opened; false after its
// message. `def` is only filled in, never committed.
bool parse_printer_definition(platform::Stream& in, PrinterDefinition& def);

// Writes a control string to the current output stream.
void put_printer_string(const PrinterString& s);

}  // namespace vlr::listmakr
