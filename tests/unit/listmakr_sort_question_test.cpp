// The sort-key question on a scripted keyboard and the sort of the
// selection index it leads to.
#include "listmakr/sort_question.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>

#include "base/settings.h"
#include "catalog/catalog.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "listmakr/report_state.h"
#include "listmakr/selection.h"
#include "query_fixture.h"

namespace vlr {
namespace {

using query::SortKeyList;
using testing::Names;

using testing::kDate1990;
using testing::kDate1991;

// B.TXT is added first, is the older file and comes last by name and by extension. Catalog order
// is therefore B, A, while key 1, 2 or -7 gives A, B, so the order of the names shows whether a
// sort took place.
class SortQuestionTest : public testing::QueryTest {
 protected:
  void SetUp() override {
    QueryTest::SetUp();
    const std::uint16_t d = disk("D");
    file("B", "TXT", d, 0, kDate1990);
    file("A", "DOC", d, 0, kDate1991);
  }
  // Counts rows whose whole trimmed text equals `text`, so a line that only contains it does not
  // add to the count.
  int rows_reading(const std::string& text) const {
    int n = 0;
    for (int r = 0; r < 25; ++r) n += row_trimmed(r) == text;
    return n;
  }
  // The ASSERT checks return from this helper only, so after a failure here the calling test still
  // runs on.
  static void expect_keys(const std::optional<SortKeyList>& got, std::initializer_list<int> keys) {
    ASSERT_TRUE(got);
    const SortKeyList want = SortKeyList::of(keys);
    ASSERT_EQ(got->count, want.count);
    for (int i = 0; i < want.count; ++i) EXPECT_EQ(got->signed_key(i), want.signed_key(i)) << i;
  }
  bool shown(const std::string& text) const { return find_row(text) >= 0; }
  int bells() { return pc().console.bells(); }
};

TEST_F(SortQuestionTest, ShowsTheKeysAndSortsByTheTypedLine) {
  // Extension ascending, then date descending. DOC and TXT already differ on key 2, so key -7
  // never has to decide.
  keys().push_text("2,-7\r");
  expect_keys(sort_files(kSortAsk), {2, -7});
  EXPECT_EQ(selection_names(), (Names{"A.DOC", "B.TXT"}));
  const int top = find_row("Available sorting options (change sign for decreasing order):");
  ASSERT_GE(top, 0);
  const char* menu[] = {
      "   1 - filename             7 - date and time",
      "   2 - extension            8 - category",
      "   3 - disk name            9 - comment",
      "   4 - disk name as number  10 - archive file name",
      "   5 - subdirectory         11 - archive file extension",
      "   6 - size",
      "Enter/edit options separated by commas (none for unsorted) ESC to abort:",
      "2,-7",
      "Sorting...",
  };
  // The nine rows must follow the heading without a gap, from the first menu row at top + 1 to
  // "Sorting..." at top + 9.
  for (int i = 0; i < 9; ++i) EXPECT_EQ(row_trimmed(top + 1 + i), menu[i]);
  EXPECT_EQ(bells(), 0);
}

TEST_F(SortQuestionTest, EmptyLineLeavesTheFilesUnsorted) {
  // A line of separators alone yields the single key 0, not an empty list, and no sort is
  // announced.
  keys().push_text(" , \r");
  expect_keys(sort_files(kSortAsk), {0});
  EXPECT_EQ(selection_names(), (Names{"B.TXT", "A.DOC"}));
  EXPECT_FALSE(shown("Sorting..."));
}

TEST_F(SortQuestionTest, SortsTheCallersKeysWithoutAsking) {
  expect_keys(sort_files(kSortAsSet, SortKeyList::of({1})), {1});
  EXPECT_EQ(selection_names(), (Names{"A.DOC", "B.TXT"}));
  EXPECT_TRUE(shown("Sorting..."));
  // No keys were queued, so a question asked here would have run the script dry and raised this
  // count.
  EXPECT_EQ(keys().exhausted(), 0);
}

TEST_F(SortQuestionTest, StartsFromTheSortKeysSettingNotFromTheLastKeys) {
  // A run of blanks and commas separates just once, so this text reads as keys 1 and 2. The
  // caller's key 9 plays no part in this mode.
  std::strcpy(settings.sort_keys, "1  ,,2");
  keys().push_text("\r");
  expect_keys(ask_sort_keys(kSortAsk, SortKeyList::of({9})), {1, 2});
  keys().push_text(",-3");  // over the start of the setting's text
  // Erases the rest of the old text, whose final 2 would otherwise be read as a second key.
  keys().push_code(kCtrlEnd);
  keys().push_text("\r");
  expect_keys(ask_sort_keys(kSortAsk), {-3});
}

TEST_F(SortQuestionTest, RefusedLinesAreOfferedAgainAsTyped) {
  struct Case {
    const char* line;
    const char* shown;
    bool waits;
  };
  // Duplicates are found regardless of sign, and 0 may not repeat either. The fifth line has 13
  // entries and its last one repeats 4, yet the message is about the count, so the limit is tested
  // before the duplicate.
  const Case cases[] = {
      {"2,-2", "Duplicate sort option 2", false},
      {"0,0", "Duplicate sort option 0", false},
      {"13", "Illegal sort option 13", false},
      {"1,-13", "Illegal sort option -13", false},
      {"1,2,3,4,5,6,7,8,9,10,11,0,4", "Too many sort keys", false},
      {"3,x7", "Error, bad sort option x7 - hit any key", true},
  };
  for (const Case& c : cases) {
    // Rows left by the previous case would be counted by rows_reading and could satisfy `shown`,
    // so each case starts on an empty screen.
    clear_screen(kToScreen);
    screen.message_row = 0;
    keys().clear();
    const int bells_before = bells();
    keys().push_text(c.line);
    keys().push_text("\r");
    // Only the bad-option message stops for a key. Without this blank the Esc would be spent on
    // that wait and not on the line offered again.
    if (c.waits) keys().push_text(" ");
    keys().push_code(kEsc);
    EXPECT_FALSE(sort_files(kSortAsk)) << c.line;
    EXPECT_TRUE(shown(c.shown)) << c.line;
    EXPECT_EQ(bells() - bells_before, 1) << c.line;
    EXPECT_EQ(keys().exhausted(), 0) << c.line;
    EXPECT_EQ(rows_reading(c.line), 2) << c.line;  // typed, then offered again
    EXPECT_EQ(selection_names(), (Names{"B.TXT", "A.DOC"}));
  }
}

TEST_F(SortQuestionTest, TwelveKeysAreAccepted) {
  // Twelve is the limit and also the number of distinct keys, 0 to 11. Blanks separate as well as
  // commas, and -0 compares equal to 0.
  keys().push_text("1 2 3 4 5 6 7 8 9 10 11 -0\r");
  expect_keys(ask_sort_keys(kSortAsk), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0});
}

TEST_F(SortQuestionTest, ModeTwoKeepsTheCallersKeysInFront) {
  const SortKeyList by_disk = SortKeyList::of({3});
  keys().push_text("-1\r");
  // Both files are on disk D, so they tie on key 3 and the typed -1 decides: names descending, B
  // before A.
  expect_keys(sort_files(kSortAskAfterSet, by_disk), {3, -1});
  EXPECT_GE(find_row("3,-1"), 0);
  EXPECT_EQ(selection_names(), (Names{"B.TXT", "A.DOC"}));

  // The duplicate check covers the caller's keys too: 3 is typed once but already stands in front.
  keys().push_text("3\r");
  keys().push_code(kEsc);
  EXPECT_FALSE(ask_sort_keys(kSortAskAfterSet, by_disk));
  EXPECT_TRUE(shown("Duplicate sort option 3"));

  // Twelve typed keys would fit alone, but with the caller's key they make 13.
  keys().push_text("1,2,4,5,6,7,8,9,10,11,0,-5\r");
  keys().push_code(kEsc);
  EXPECT_FALSE(ask_sort_keys(kSortAskAfterSet, by_disk));
  EXPECT_TRUE(shown("Too many sort keys"));
}

TEST_F(SortQuestionTest, LeavingWithoutEnterUnsortsOrKeepsTheCallersKeys) {
  keys().push_text("1");
  // Ctrl+R ends the entry without Enter, so the typed 1 is dropped. Unlike Esc, which returns no
  // value, it still yields a key list: 0 or the caller's keys.
  keys().push_code(kCtrlR);
  expect_keys(ask_sort_keys(kSortAsk), {0});
  keys().push_text("1");
  keys().push_code(kCtrlR);
  expect_keys(ask_sort_keys(kSortAskAfterSet, SortKeyList::of({3})), {3});
}

TEST_F(SortQuestionTest, ProgramResetEndsTheBackupCheck) {
  listmakr::register_report_state();
  // Neither value is the default, so the checks after the reset can't pass by accident.
  backup_check = {true, 4};
  testing::reset_all();
  EXPECT_FALSE(backup_check.on);
  EXPECT_EQ(backup_check.disk, 0);
  EXPECT_EQ(catalog.selected, 0);
}

TEST(BackupCheckScope, SetsTheModeWhileItLives) {
  {
    // The inner block ends the scope object's life, so the checks after it see what its destructor
    // restored.
    const BackupCheckScope scope(7);
    EXPECT_TRUE(backup_check.on);
    EXPECT_EQ(backup_check.disk, 7);
  }
  EXPECT_FALSE(backup_check.on);
  EXPECT_EQ(backup_check.disk, 0);
}

}  // namespace
}  // namespace vlr
