// The keys that answer LISTMAKR's report questions, each named after the
// question it answers, so that a test's script reads as the dialogue it
// drives:
//   ReportKeys().offered_definition().columns(1).to_disk("OUT.TXT", Headers::no).all_files().sort("0")
// stands for "\r1\rDOUT.TXT\rN\r0\r".
#pragma once

#include <string>
#include <string_view>

namespace vlr::testing {

// The answer to "Do you want headers in disk file? (Y/N) ".
enum class Headers { offered, yes, no };

class ReportKeys {
 public:
  // "Enter/edit printer configuration file name:" with the name offered.
  ReportKeys& offered_definition() { return keys("\r"); }
  // "How many columns for ...:" (typing replaces the count offered).
  ReportKeys& columns(int count) { return keys(std::to_string(count) + "\r"); }
  // The destination question and what follows it.
  ReportKeys& to_screen() { return keys("S"); }
  ReportKeys& to_printer() { return keys("P"); }
  ReportKeys& to_disk(const std::string& file, Headers headers = Headers::offered) {
    return keys("D" + file + "\r" + (headers == Headers::yes ? "Y" : headers == Headers::no ? "N" : "\r"));
  }
  // "Enter name (no wildcards) of disk to check for backups: ".
  ReportKeys& disk_to_check(const std::string& name) { return keys(name + "\r"); }
  // The file or disk selection: the option line, then each option's own
  // answer (a name pattern, a date).
  ReportKeys& all_files() { return keys("\r"); }
  ReportKeys& selection(const std::string& options) { return keys(options + "\r"); }
  ReportKeys& answer(const std::string& text) { return keys(text + "\r"); }
  // The sort-key line: the keys typed in place of those offered, or the
  // offered ones taken.
  ReportKeys& sort(const std::string& typed) { return keys(typed + "\r"); }
  ReportKeys& offered_sort() { return keys("\r"); }
  // "How many blank lines do you want when first sort key changes? ".
  ReportKeys& blank_lines(int count) { return keys(std::to_string(count) + "\r"); }
  ReportKeys& offered_blank_lines() { return keys("\r"); }
  // A key for a wait ("Hit any key to return to menu...", "Ready printer").
  ReportKeys& any_key() { return keys(" "); }
  // Keys as typed, for what has no name here.
  ReportKeys& keys(const std::string& typed) {
    script_ += typed;
    return *this;
  }

  const std::string& str() const { return script_; }
  operator std::string_view() const { return script_; }

 private:
  std::string script_;
};

}  // namespace vlr::testing
