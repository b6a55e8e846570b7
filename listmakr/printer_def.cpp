// The printer definition reader: the file name question, the comment
// lines, the 22 items and the value notation with its messages.
#include "listmakr/printer_def.h"

#include <array>
#include <cstring>
#include <new>
#include <optional>
#include <string>

#include "base/lineio.h"
#include "base/settings.h"
#include "config/startup.h"
#include "console/filenames.h"
#include "console/keyboard.h"
#include "console/lineedit.h"
#include "console/screen.h"
#include "platform/ascii.h"
#include "platform/machine.h"
#include "platform/services.h"

namespace vlr::listmakr {

// Reads a printer definition file into the control strings and label, cover and box measures the
// reports use. read_printer_config asks for the file name, read_definition_file opens it, and
// parse_printer_definition walks through it in fixed order: comments up to a dashed line, the
// printer name, the label id, then the 20 values, each decoded by a ValueScanner. Parsing fills a
// separate definition that replaces the one in `printer_def` only when the whole file was read.
// Each failure shows its own message where it is found, so callers just pass the result on.
PrinterDefState printer_def;

void reset_printer_def() { printer_def = PrinterDefState{}; }

// Written by length and not as zero-ended text, so a control string may contain zero bytes.
void put_printer_string(const PrinterString& s) { output_stream().write(s.bytes, s.length); }

namespace {

constexpr int kLineSize = 255;  // lines of up to 254 characters
constexpr int kNameLength = 60;
constexpr std::uint16_t kNameEdit = kEditMacros | kEditUpper | kEditAlarmUnhandled;
const char* const kDefaultName = "VLRPRINT.DEF";

// Every message of the reader: alarm, a new line, no wait.
void complain(const char* text) { message(text, kMsgNoWait); }

// Where one value goes: a control string, or a single byte.
struct ValueField {
  // Names the field in error messages only; the label line in the file is not compared with it. Of
  // the two pointers below exactly one is set in each table entry, and the scanner chooses its
  // behaviour by which one.
  const char* label;
  PrinterString* string;
  std::uint8_t* byte;
};

// The 20 values after the printer name and the label id, in file order.
constexpr int kValueCount = 20;
// The entries point into `d`, which must outlive the array. Values are matched to fields by
// position alone, so moving an entry changes the meaning of existing definition files.
std::array<ValueField, kValueCount> value_fields(PrinterDefinition& d) {
  return {{
      {"printer 1,2,... init", &d.listing_init, nullptr},
      {"printer label init", &d.label_init, nullptr},
      {"printer cover init", &d.cover_init, nullptr},
      {"printer deinit", &d.deinit, nullptr},
      {"label margin", nullptr, &d.label_margin},
      {"label columns", nullptr, &d.label_columns},
      {"label width", nullptr, &d.label_width},
      {"label separation", nullptr, &d.label_separation},
      {"label length", nullptr, &d.label_length},
      {"label printable length", nullptr, &d.label_printable_length},
      {"cover margin", nullptr, &d.cover_margin},
      {"cover width", nullptr, &d.cover_width},
      {"cover length", nullptr, &d.cover_length},
      {"cover page advance", &d.cover_advance, nullptr},
      {"box side", &d.box_side, nullptr},
      {"box top", &d.box_top, nullptr},
      {"box upper left", &d.box_upper_left, nullptr},
      {"box upper right", &d.box_upper_right, nullptr},
      {"box lower left", &d.box_lower_left, nullptr},
      {"box lower right", &d.box_lower_right, nullptr},
  }};
}

bool read_ok(ReadResult r) { return r != ReadResult::end; }

// A label line and its value line; false at the end of the file.
bool read_item(platform::Stream& in, char* value, bool strip) {
  char label[kLineSize];
  // The label line is read and dropped, and stripping applies to the value line alone. The order
  // of the two reads matters, as both lines come from the same stream.
  return read_ok(read_line(label, kLineSize, in, false)) && read_ok(read_line(value, kLineSize, in, strip));
}

// The scanner of one value.
class ValueScanner {
 public:
  // Clearing the target first means that a line without a value leaves an empty string or a 0. The
  // scanner keeps a reference to `field`, which has to outlive it.
  explicit ValueScanner(const ValueField& field) : field_(field) {
    if (field_.string) field_.string->length = 0;
    if (field_.byte) *field_.byte = 0;
  }

