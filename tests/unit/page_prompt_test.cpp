// The pager of screen listings: its three prompts, the keys that move
// between the pages of a three-page listing, and the one-page listing.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/settings.h"
#include "console/dialog.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "support/vpc.h"

namespace vlr {
namespace {

// Items 0-29 on three pages of ten.
class PagePromptTest : public testing::VirtualPcTest {
 protected:
  void SetUp() override {
    VirtualPcTest::SetUp();
    marks[0] = marks[10] = marks[20] = kPageMark;
  }
  struct Result {
    int leave;
    long next;
    std::uint16_t page;
  };
  // The prompt with the listing at `next` and `page` after the keys typed.
  Result prompt(long next, std::uint16_t page, int at_end, std::vector<std::uint16_t> typed) {
    clear_screen(kToScreen);
    for (std::uint16_t key : typed) keys().push_code(key);
    const int leave = page_prompt(next, page, at_end, marks.data());
    EXPECT_EQ(keys().pending(), 0u);
    return {leave, next, page};
  }
  std::vector<std::uint16_t> marks = std::vector<std::uint16_t>(30);
};

TEST_F(PagePromptTest, MovesBetweenThePagesOfAListing) {
  struct Case {
    const char* what;
    long next;  // as the listing stands
    std::uint16_t page;
    int at_end;
    std::vector<std::uint16_t> typed;  // every key but the last is ignored
    const char* shown;
    Result result;
  } cases[] = {
      {"PgDn from page 1", 10, 2, 0, {kPgUp, 'x', kPgDn}, "---Top: PgDn or Q for menu---", {0, 9, 2}},
      {"PgDn from page 2", 20, 3, 0, {kPgDn}, "---PgUp/PgDn or Q for menu---", {0, 19, 3}},
      {"PgUp from page 2", 20, 3, 0, {kPgUp}, "---PgUp/PgDn", {0, -1, 1}},
      {"PgUp from page 3", 30, 4, 1, {kPgDn, kPgUp}, "---End: PgUp or Q for menu---", {0, 9, 2}},
      {"Home", 30, 4, 1, {kHome}, "---End", {0, -1, 1}},
      {"Q", 20, 3, 0, {'Q'}, "---PgUp/PgDn", {1, 20, 3}},
      {"q", 10, 2, 0, {'q'}, "---Top", {1, 10, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Result r = prompt(c.next, c.page, c.at_end, c.typed);
    EXPECT_EQ(r.leave, c.result.leave);
    EXPECT_EQ(r.next, c.result.next);
    EXPECT_EQ(r.page, c.result.page);
    EXPECT_TRUE(shown(c.shown));
  }
}

TEST_F(PagePromptTest, AListingOfOnePageOnlyWaits) {
  const Result r = prompt(5, 2, 1, {'x'});
  EXPECT_EQ(r.leave, 1);
  EXPECT_TRUE(shown("Hit any key to return to menu..."));
  EXPECT_FALSE(shown("---"));
}

TEST_F(PagePromptTest, InvertedPagingSwapsTheKeysAndTheirNames) {
  settings.flag(kFlagInvertedPaging) = 1;
  // The PgUp key now moves on (the key reader swaps the two).
  const Result r = prompt(10, 2, 0, {kPgUp});
  EXPECT_TRUE(shown("---Top: PgUp or Q for menu---"));
  EXPECT_EQ(r.next, 9);
  prompt(20, 3, 0, {'Q'});
  EXPECT_TRUE(shown("---PgDn/PgUp or Q for menu---"));
  prompt(30, 4, 1, {'Q'});
  EXPECT_TRUE(shown("---End: PgDn or Q for menu---"));
}

}  // namespace
}  // namespace vlr
