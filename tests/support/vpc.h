// A test base for library tests on the virtual PC: a fresh machine of test
// doubles and every program-wide state back at its start value, plus
// readers of the page's cells.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/machine.h"

namespace vlr::testing {

// Boots the virtual machine and resets the library's program-wide state.
void reset_all();

class VirtualPcTest : public ::testing::Test {
 protected:
  void SetUp() override { reset_all(); }

  platform::Machine& pc() { return platform::machine(); }
  platform::ScriptedKeys& keys() { return *platform::machine().scripted_keys; }
  platform::TextPage& page() { return platform::machine().page; }

  // The characters of a row (80 bytes, CP437) and one cell's attribute.
  std::string row_text(int row) const;
  // The row with trailing blanks removed.
  std::string row_trimmed(int row) const;
  std::uint8_t attr_at(int row, int col) const;
  std::uint8_t char_at(int row, int col) const;
  // Whether some row of the page shows `text`.
  bool shown(const std::string& text) const;
};

}  // namespace vlr::testing
