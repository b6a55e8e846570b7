// The file-specification lists: splitting, walking and purging them, and
// the list editor in its full-screen and line forms.
#include "console/listedit.h"

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "console/keyboard.h"
#include "console/lineedit.h"
#include "support/snooping_keys.h"
#include "support/vpc.h"

namespace vlr {
namespace {

// Checks the list helpers on their own and then drives the list editor with scripted keys,
// comparing the returned entries, the page and the cursor. Lists are built by make_list or
// numbered_list, passed to the editor, which takes the entries over, and flattened by specs_of for
// comparison. A hook called at each key wait records the screen before that key is acted on, so an
// index into the snapshots counts key reads. Both forms of the editor are covered, the full-screen
// grid and the line-by-line prompt, along with the ways from the second into the first.
SpecList make_list(std::initializer_list<const char*> specs) {
  SpecList list;
  // Points at the empty link where the next entry belongs, so the list grows in the given order
  // without a special case for the first entry.
  SpecList* tail = &list;
  for (const char* s : specs) {
    *tail = std::make_unique<SpecEntry>();
    split_spec(s, (*tail)->name, (*tail)->ext);
    tail = &(*tail)->next;
  }
  return list;
}

// Entries are put in front, so counting down from n - 1 leaves F00 first. The names have two
// digits up to n = 100, which gives the five-character fields that push_moves counts on.
SpecList numbered_list(int n) {
  SpecList list;
  for (int i = n - 1; i >= 0; --i) {
    auto e = std::make_unique<SpecEntry>();
    std::string name = (i < 10 ? "F0" : "F") + std::to_string(i);
    std::strcpy(e->name, name.c_str());
    std::strcpy(e->ext, "X");
    // The old list has to move into the new entry before `list` is overwritten, or the entries
    // built so far would be freed.
    e->next = std::move(list);
    list = std::move(e);
  }
  return list;
}

// The bar keeps name and extension apart even if one of them is empty or the extension contains a
// period.
std::vector<std::string> specs_of(const SpecList& list) {
  std::vector<std::string> out;
  for (const SpecEntry* e = list.get(); e; e = e->next.get()) out.push_back(std::string(e->name) + "|" + e->ext);
  return out;
}

using Specs = std::vector<std::string>;

// Characters beyond the eighth are skipped up to the first period. In "ABCDEFGH*" the star is the
// ninth character and is lost, so the extension stays empty, whereas "AB*" ends in a kept star and
// gets "*". "A.B.C.D" splits at its first period and keeps three characters, "B.C".
TEST(SplitSpec, TakesAtMostEightAndThreeCharactersAndAStarForAMissingExtension) {
  struct Case {
    const char* text;
    const char* name;
    const char* ext;
  };
  const Case cases[] = {
      {"*.BAK", "*", "BAK"},
      {"ABCDEFGHIJ.TEXT", "ABCDEFGH", "TEX"},
      {"AB*", "AB*", "*"},
      {"*", "*", "*"},
      {"README", "README", ""},
      {"ABCDEFGH*", "ABCDEFGH", ""},
      {".TXT", "", "TXT"},
      {"A.B.C.D", "A", "B.C"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    // Junk in both buffers shows that split_spec terminates them even when it finds nothing to
    // store.
    char name[9] = "junk";
    char ext[4] = "jnk";
    split_spec(c.text, name, ext);
    EXPECT_STREQ(name, c.name) << c.text;
    EXPECT_STREQ(ext, c.ext) << c.text;
  }
}

class SpecListTest : public testing::VirtualPcTest {};

TEST_F(SpecListTest, FindCountAndPurgeWalkTheList) {
  SpecList list = make_list({"A.1", "B.2", "C.3", "D.4"});
  EXPECT_EQ(count_list(list), 4);
  EXPECT_STREQ(find_list(2, list)->name, "C");
  EXPECT_EQ(find_list(4, list), nullptr);
  // An entry counts as deleted once both its name and its extension are empty.
  find_list(1, list)->name[0] = find_list(1, list)->ext[0] = '\0';
  find_list(3, list)->name[0] = find_list(3, list)->ext[0] = '\0';
  EXPECT_EQ(count_list(list), 4);  // deleted entries still count
  list = purge_list(std::move(list));
  EXPECT_EQ(specs_of(list), (Specs{"A|1", "C|3"}));
  free_list(list);
  EXPECT_EQ(list, nullptr);
  EXPECT_EQ(count_list(list), 0);
  // A lone period splits into two empty parts, so the only entry is purged and the list becomes
  // null.
  EXPECT_EQ(purge_list(make_list({"."})), nullptr);
}

TEST_F(SpecListTest, ANegativeIndexIsReportedAndGivesTheFirstEntry) {
  SpecList list = make_list({"A.1", "B.2"});
  // Answers the wait of the error message; the check on pending keys below shows that it was read.
  keys().push(' ');
  EXPECT_EQ(find_list(-1, list), list.get());
  EXPECT_NE(row_text(0).find("find_list called with n < 0"), std::string::npos);
  EXPECT_EQ(keys().pending(), 0u);
}

class ListEditTest : public testing::VirtualPcTest {
 protected:
  // Cursor cell (row * 80 + col) at each key wait.
  std::vector<int> cursors;
  testing::SnoopingKeys* snoop = nullptr;

  void SetUp() override {
    VirtualPcTest::SetUp();
    snoop = &testing::SnoopingKeys::install();
    // The default hook records only the cursor. A test that sets its own on_wait replaces it and
    // must record the cursor itself if it needs `cursors`.
    snoop->on_wait = [this] { cursors.push_back(page().cursor_cell()); };
  }
  // The grid has 20 rows and five columns, each 15 cells wide: cell(2, 5) is 5 * 80 + 30 = 430.
  static int cell(int col, int row) { return row * 80 + col * 15; }
  SpecList edit(SpecList list, int full_screen) {
    SpecList result = GET_LIST(list, full_screen);
    EXPECT_EQ(list, nullptr);  // the editor took the old entries over
    return result;
  }
};

TEST_F(ListEditTest, FullScreenShowsTheEntriesAndStartsOnTheFreeSlot) {
  std::vector<std::string> rows;
  snoop->on_wait = [&] {
    cursors.push_back(page().cursor_cell());
    // Only the first wait fills `rows`, so they show the page before any key has changed it.
    if (rows.empty())
      for (int r : {0, 1, 2, 3, 24}) rows.push_back(row_trimmed(r));
  };
  // "*.BAK" and its Enter are six reads, so cursors[6] is the first wait after the entry was
  // stored.
  keys().push_text("*.BAK\rAB*\r");
  keys().push_code(kF10);
  SpecList list = edit(make_list({"A.1", "B.2", "C.3"}), 1);
  EXPECT_EQ(rows, (Specs{"A.1", "B.2", "C.3", "", "^R - Redraw,  ^A - delete All, ^E - delete Entry, F10 - done"}));
  ASSERT_GE(cursors.size(), 8u);
  EXPECT_EQ(cursors[0], cell(0, 3));
  EXPECT_EQ(cursors[6], cell(0, 4));  // after *.BAK: the new free slot
  EXPECT_EQ(specs_of(list), (Specs{"A|1", "B|2", "C|3", "*|BAK", "AB*|*"}));
  EXPECT_FALSE(vlr::edit.escape);
  EXPECT_EQ(row_trimmed(0), "");  // cleared on return
  EXPECT_EQ(row_trimmed(24), "");
}

TEST_F(ListEditTest, TheHelpLineHighlightsItsKeyLetters) {
  std::uint8_t r_attr = 0, plain_attr = 0;
  snoop->on_wait = [&] {
    // Columns 5 and 6 hold the 'R' and the 'e' of "Redraw".
    r_attr = attr_at(24, 5);
    plain_attr = attr_at(24, 6);
  };
  keys().push_code(kF10);
  edit(nullptr, 1);
  EXPECT_EQ(r_attr, 0x0F);
  EXPECT_EQ(plain_attr, 0x07);
}

TEST_F(ListEditTest, CtrlEMarksAnEntryDeletedAndCtrlRClosesTheGap) {
  std::vector<std::string> row1;
  snoop->on_wait = [&] {
    cursors.push_back(page().cursor_cell());
    // Twelve cells reach past the end of a short entry, so remains of a longer text such as
    // "(deleted)" would show up.
    row1.push_back(row_text(1).substr(0, 12));
  };
  keys().push_code(kUp);
  keys().push_code(kUp);  // (0, 1): B.2
  keys().push(kCtrlE);
  keys().push(kCtrlR);
  keys().push_code(kF10);
  SpecList list = edit(make_list({"A.1", "B.2", "C.3"}), 1);
  // Each snapshot is taken before the key read is acted on.
  ASSERT_GE(row1.size(), 7u);
  // Each kUp takes two reads, as an extended key arrives in two parts. The two use waits 0 to 3,
  // kCtrlE is read at 4 and kCtrlR at 5, so snapshot 5 shows the deletion and snapshot 6 the
  // closed gap.
  EXPECT_EQ(row1[5], "(deleted)   ");
  EXPECT_EQ(row1[6], "C.3         ");
  EXPECT_EQ(cursors[6], cell(0, 2));  // the free slot after the purge
  EXPECT_EQ(specs_of(list), (Specs{"A|1", "C|3"}));
}

TEST_F(ListEditTest, TypingOnADeletedEntryBlanksItFirst) {
  std::vector<std::string> row1;
  snoop->on_wait = [&] { row1.push_back(row_text(1).substr(0, 12)); };
  keys().push_code(kUp);
  keys().push_code(kUp);
  keys().push(kCtrlE);
  keys().push_text("Z.Q\r");
  keys().push_code(kF10);
  SpecList list = edit(make_list({"A.1", "B.2", "C.3"}), 1);
  ASSERT_GE(row1.size(), 7u);
  // Waits 0 to 3 belong to the two kUp, 4 to kCtrlE and 5 to the 'Z'. The new entry then takes the
  // deleted one's place in the list.
  EXPECT_EQ(row1[6], "Z           ");  // waiting for the period
  EXPECT_EQ(specs_of(list), (Specs{"A|1", "Z|Q", "C|3"}));
}

// Moves spelled as letters: H Home, U Up, D Down, L Left, c Ctrl-Left (all
// leave a field at once, its cursor being on the first character), E End,
// R Right and C Ctrl-Right (pressed until they leave the five-character
// field "Fnn.X").
void push_moves(platform::ScriptedKeys& keys, const char* moves) {
  for (const char* m = moves; *m; ++m) {
    switch (*m) {
      case 'H': keys.push_code(kHome); break;
      case 'E':
        // The first kEnd goes to the end of the text, the second leaves the field.
        for (int i = 0; i < 2; ++i) keys.push_code(kEnd);
        break;
      case 'U': keys.push_code(kUp); break;
      case 'D': keys.push_code(kDown); break;
      case 'L': keys.push_code(kLeft); break;
      case 'c': keys.push_code(kCtrlLeft); break;
      case 'R':
        // Five presses take the cursor from 0 to 5, behind the last character, and the sixth
        // leaves.
        for (int i = 0; i < 6; ++i) keys.push_code(kRight);
        break;
      case 'C':
        // In "Fnn.X" the stops are 4, after the period, and 5, the end; the third press leaves.
        for (int i = 0; i < 3; ++i) keys.push_code(kCtrlRight);
        break;
    }
  }
}

// With 45 entries, columns 0 and 1 are full and column 2 holds rows 0 to 4, with the free slot at
// (2, 5). Ctrl-Right goes to the last column that has the current row and Ctrl-Left to column 0.
// End goes to the free slot, or to the first entry when 100 entries leave none.
TEST_F(ListEditTest, MovesWrapAroundTheFiveColumns) {
  struct Case {
    int entries;
    const char* moves;
    int col, row;
  };
  const Case cases[] = {
      {45, "HU", 0, 19},      // row 0 to row 19 of the column
      {45, "HRRU", 2, 5},     // row 19 of column 2 is empty: the free slot
      {45, "HDDDRRR", 0, 3},  // past the free slot: column 0
      {45, "HDDDL", 2, 3},    // left of column 0: the last column holding that row
      {45, "HC", 2, 0},      {45, "HE", 2, 5},    {100, "HDE", 0, 0},  // no free slot with 100 entries
      {100, "HDDCR", 0, 2},                                            // column 4 to column 0
      {100, "HL", 4, 0},     {100, "HDCc", 0, 1},
  };
  for (const Case& c : cases) {
    // The hook appends across cases, so without this a case that recorded nothing would be judged
    // by its predecessor's last cursor.
    cursors.clear();
    push_moves(keys(), c.moves);
    keys().push(kEsc);
    SpecList list = edit(numbered_list(c.entries), 1);
    ASSERT_FALSE(cursors.empty());
    EXPECT_EQ(cursors.back(), cell(c.col, c.row)) << c.entries << " entries, " << c.moves;
    EXPECT_EQ(count_list(list), c.entries);  // moving stores each field unchanged
    EXPECT_EQ(specs_of(list).back(), "F" + std::to_string(c.entries - 1) + "|X");
  }
}

TEST_F(ListEditTest, EnterOnTheLastOfAHundredEntriesWrapsToTheFirst) {
  keys().push_code(kHome);
  keys().push_code(kLeft);  // (4, 0)
  // Nineteen steps down from (4, 0) reach (4, 19), which is entry 4 * 20 + 19 = 99, the last one.
  for (int i = 0; i < 19; ++i) keys().push_code(kDown);
  keys().push_text("\r");
  keys().push(kEsc);
  SpecList list = edit(numbered_list(100), 1);
  EXPECT_EQ(cursors.back(), cell(0, 0));
  EXPECT_EQ(count_list(list), 100);
}

// Enter stores "B.2". "C.3" is complete when Esc arrives but has not been stored, so it is
// dropped.
TEST_F(ListEditTest, EscKeepsWhatWasStoredButNotTheFieldBeingTyped) {
  keys().push_text("B.2\rC.3\x1b");
  SpecList list = edit(make_list({"A.1"}), 1);
  EXPECT_EQ(specs_of(list), (Specs{"A|1", "B|2"}));
  EXPECT_TRUE(vlr::edit.escape);
}

TEST_F(ListEditTest, CtrlAEmptiesTheList) {
  keys().push(kCtrlA);
  keys().push_text("X.Y\r");
  keys().push_code(kF10);
  SpecList list = edit(make_list({"A.1", "B.2", "C.3"}), 1);
  EXPECT_EQ(specs_of(list), (Specs{"X|Y"}));
}

TEST_F(ListEditTest, AKeyWithoutAMeaningStoresTheFieldAndSoundsTheAlarm) {
  keys().push_text("D.4");
  keys().push_code(kPgDn);
  keys().push_code(kF10);
  SpecList list = edit(make_list({"A.1"}), 1);
  EXPECT_EQ(specs_of(list), (Specs{"A|1", "D|4"}));
  EXPECT_EQ(pc().console.bells(), 1);
}

TEST_F(ListEditTest, TheLineFormReplacesTheOldListEntryByEntry) {
  std::vector<std::string> first_rows;
  snoop->on_wait = [&] {
    if (first_rows.empty()) first_rows = {row_trimmed(0), row_trimmed(1)};
  };
  // The typed "a.b" is stored in upper case, a lone star also gets a star as extension, and the
  // last Enter, on an empty field, ends the list.
  keys().push_text("a.b\rC.D\r*\r\r");
  SpecList list = edit(make_list({"OLD.X"}), 0);
  EXPECT_EQ(first_rows, (Specs{"Hit TAB to edit filespec's in full-screen display", "Filespec:"}));
  EXPECT_EQ(specs_of(list), (Specs{"A|B", "C|D", "*|*"}));
  EXPECT_FALSE(vlr::edit.escape);
}

// An Enter at the first prompt gives an empty list, not the old one. Esc keeps the entries already
// confirmed, drops the one being typed and sets the escape flag.
TEST_F(ListEditTest, TheLineFormEndsAtAnEmptyEnterOrEsc) {
  keys().push_text("\r");
  EXPECT_EQ(edit(make_list({"OLD.X"}), 0), nullptr);
  EXPECT_FALSE(vlr::edit.escape);
  keys().push_text("A.B\rC.D\x1b");
  EXPECT_EQ(specs_of(edit(make_list({"OLD.X"}), 0)), (Specs{"A|B"}));
  EXPECT_TRUE(vlr::edit.escape);
}

// Tab before anything is typed opens the old list unchanged. Once entries have been typed they
// replace it, and the full-screen form shows only those.
TEST_F(ListEditTest, TabInTheLineFormOpensTheFullScreenForm) {
  std::vector<std::string> rows;
  snoop->on_wait = [&] { rows.push_back(row_trimmed(0) + "/" + row_trimmed(1)); };
  keys().push_text("\t");
  keys().push_code(kF10);
  EXPECT_EQ(specs_of(edit(make_list({"OLD.X"}), 0)), (Specs{"OLD|X"}));
  EXPECT_EQ(rows.back(), "OLD.X/");

  rows.clear();
  keys().push_text("A.B\rC.D\t");  // entries typed so far, the tabbed one too
  keys().push_code(kF10);
  EXPECT_EQ(specs_of(edit(make_list({"OLD.X"}), 0)), (Specs{"A|B", "C|D"}));
  EXPECT_EQ(rows.back(), "A.B/C.D");
}

// The hundredth entry switches forms without a Tab, so the kF10 that follows is read by the
// full-screen editor and ends it.
TEST_F(ListEditTest, TheLineFormTurnsFullScreenAtAHundredEntries) {
  for (int i = 0; i < 100; ++i) keys().push_text("N" + std::to_string(i) + ".T\r");
  keys().push_code(kF10);
  SpecList list = edit(nullptr, 0);
  EXPECT_EQ(count_list(list), 100);
  EXPECT_EQ(cursors.back(), cell(0, 0));  // full-screen, no free slot
}

}  // namespace
}  // namespace vlr
