// Configuration files for tests, built byte by byte from the file layout
// (independent of the library's writer), so that a test can show exactly
// the bytes it needs: any number of flags, archive flags and words,
// 0xFFFF words, odd drive bytes, over-long lines, a missing last LF.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace vlr::testing {

struct ConfigFile {
  std::string magic = "VLRCONfig";
  std::string drives = "AAA";  // raw bytes
  std::vector<std::string> macros = std::vector<std::string>(26);
  std::string flags = std::string(34, 'N');  // one byte per flag, then NUL
  std::string archive_types = std::string(9, 'N');
  std::vector<std::uint16_t> words = {0, 0, 8, 0, 0, 0, 0, 0, 0, 0, 66, 300, 3000, 600, 50, 80, 0, 25, 80, 0, 3, 0};
  std::uint8_t word_marker = 'V';
  std::vector<std::uint16_t> colours = {0, 1, 0, 0, 0, 7, 7, 0, 0, 0, 0, 0, 7, 5, 0};
  std::vector<std::pair<std::string, std::string>> exceptions = {{"COMMAND", "COM"}};
  std::string auto_category;
  std::string drive_path = "A:";
  std::string selection_list;
  std::string sort_keys;
  bool final_lf = true;  // the LF after "Sort Keys"

  std::string bytes() const;
  // Writes bytes() to a host file.
  void write(const std::string& host_path) const;
};

}  // namespace vlr::testing
