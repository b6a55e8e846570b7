// VLRSPLIT's volume list on the virtual PC: the layout in columns of 13,
// marked names highlighted, every movement key of the table (seen through
// the entry a following Space marks), paging, and the sort question.
#include "vlrsplit/volume_list.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "console/keyboard.h"
#include "console/screen.h"
#include "support/vpc.h"

namespace vlr {
namespace {

// 24 rows of 6 columns: a page holds 144 names.
constexpr int kPage = 144;

// Each name is V, three digits and seven blanks, 11 characters in all, and its number is the
// volume's index, so a name seen on the screen tells which record it is.
std::vector<VolumeRecord> named_volumes(int n) {
  std::vector<VolumeRecord> volumes(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) std::snprintf(volumes[i].name, sizeof volumes[i].name, "V%03d       ", i);
  return volumes;
}

class VolumeList : public testing::VirtualPcTest {
 protected:
  // One full page of 144 and six names over, so the last page is a single short column, V144 to
  // V149.
  std::vector<VolumeRecord> volumes = named_volumes(150);
  split::Marks marks;

  void SetUp() override {
    testing::VirtualPcTest::SetUp();
    set_display(kMethodCga);
  }
  // Runs the list on `typed`, then W.
  split::ListChoice choose(const std::string& typed) {
    // Keys left over from an earlier run would be read before the ones typed here.
    keys().clear();
    // The cast keeps a byte above 127 from being sign-extended into another key code.
    for (char c : typed) keys().push(static_cast<std::uint8_t>(c));
    keys().push('W');
    marks.assign(volumes.size(), 1);  // cleared by the list
    return split::choose_volumes(volumes, marks);
  }
  void press(std::uint16_t code) { keys().push_code(code); }
  // The volumes marked by `moves` followed by Space.
  std::vector<int> marked_after(const std::vector<std::uint16_t>& moves) {
    keys().clear();
    for (std::uint16_t k : moves) press(k);
    // The cursor cannot be read directly; the entry this Space marks shows where the moves left
    // it.
    press(kSpace);
    press('W');
    marks.assign(volumes.size(), 0);
    EXPECT_EQ(split::choose_volumes(volumes, marks), split::ListChoice::write);
    std::vector<int> out;
    for (std::size_t v = 0; v < marks.size(); ++v)
      if (marks[v]) out.push_back(static_cast<int>(v));
    return out;
  }
};

TEST_F(VolumeList, ColumnsOfThirteenAndTheKeyLine) {
  EXPECT_EQ(choose(" "), split::ListChoice::write);
  // A column is 24 names deep and 13 characters wide, so V024 starts at 13 and V048 at 26.
  EXPECT_EQ(row_text(0).substr(0, 30), "V000         V024         V048");
  // The sixth column starts at 5 * 13 = 65, and its last name is 5 * 24 + 23 = 143.
  EXPECT_EQ(row_text(23).substr(65, 11), "V143       ");
  EXPECT_EQ(row_trimmed(24), "space - toggle mark, arrows or PgUp/PgDn - move, S - sort, W - write, A - abort");
  // The Space marked V000: it is highlighted, its neighbour is not.
  EXPECT_EQ(marks[0], 1);
  EXPECT_EQ(marks[1], 0);
  EXPECT_EQ(attr_at(0, 0), screen.highlight_attr);
  // Space has moved the cursor to V001, so the highlight here stands for the mark and not for the
  // cursor.
  EXPECT_EQ(attr_at(1, 0), screen.normal_attr);
}

// An entry's number is 144 * page + 24 * column + row: Down then Ctrl+Right gives column 5, row 1,
// which is 121. On the short page Up wraps from 144 to 149, and Right has no other column and
// stays at 145.
TEST_F(VolumeList, EveryMovementKey) {
  struct Case {
    const char* what;
    std::vector<std::uint16_t> moves;
    int marked;
  } cases[] = {
      {"Down", {kDown}, 1},
      {"Up from the top row to the column's last", {kUp}, 23},
      {"Up", {kDown, kDown, kUp}, 1},
      {"Down from the last row to the top", {kUp, kDown}, 0},
      {"Right", {kRight}, 24},
      {"Right past the last column", {kRight, kRight, kRight, kRight, kRight, kRight}, 0},
      {"Left from the first column to the last", {kLeft}, 120},
      {"Left", {kRight, kRight, kLeft}, 24},
      {"End", {kRight, kEnd}, 47},
      {"Home", {kRight, kDown, kHome}, 0},
      {"Ctrl+Right", {kDown, kCtrlRight}, 121},
      {"Ctrl+Left", {kDown, kCtrlRight, kCtrlLeft}, 1},
      {"Ctrl+End", {kCtrlEnd}, 143},
      {"PgDn", {kPgDn}, 144},
      {"PgDn on the last page", {kPgDn, kPgDn}, 149},
      {"PgUp", {kPgDn, kDown, kPgUp}, 0},
      {"PgUp on the first page", {kDown, kPgUp}, 0},
      {"Up on a short last page", {kPgDn, kUp}, 149},
      {"Right on a one-column page", {kPgDn, kDown, kRight}, 145},
      {"Down after the last volume", {kPgDn, kCtrlEnd, kDown}, 144},
      {"other keys", {'x', kF1}, 0},
  };
  // Comparing the whole list also proves that the moves themselves mark nothing.
  for (const Case& k : cases) EXPECT_EQ(marked_after(k.moves), std::vector<int>{k.marked}) << k.what;
}

TEST_F(VolumeList, SpaceTogglesAndMovesDown) {
  // Two Spaces mark 0 and 1 and leave the cursor on 2; after two Ups the closing Space of
  // marked_after unmarks 0.
  EXPECT_EQ(marked_after({kSpace, kSpace, kUp, kUp}), (std::vector<int>{1}));
  EXPECT_EQ(marked_after({kSpace, kSpace}), (std::vector<int>{0, 1, 2}));
}

TEST_F(VolumeList, AFullLastPageKeepsItsPageOnPgDn) {
  volumes = named_volumes(2 * kPage);
  // 288 names fill two pages exactly. The second PgDn goes to the last name, 287, and opens no
  // empty third page.
  EXPECT_EQ(marked_after({kPgDn, kPgDn}), std::vector<int>{2 * kPage - 1});
  EXPECT_EQ(row_text(0).substr(0, 4), "V144");
}

TEST_F(VolumeList, AnEmptyListCanOnlyBeWrittenOrAborted) {
  volumes.clear();
  EXPECT_EQ(marked_after({kDown, kRight, kCtrlEnd, kPgDn}), std::vector<int>{});
  // The W before it ended the first list, so this key is for the second one; a small letter works
  // as well.
  keys().push('a');
  EXPECT_EQ(split::choose_volumes(volumes, marks), split::ListChoice::abort);
}

TEST_F(VolumeList, TheSortQuestionOrdersTheDisplayOnly) {
  volumes = named_volumes(4);
  const std::uint32_t free[] = {10, 40, 20, 40};
  for (int i = 0; i < 4; ++i) volumes[i].free_bytes = free[i];
  // 7 is no option: the question comes again.
  keys().push_text("S7\r1\r ");
  keys().push('W');
  marks.assign(4, 0);
  EXPECT_EQ(split::choose_volumes(volumes, marks), split::ListChoice::write);
  EXPECT_EQ(row_trimmed(0), "V001");
  EXPECT_EQ(row_trimmed(1), "V003");
  EXPECT_EQ(row_trimmed(2), "V002");
  EXPECT_EQ(row_trimmed(3), "V000");
  // Marks go by catalog number, not by row: the top row shows V001, so entry 1 is set. V001 and
  // V003 both have 40 free and stand in name order.
  EXPECT_EQ(marks, (split::Marks{0, 1, 0, 0}));
}

TEST_F(VolumeList, SortOrders) {
  std::vector<VolumeRecord> v(4);
  const char* names[] = {"DISK10     ", "BACKUP 2   ", "DISK9      ", "A          "};
  // Dates sort newest first. 0x9000 counts as older than both 0x1000 and 0x0800 and comes last;
  // the two equal dates fall back on the name, A before DISK10.
  const std::uint16_t dates[] = {0x1000, 0x0800, 0x9000, 0x1000};
  for (int i = 0; i < 4; ++i) {
    std::snprintf(v[i].name, sizeof v[i].name, "%s", names[i]);
    v[i].date = dates[i];
    v[i].free_bytes = 5;
  }
  struct Case {
    split::SortOrder how;
    std::vector<std::uint16_t> want;
  } cases[] = {
      {split::kByName, {3, 1, 0, 2}},
      {split::kByFreeSpace, {3, 1, 0, 2}},  // all equal: by name
      // 0x9000 is before 0x1000 as a signed 16-bit difference
      {split::kByDate, {3, 0, 1, 2}},
      {split::kByNumber, {3, 1, 2, 0}},
  };
  // By name DISK10 precedes DISK9, since 1 sorts before 9; by number 9 precedes 10.
  for (const Case& k : cases) {
    std::vector<std::uint16_t> order;
    split::sort_volumes(v, k.how, order);
    EXPECT_EQ(order, k.want) << k.how;
  }
}

}  // namespace
}  // namespace vlr
