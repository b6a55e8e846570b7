// The printer definition reader: the value notation, its errors and
// messages, the file name question and a failed re-read.
#include "listmakr/printer_def.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "base/settings.h"
#include "listmakr/file_report.h"
#include "listmakr_fixture.h"
#include "support/env_var.h"

namespace vlr::listmakr {
namespace {

// A definition file: comments, "----", the printer name, the label id and
// the 20 values, every value line "0" unless given.
std::string definition(const std::vector<std::string>& values, const std::string& head = "comment\n----\n") {
  std::string text = head + "printer name\nTest printer\nlabel id\nMY LABELS\n";
  // The position in `values` picks the field: as the tests below show, 0 is listing_init, 3
  // deinit, 4 label_margin and 5 label_columns. The text before each value is only a label line.
  for (int k = 0; k < 20; ++k)
    text += "item " + std::to_string(k) + "\n" + (k < static_cast<int>(values.size()) ? values[k] : "0") + "\n";
  return text;
}

// Built from the counted length, so a value holding a zero byte is compared whole instead of
// ending at it.
std::string bytes_of(const PrinterString& s) { return std::string(reinterpret_cast<const char*>(s.bytes), s.length); }

// Results land in the global printer_def, which outlives a single read(), so a test can check what
// a second read replaces or keeps.
class PrinterDefTest : public testing::ReportTest {
 protected:
  // Reads VLRPRINT.DEF holding `text`, the name offered as it is; the
  // reader's result.
  Outcome read(const std::string& text) {
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the reader opens the file.
    std::ofstream(host("VLRPRINT.DEF"), std::ios::binary) << text;
    // Keys left over from an earlier read would otherwise answer the name question ahead of this
    // Enter.
    keys().clear();
    keys().push_text("\r");
    return read_printer_config(PrinterConfigRead::always);
  }
  testing::EnvVar no_variable_{"VLRPRINT", nullptr};
  const PrinterDefinition& def() const { return printer_def.def; }
};

TEST_F(PrinterDefTest, ValueNotation) {
  // `length` is given apart because "\0" is one byte but an empty C string. The split literals
  // keep the E out of the hex escape, which would otherwise take it as a third digit.
  struct Case {
    const char* line;
    const char* bytes;
    std::size_t length;
  } cases[] = {
      {"27 69",
       "\x1b"
       "E",
       2},
      {"\\E E",
       "\x1b"
       "E",
       2},
      {"0x1B,69",
       "\x1b"
       "E",
       2},
      {"033", "\x1b", 1},
      {"0", "\0", 1},
      {"abc", "abc", 3},
      {"\\e\\n\\r\\s\\t\\b\\c\\f", "\x1b\n\r \t\b,\f", 8},
      {"\\\\ \\7", "\\7", 2},
      {"0XfF 255 1", "\xff\xff\x01", 3},
      {"", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ASSERT_EQ(read(definition({c.line})), Outcome::done);
    EXPECT_EQ(bytes_of(def().listing_init), std::string(c.bytes, c.length));
  }
  EXPECT_STREQ(def().label_id.get(), "MY LABELS");
  EXPECT_GE(find_row("Configured for Test printer"), 0);
}

TEST_F(PrinterDefTest, ContinuedLinesAndSingleByteFields) {
  // A backslash at the line end joins the next line to the value: 27 and 69 become the two bytes
  // ESC and E, and the following fields keep their places.
  std::string text = definition({"27,\\\n69", "0", "0", "0", "3", "5 10"});
  ASSERT_EQ(read(text), Outcome::done);
  EXPECT_EQ(bytes_of(def().listing_init),
            "\x1b"
            "E");
  EXPECT_EQ(def().label_margin, 3);
  EXPECT_EQ(def().label_columns, 5);  // the rest of the line is ignored
  EXPECT_EQ(def().label_width, 0);
}

TEST_F(PrinterDefTest, ErrorsNameTheFieldAndShowTheScannedCharacters) {
  // 08 fails as octal, 256 exceeds a byte, and 51 characters are one too many. The last case cuts
  // the final "0" and its newline, leaving the twentieth field without a value.
  struct Case {
    std::string text;
    const char* shown;
  } cases[] = {
      {definition({"08"}), "Error interpreting printer 1,2,... init field from printer config file"},
      {definition({"256"}), "Error interpreting printer 1,2,... init field from printer config file"},
      {definition({"1 2 3x"}), "1 2 3x"},
      {definition({"\\Q"}), "Error detected after scanning characters shown above"},
      {definition({"0x1G"}), "Error interpreting"},
      {definition({std::string(51, 'A')}), "Field printer 1,2,... init in printer configuration file is too long"},
      {definition({}, "no dashes here\n"), "Unable to find string ---- marking end of comments"},
      {"----\nprinter name\n", "Error reading printer name field"},
      {"----\nprinter name\nP\nlabel id\n", "Error reading label id field"},
      {definition({}).substr(0, definition({}).size() - 2),
       "Error reading box lower right field from printer config file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    // Each case starts with nothing loaded, so the check of `loaded` below can't be met or spoilt
    // by an earlier case.
    testing::reset_all();
    pc().dos.map_drive(2, host(""));
    EXPECT_EQ(read(c.text), Outcome::abandoned);
    EXPECT_GE(find_row(c.shown), 0);
    EXPECT_FALSE(printer_def.loaded);
  }
  // Exactly 50 bytes still fit, the other side of the limit that the 51 characters above exceed.
  ASSERT_EQ(read(definition({std::string(50, 'A')})), Outcome::done);
  EXPECT_EQ(def().listing_init.length, 50);
}

TEST_F(PrinterDefTest, AFailedReReadKeepsTheDefinitionWhole) {
  ASSERT_EQ(read(definition({"1", "2", "3", "4", "9"})), Outcome::done);
  EXPECT_EQ(read(definition({"7", "7", "7", "7", "7", "0x"})), Outcome::done);  // "0x" alone reads as 0
  // The read before this one succeeded and replaced every value, so the baseline is loaded again.
  ASSERT_EQ(read(definition({"1", "2", "3", "4", "9"})), Outcome::done);
  // Four good values come before the bad 256. None of them may show through: listing_init stays 1
  // rather than 5, and deinit 4 rather than 8.
  EXPECT_EQ(read(definition({"5", "6", "7", "8", "256"})), Outcome::abandoned);
  EXPECT_TRUE(printer_def.loaded);
  EXPECT_EQ(bytes_of(def().listing_init), "\x01");
  EXPECT_EQ(bytes_of(def().deinit), "\x04");
  EXPECT_EQ(def().label_margin, 9);
}

TEST_F(PrinterDefTest, StripHighBitAppliesToValues) {
  settings.flag(kFlagStripHighBit) = 1;
  // 0xC1 without its top bit is 0x41, the letter A.
  ASSERT_EQ(read(definition({"\xc1"})), Outcome::done);
  EXPECT_EQ(bytes_of(def().listing_init), "A");
}

TEST_F(PrinterDefTest, TheNameQuestionOffersTheDefaultAndReportsMissingFiles) {
  // No definition file has been written yet, so accepting the offered name leads to the "not
  // found" message.
  keys().push_text("\r");
  EXPECT_EQ(read_printer_config(PrinterConfigRead::always), Outcome::abandoned);
  EXPECT_GE(find_row("Enter/edit printer configuration file name:"), 0);
  EXPECT_GE(find_row("VLRPRINT.DEF"), 0);
  EXPECT_GE(find_row("File VLRPRINT.DEF not found"), 0);
  EXPECT_EQ(keys().exhausted(), 0);  // the main menu's item leaves the message below the menu
  // Nothing is loaded yet, so when_missing still asks for the name, and Esc abandons the read.
  keys().push(27);
  EXPECT_EQ(read_printer_config(PrinterConfigRead::when_missing), Outcome::abandoned);
  // Once loaded, the reports' call asks nothing.
  ASSERT_EQ(read(definition({})), Outcome::done);
  // The key queue is empty here.
  EXPECT_EQ(read_printer_config(PrinterConfigRead::when_missing), Outcome::done);
  EXPECT_EQ(keys().pending(), 0u);
}

TEST_F(PrinterDefTest, AReportWaitsForAKeyAfterADefinitionError) {
  // A report clears the screen for the question and the menu is drawn again
  // when it ends: the error stays until a key.
  load_catalog_of(testing::report_fixture());
  for (const std::string& file : {std::string(), definition({"256"})}) {
    SCOPED_TRACE(file.empty() ? "missing" : "bad value");
    // With a definition still loaded the report would skip the name question, and the keys typed
    // below would go to later prompts.
    reset_printer_def();
    std::remove(host("VLRPRINT.DEF").c_str());
    if (!file.empty()) std::ofstream(host("VLRPRINT.DEF"), std::ios::binary) << file;
    // Messages from the first pass would otherwise satisfy the row searches of the second.
    clear_screen(kToScreen);
    keys().clear();
    // Enter takes the offered name and the space answers the wait after the error. None pending
    // and none exhausted together mean that exactly these two keys were read.
    keys().push_text("\r ");
    file_report(kReportListing);
    EXPECT_GE(find_row(file.empty() ? "File VLRPRINT.DEF not found" : "Error interpreting"), 0);
    EXPECT_GE(find_row("Hit any key to return to menu..."), 0);
    EXPECT_EQ(keys().pending(), 0u);
    EXPECT_EQ(keys().exhausted(), 0);
  }
  // Esc at the name question shows no error and asks for no key.
  keys().clear();
  keys().push_text("\x1b");
  // The bad value left nothing loaded, so the question comes up again. A wait after Esc would read
  // past the single key and raise the exhausted count.
  file_report(kReportListing);
  EXPECT_EQ(keys().exhausted(), 0);
}

}  // namespace
}  // namespace vlr::listmakr