  // Scans one line; kMore when it asks for the next line.
  enum class Outcome { kDone, kMore, kFailed };
  Outcome scan(const char* line) {
    for (const char* p = line;; ++p) {
      const auto ch = static_cast<std::uint8_t>(*p);
      if (ch == '\0') return end_of_line();
      const Step step = take(ch);
      // A byte field is finished by its first value and the rest of the line is not looked at, so
      // "5 columns" gives 5.
      if (step == Step::kStored && field_.byte) return Outcome::kDone;
      if (step == Step::kTooLong) return Outcome::kFailed;
      if (step == Step::kBad) {
        // The added 1 includes the offending character, so the text shown ends with it.
        bad(line, static_cast<std::size_t>(p - line) + 1);
        return Outcome::kFailed;
      }
    }
  }

 private:
  // kZero is the state after a leading 0, when the next character still has to decide between
  // plain zero, octal and hexadecimal.
  enum class State { kBetween, kEscape, kDecimal, kZero, kOctal, kHex };
  enum class Step { kGoOn, kStored, kTooLong, kBad };

  const ValueField& field_;
  State state_ = State::kBetween;
  unsigned number_ = 0;

  Step store(unsigned value) {
    // Back to kBetween after each value, so that the next character starts a new one.
    state_ = State::kBetween;
    if (field_.byte) {
      *field_.byte = static_cast<std::uint8_t>(value);
      return Step::kStored;
    }
    PrinterString& s = *field_.string;
    // Tested before the write, so a string may fill its buffer exactly, and one more value is
    // refused with a message.
    if (s.length == kPrinterStringMax) {
      complain(format_message("Field %s in printer configuration file is too long", field_.label));
      return Step::kTooLong;
    }
    s.bytes[s.length++] = static_cast<std::uint8_t>(value);
    return Step::kStored;
  }

  Step digit(unsigned base, unsigned d) {
    // The limit is checked after each digit, so `number_` is at most 255 on entry and cannot
    // overflow: 256 is refused at its last digit, when 25 * 10 + 6 passes 255.
    number_ = number_ * base + d;
    return number_ > 255 ? Step::kBad : Step::kGoOn;
  }

  static int hex_value(std::uint8_t ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    const std::uint8_t u = platform::upper_ascii(ch);
    return u >= 'A' && u <= 'F' ? u - 'A' + 10 : -1;
  }

  // Gives the byte for the character after a backslash, or -1 for a letter without a meaning;
  // either case of a letter will do. Digits and punctuation stand for themselves: \5 stores the
  // character 5, code 53, and not the number 5, and \, stores a comma that would otherwise
  // separate values.
  static int escape_value(std::uint8_t ch) {
    switch (platform::upper_ascii(ch)) {
      case 'N': return 10;
      case 'R': return 13;
      case 'S': return 32;
      case 'T': return 9;
      case 'B': return 8;
      case 'C': return 44;
      case 'E': return 27;
      case 'F': return 12;
      case '\\': return '\\';
      default: break;
    }
    if (ch >= '0' && ch <= '9') return ch;
    const std::uint8_t u = platform::upper_ascii(ch);
    if (u >= 'A' && u <= 'Z') return -1;  // X and the letters without a meaning
    return ch;
  }

