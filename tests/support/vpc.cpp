/*
 * Reads the virtual PC's page back as text for test assertions. All of it goes through the cell
 * readers to the one global machine, so a result shows the page as it stands at the call.
 */
#include "vpc.h"

#include "config/program_state.h"
#include "platform/machine.h"

namespace vlr::testing {

void reset_all() { reset_program_state(); }

std::string VirtualPcTest::row_text(int row) const {
  std::string s;
  for (int c = 0; c < platform::TextPage::kCols; ++c) s += static_cast<char>(char_at(row, c));
  return s;
}

std::string VirtualPcTest::row_trimmed(int row) const {
  // A blank row gives an empty string; blanks before or between words stay.
  std::string s = row_text(row);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

bool VirtualPcTest::shown(const std::string& text) const {
  for (int row = 0; row < platform::TextPage::kRows; ++row)
    if (row_text(row).find(text) != std::string::npos) return true;
  return false;
}

std::uint8_t VirtualPcTest::attr_at(int row, int col) const { return platform::machine().page.cell(row, col).attr; }

std::uint8_t VirtualPcTest::char_at(int row, int col) const { return platform::machine().page.cell(row, col).ch; }

}  // namespace vlr::testing
