// The page buffer's format as the printing reads it: entries and empty
// lines one after the other, columns closed by two zero bytes and read in
// step, a column that ends early giving empty lines, and a rewind that
// leaves nothing of what it dropped.
#include "listmakr/page_buffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace vlr::listmakr {
namespace {

// Appends an entry (lines joined by "\n") at the write place.
void entry(PageBuffer& page, const std::string& text) {
  ASSERT_GT(page.room(), text.size());
  std::memcpy(page.write_place(), text.c_str(), text.size() + 1);
  page.append_entry(text.size() + 1);
}

// The first `rows` lines of every column in use, each row's lines joined
// by "|".
std::vector<std::string> rows_of(const PageBuffer& page, int rows) {
  PageBuffer::Lines lines(page);
  std::vector<std::string> out;
  for (int r = 0; r < rows; ++r) {
    std::string row;
    for (int c = 0; c < page.columns_used(); ++c) {
      std::size_t length = 0;
      const char* text = lines.next(c, length);
      row += (c ? "|" : "") + std::string(text, length);
    }
    out.push_back(row);
  }
  return out;
}

TEST(PageBuffer, ColumnsAreReadInStep) {
  PageBuffer page;
  ASSERT_TRUE(page.allocate(2, 20, 4));
  page.start_page();
  entry(page, "A");
  page.append_empty_line();
  entry(page, "B\n    comment");
  page.close_column();
  entry(page, "C");
  EXPECT_EQ(page.columns_used(), 2);
  EXPECT_EQ(rows_of(page, 4), (std::vector<std::string>{"A|C", "|", "B|", "    comment|"}));
}

TEST(PageBuffer, ARewindDropsWhatFollowsItsMark) {
  PageBuffer page;
  ASSERT_TRUE(page.allocate(1, 20, 3));
  page.start_page();
  entry(page, "A");
  const std::size_t mark = page.mark();
  page.append_empty_line();
  entry(page, "LONGER ENTRY");
  page.rewind(mark);
  entry(page, "B");
  EXPECT_EQ(rows_of(page, 3), (std::vector<std::string>{"A", "B", ""}));
  // A new page starts empty at column 0.
  page.close_column();
  page.start_page();
  EXPECT_EQ(page.columns_used(), 1);
  EXPECT_EQ(rows_of(page, 2), (std::vector<std::string>{"", ""}));
}

}  // namespace
}  // namespace vlr::listmakr