  Step take(std::uint8_t ch) {
    const bool separator = ch == ' ' || ch == ',';
    const bool is_digit = ch >= '0' && ch <= '9';
    switch (state_) {
      case State::kBetween:
        // Runs of blanks and commas are skipped, so "27, 69" and "27 69" store the same two bytes.
        if (separator) return Step::kGoOn;
        if (ch == '\\') {
          state_ = State::kEscape;
          return Step::kGoOn;
        }
        // A leading 0 selects the base as in C: 010 is 8, 0x1B is 27, and 0 alone is 0. `number_`
        // is zeroed here for both the octal and the hexadecimal branch.
        if (ch == '0') {
          state_ = State::kZero;
          number_ = 0;
          return Step::kGoOn;
        }
        if (is_digit) {
          state_ = State::kDecimal;
          number_ = ch - '0';
          return Step::kGoOn;
        }
        // Other characters are stored as they are and need no separator after them: "A27" stores
        // the letter A and then the number 27.
        return store(ch);
      case State::kEscape: {
        const int value = escape_value(ch);
        return value < 0 ? Step::kBad : store(static_cast<unsigned>(value));
      }
      case State::kZero:
        if (separator) return store(0);
        if (platform::upper_ascii(ch) == 'X') {
          state_ = State::kHex;
          return Step::kGoOn;
        }
        if (ch >= '0' && ch <= '7') {
          state_ = State::kOctal;
          return digit(8, ch - '0');
        }
        // An 8 or 9 after the leading zero ends up here, so 08 is an error and not a decimal 8.
        return Step::kBad;
      case State::kOctal:
        if (separator) return store(number_);
        return ch >= '0' && ch <= '7' ? digit(8, ch - '0') : Step::kBad;
      case State::kDecimal:
        if (separator) return store(number_);
        // A number has to be ended by a separator or the end of the line: "27E" is an error, "27
        // E" stores 27 and the letter.
        return is_digit ? digit(10, ch - '0') : Step::kBad;
      case State::kHex: {
        if (separator) return store(number_);
        const int d = hex_value(ch);
        return d < 0 ? Step::kBad : digit(16, static_cast<unsigned>(d));
      }
    }
    return Step::kBad;
  }

  Outcome end_of_line() {
    switch (state_) {
      case State::kBetween: return Outcome::kDone;
      // A backslash as the last character continues the value on the next line. The state goes
      // back to kBetween, so that line starts with a fresh value.
      case State::kEscape: state_ = State::kBetween; return Outcome::kMore;
      // The end of the line closes a pending number just as a separator would.
      default: return store(number_) == Step::kTooLong ? Outcome::kFailed : Outcome::kDone;
    }
  }

