#include "vpc.h"

#include "base/settings.h"
#include "catalog/catalog.h"
#include "config/menus.h"
#include "console/dialog.h"
#include "console/keyboard.h"
#include "console/lineedit.h"
#include "console/screen.h"
#include "console/shell.h"
#include "platform/services.h"

namespace vlr::testing {

void reset_all() {
  platform::boot_virtual();
  screen = ScreenState{};
  keyboard = KeyboardState{};
  insert_mode = 0;
  escape_flag = 0;
  number_error = 0;
  catalog = CatalogState{};
  reset_settings_to_load_time();
  reset_config_menus();
  shell = ShellState{};
  platform::device_state = platform::DeviceState{};
}

std::string VirtualPcTest::row_text(int row) const {
  std::string s;
  for (int c = 0; c < platform::TextPage::kCols; ++c) s += static_cast<char>(char_at(row, c));
  return s;
}

std::string VirtualPcTest::row_trimmed(int row) const {
  std::string s = row_text(row);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

std::uint8_t VirtualPcTest::attr_at(int row, int col) const { return platform::machine().page.cell(row, col).attr; }

std::uint8_t VirtualPcTest::char_at(int row, int col) const { return platform::machine().page.cell(row, col).ch; }

}  // namespace vlr::testing