  void bad(const char* line, std::size_t shown) {
    // `shown` is at most 254, the longest line, which leaves room for the zero byte added after
    // the copy.
    char text[kLineSize];
    std::memcpy(text, line, shown);
    text[shown] = '\0';
    complain(text);
    message(format_message("\nError interpreting %s field from printer config file"
                           "\nError detected after scanning characters shown above",
                           field_.label),
            kMsgNoWait | kMsgNoAlarm | kMsgInPlace);
  }
};

bool read_value(platform::Stream& in, const ValueField& field) {
  char line[kLineSize];
  if (!read_ok(read_line(line, kLineSize, in, false))) {  // the label line
    complain(format_message("Error reading %s field from printer config file", field.label));
    return false;
  }
  const bool strip = settings.flag(kFlagStripHighBit) != 0;
  // One scanner serves all the lines of a value, so a continued string keeps growing where the
  // line before it stopped.
  ValueScanner scanner(field);
  for (;;) {
    if (!read_ok(read_line(line, kLineSize, in, strip))) {
      // The end of the file after a continuation backslash is an error too, even when bytes have
      // already been stored.
      complain(format_message("Error reading %s field from printer config file", field.label));
      return false;
    }
    const ValueScanner::Outcome outcome = scanner.scan(line);
    if (outcome != ValueScanner::Outcome::kMore) return outcome == ValueScanner::Outcome::kDone;
  }
}

bool skip_comments(platform::Stream& in) {
  char line[kLineSize];
  for (;;) {
    if (!read_ok(read_line(line, kLineSize, in, false))) return false;
    // Only the first four characters are compared, so a longer row of dashes also ends the
    // comments, but an indented one does not.
    if (std::strncmp(line, "----", 4) == 0) return true;
  }
}

}  // namespace

// On failure `def` may be partly filled, so the caller should pass a definition it can throw away.
bool parse_printer_definition(platform::Stream& in, PrinterDefinition& def) {
  if (!skip_comments(in)) {
    complain("Unable to find string ---- marking end of comments");
    return false;
  }
  char value[kLineSize];
  if (!read_item(in, value, false)) {
    complain("Error reading printer name field");
    return false;
  }
  // The printer name is shown and not stored; `value` is reused for the label id right after.
  put_strs(kToScreen, {"Configured for ", value});
  new_line(kToScreen);
  if (!read_item(in, value, false)) {
    complain("Error reading label id field");
    return false;
  }
  const std::size_t n = std::strlen(value);
  def.label_id.reset(new (std::nothrow) char[n + 1]);
  if (!def.label_id) {
    complain("Out of memory reading printer configuration");
    return false;
  }
  std::memcpy(def.label_id.get(), value, n + 1);
  for (const ValueField& field : value_fields(def))
    if (!read_value(in, field)) return false;
  return true;
}

namespace {

// Whether `name` is the name offered without VLRPRINT: VLRPRINT.DEF in the
// current directory, for which the copy installed with the programs stands
// in when there is none.
bool is_default_name(const char* name) {
  // With VLRPRINT set the user has chosen a file, so a missing one is reported and not replaced by
  // the installed copy.
  if (platform::get_environment("VLRPRINT") != nullptr) return false;
  char offered[kNameSize];
  merge_name("", kDefaultName, offered);
  return std::strcmp(name, offered) == 0;
}

// Reads the named file; a failed read (after its message) leaves the
// definition in force whole.
bool read_definition_file(PrinterDefState& state) {
  platform::StreamPtr in = platform::machine().dos.open(state.name, platform::OpenMode::read_text);
  if (!in && is_default_name(state.name)) in = platform::open_installed_file(kDefaultName);
  if (!in) {
    complain(format_message("File %s not found", state.name));
    return false;
  }
  PrinterDefinition parsed;
  const bool ok = parse_printer_definition(*in, parsed);
  // Closed before the result is tested, so both outcomes leave the file closed.
  in->close();
  if (!ok) return false;
  // Moving hands over the allocated label id and releases the one held before.
  state.def = std::move(parsed);
  state.loaded = true;
  return true;
}

}  // namespace

Outcome read_printer_config(PrinterConfigRead when) {
  PrinterDefState& state = printer_def;
  // A report that merely needs some definition goes on with the loaded one without a question; the
  // other kind of call always asks.
  if (state.loaded && when == PrinterConfigRead::when_missing) return Outcome::done;
  // Once a definition is loaded, the name in `state` is offered again for editing; until then it
  // is built anew from VLRPRINT or the default name.
  if (!state.loaded) {
    const std::optional<std::string> variable = environment_name("VLRPRINT", ".DEF", 0);
    merge_name(variable ? variable->c_str() : "", kDefaultName, state.name);
  }
  put_str("Enter/edit printer configuration file name:", kToScreen);
  new_line(kToScreen);
  where_cursor();
  const std::uint16_t key = edit_line(kNameLength, screen.cursor_col, screen.cursor_row, state.name, kNameEdit);
  new_line(kToScreen);
  // Esc is tested before the drive check and the reading, so the loaded definition stays in force.
  if (key == kEsc) return Outcome::abandoned;
  if (check_drive(state.name) == Outcome::abandoned) return Outcome::abandoned;
  if (read_definition_file(state)) return Outcome::done;
  // A report cleared the screen for the question and redraws the menu as
  // soon as it ends: its error messages stay until a key is pressed.
  if (when == PrinterConfigRead::when_missing) wait_for_menu();
  return Outcome::abandoned;
}

}  // namespace vlr::listmakr
