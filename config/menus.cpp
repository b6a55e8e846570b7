/*
 * Builds the configuration menus as static arrays of records that hold pointers straight into the
 * settings block, so a menu works on the live values and not on a copy. Small builder functions
 * pair each kind of item with the target it needs. Tables with a single column get their cursor
 * links from a pass that runs once after the arrays are built, while the two tables with
 * side-by-side columns spell theirs out by record number. Control enters at the primary table and
 * goes on through sub-menu pointers or action functions, which is why the sub-menus are defined
 * before the tables that point to them.
 */
#include "config/menus.h"

#include <cstring>

#include "base/settings.h"
#include "config/colours.h"
#include "config/configfile.h"
#include "config/macros.h"
#include "console/menu_records.h"

namespace vlr {

namespace {

// ---- record builders --------------------------------------------------------

using Links = MenuLinks;

// An item whose highlighted letter is the first `hilite` in its text (the
// hot key unless the label shows another letter).
MenuItem make(int row, int col, const char* text, char key, MenuKind kind, int value_col, int width, Links l,
              MenuTarget target, char hilite) {
  // Capitals inside a label mark the letter to light: "Auto caTegory for all files" has its T in
  // upper case because 'T' is the key. When a key changes, the spelling of the label has to change
  // with it.
  return menu_item(row, col, text, key, kind, value_col, width, l, lit_letter(text, hilite), target);
}

MenuItem flag_item(int row, int col, const char* text, char key, int value_col, Links l, FlagSetting f,
                   char hilite = 0) {
  // A zero `hilite` means that the key itself is lit. The snow item is the one that passes its own
  // letter: its key is 'U' and the lit letter is the W of "snoW".
  return make(row, col, text, key, kMenuYesNo, value_col, 0, l, {.word = &settings.flags[f]},
              hilite != 0 ? hilite : key);
}

// For a label that says the opposite of the stored flag: "Enable Alarm sound" is bound to
// kFlagAlarmOff, so a set flag stands for the answer no. Code that reads such a flag must keep to
// the stored sense, not to the wording of the menu.
MenuItem inverted_flag_item(int row, int col, const char* text, char key, int value_col, Links l, FlagSetting f) {
  return make(row, col, text, key, kMenuInvYesNo, value_col, 0, l, {.word = &settings.flags[f]}, key);
}

// `type` picks both the label and the flag from the same entry of archive_type_table, so the two
// cannot drift apart. The key is given by hand, however, and has to be adapted when the order or
// the extensions of that table change.
MenuItem archive_item(int row, int col, char key, int value_col, Links l, int type) {
  return make(row, col, archive_type_table[type].ext, key, kMenuYesNo, value_col, 0, l,
              {.word = archive_type_table[type].flag}, key);
}

MenuItem number_item(int row, int col, const char* text, char key, int value_col, int width, Links l, WordSetting w) {
  return make(row, col, text, key, kMenuNumber, value_col, width, l, {.word = &settings.words[w]}, key);
}

// The record carries the pointer and `width` but no buffer size, so the width given in a table
// must suit the array behind `target`, its ending NUL included.
MenuItem string_item(int row, int col, const char* text, char key, int value_col, int width, Links l, char* target) {
  return make(row, col, text, key, kMenuString, value_col, width, l, {.text = target}, key);
}

// The setting stores a position in `texts`, not the text: with kDateStyles, 0 is mm/dd/yy and 3 is
// 01-Jan-87. Since the word settings go into the configuration file as numbers, reordering such a
// list would change the meaning of files already saved.
MenuItem choice_item(int row, int col, const char* text, char key, int value_col, int width, Links l,
                     const char* const* texts, std::uint16_t* index) {
  return make(row, col, text, key, kMenuChoice, value_col, width, l, {.word = index, .choices = texts}, key);
}

// The targets are addresses of pointers, not of characters, so they need pointer variables that
// live as long as the table; drive_root_ref and drive_pattern_ref provide them. Both are bound to
// one item so that the root path and the file pattern stay on the same drive.
MenuItem letter_item(int row, int col, const char* text, char key, int value_col, int width, Links l, char** first,
                     char** second) {
  return make(row, col, text, key, kMenuLetter, value_col, width, l, {.letter = first, .second_letter = second}, key);
}

MenuItem sub_menu_item(int row, int col, const char* text, char key, Links l, MenuItem* menu) {
  return make(row, col, text, key, kMenuSubMenu, 0, 0, l, {.submenu = menu}, key);
}

// `arg` is stored in the record for the action. It matters to run_macro_editor alone; the other
// actions in these tables ignore their parameter and can leave it at 0.
MenuItem action_item(int row, int col, const char* text, char key, Links l, MenuAction action, std::uint16_t arg = 0) {
  return make(row, col, text, key, kMenuAction, 0, 0, l, {.action = action, .arg = arg}, key);
}

MenuItem list_item(int row, int col, const char* text, char key, Links l, SpecList* list) {
  return make(row, col, text, key, kMenuList, 0, 0, l, {.list = list}, key);
}

// Closes a table: last_item is applied to this record, so nothing may follow it. Its key is 'R' in
// every menu, which means that no other item of the same table can have that letter.
MenuItem return_item(int row, int col, const char* text, Links l) {
  return last_item(make(row, col, text, 'R', kMenuReturn, 0, 0, l, {}, 'R'));
}

// A label cannot be selected and has no key or links, but it still takes up a record. Adding one
// shifts the numbers of all records behind it, including those named in hand-written links.
MenuItem label_item(int row, int col, const char* text) { return menu_label(row, col, text); }

// ---- bound values -------------------------------------------------------------

const char* const kMethodNames[] = {"DOS", "MDA", "CGA", ""};
const char* const kFileNameStyles[] = {"FN  EXT", "FN.EXT", ""};
// Shared by the archive and the category delimiter, each with its own index word, so a change here
// affects both.
const char* const kDelimiters[] = {"none", "(...)", "<...>", "[...]", ""};
const char* const kDateStyles[] = {"mm/dd/yy", "dd/mm/yy", "yy/mm/dd", "01-Jan-87", ""};

// A drive item changes the first character of the drive's root path and
// of its file pattern.
char* drive_root_ref[2] = {settings.drive_root[0], settings.drive_root[1]};
char* drive_pattern_ref[2] = {settings.drive_pattern[0], settings.drive_pattern[1]};

// Has to be passed explicitly by the "Keyboard macros" item: the default argument of action_item
// is 0, and macros(0) empties all 26 macros instead of opening the editor.
constexpr std::uint16_t kMacroEditMode = 1;

void run_macro_editor(std::uint16_t mode) { macros(mode); }
void run_colour_editor(std::uint16_t) { set_colours(); }
// A MenuAction returns nothing, so the Outcome of getconf ends here and the menu does not learn
// whether the file was read.
void run_getconf(std::uint16_t) { getconf(ConfigName::ask); }
void run_save_config(std::uint16_t) { save_config(); }

constexpr const char* kBackToPrimary = "Return to primary configuration menu";

// ---- the tables ---------------------------------------------------------------

// The links of an item in a table whose items stand in one column are
// set by link_one_column once the table is built.
constexpr Links kInColumn{0, 0, 0, 0};

// Up and Down go to the selectable item before and after (the first and
// the last item stay where they are), Left and Right stay.
template <std::size_t N>
bool link_one_column(MenuItem (&menu)[N]) {
  // Links are signed bytes, so a table linked this way must not have record numbers above 127.
  const auto b = [](std::size_t i) { return static_cast<std::int8_t>(i); };
  std::size_t previous = 0;
  // Starts at 1 because record 0 is the header. That also leaves 0 free to mean in `previous` that
  // no selectable item has been met yet.
  for (std::size_t i = 1; i < N; ++i) {
    // Labels are stepped over without becoming `previous`, so the links join the items on either
    // side. In format_menu the label is record 5: record 4 gets 6 as its down link and record 6
    // gets 4 as its up link.
    if (menu[i].kind == kMenuLabel) continue;
    menu[i].link_up = b(previous != 0 ? previous : i);
    menu[i].link_down = b(i);
    menu[i].link_left = menu[i].link_right = b(i);
    // Replaces the link to itself that the previous item got in its own round. No later item does
    // this for the last one, so its down link keeps pointing to itself.
    if (previous != 0) menu[previous].link_down = b(i);
    previous = i;
  }
  // The constant result lets the calls stand in the initialiser of kColumnsLinked, where a false
  // would stop the && chain and leave the remaining tables without links.
  return true;
}

// The 8 before the box in the header is the number of the return item, which is the last record.
// The other tables follow the same pattern, so this number must grow when an item is added.
MenuItem printer_menu[] = {
    menu_header("Printer configuration menu", 27, 1, 8, {20, 0, 60, 12}),
    number_item(3, 22, "Paper Width to right margin", 'W', 56, 3, kInColumn, kWordPaperWidth),
    number_item(4, 22, "Paper Length", 'L', 56, 3, kInColumn, kWordPaperLength),
    number_item(5, 22, "Left Margin", 'M', 56, 3, kInColumn, kWordLeftMargin),
    number_item(6, 22, "Top margin", 'T', 56, 3, kInColumn, kWordTopMargin),
    number_item(7, 22, "Bottom margin", 'B', 56, 3, kInColumn, kWordBottomMargin),
    flag_item(8, 22, "Use Form feeds", 'F', 56, kInColumn, kFlagFormFeeds),
    flag_item(9, 22, "Pause at page breaks", 'P', 56, kInColumn, kFlagPauseAtBreaks),
    return_item(11, 22, kBackToPrimary, kInColumn),
};

MenuItem size_menu[] = {
    menu_header("Database size limits", 30, 1, 4, {18, 0, 62, 8}),
    number_item(3, 20, "Maximum number of Files", 'F', 56, 5, kInColumn, kWordMaxFiles),
    number_item(4, 20, "Maximum number of Subdirectories", 'S', 56, 5, kInColumn, kWordMaxSubdirs),
    number_item(5, 20, "Maximum number of Disks", 'D', 56, 5, kInColumn, kWordMaxDisks),
    return_item(7, 20, kBackToPrimary, kInColumn),
};

// The records of the table, in order; the links name them.
enum IndexingRecord : int {
  // Counting starts at 1 because the header is record 0. The names must follow the initialisers of
  // indexing_menu one for one, which the compiler does not check: a record added there but not
  // here would send the links behind it to the wrong items. kArchiveLabel is therefore listed
  // although no link names it.
  kDrive1 = 1,
  kDrive2,
  kMakeIdEntries,
  kAskReplace,
  kAutoComment,
  kAutoCategory,
  kAskExtract,
  kExtractComments,
  kCategoryString,
  kArchiveLabel,
  kArchive0,
  kArchive1,
  kArchive2,
  kArchive3,
  kArchive4,
  kArchive5,
  kArchive6,
  kArchive7,
  kArchive8,
  kIndexingReturn
};

// Linked by hand, in the order up, down, left, right, because the archive types stand in two
// columns; link_one_column would overwrite these links. Right from kArchive3 leads to kArchive8 in
// the same row, and Left leads back. kArchive4 has no neighbour on the right and stays where it
// is. The right column ends at kArchive8, so the return item is reached from the left column,
// through kArchive4.
MenuItem indexing_menu[] = {
    menu_header("Indexing configuration menu", 26, 1, kIndexingReturn, {12, 0, 68, 23}),
    letter_item(3, 14, "Indexing drive number 1", '1', 66, 2, {kDrive1, kDrive2, kDrive1, kDrive1}, &drive_root_ref[0],
                &drive_pattern_ref[0]),
    letter_item(4, 14, "Indexing drive number 2", '2', 66, 2, {kDrive1, kMakeIdEntries, kDrive2, kDrive2},
                &drive_root_ref[1], &drive_pattern_ref[1]),
    flag_item(5, 14, "Make .ID entries (allows disk/subdir comments)", 'D', 64,
              {kDrive2, kAskReplace, kMakeIdEntries, kMakeIdEntries}, kFlagMakeIdEntries),
    flag_item(6, 14, "Ask Before replacing", 'B', 64, {kMakeIdEntries, kAutoComment, kAskReplace, kAskReplace},
              kFlagAskReplace),
    flag_item(7, 14, "Auto coMment after disk indexed", 'M', 64,
              {kAskReplace, kAutoCategory, kAutoComment, kAutoComment}, kFlagAutoComment),
    flag_item(8, 14, "Auto caTegory for all files", 'T', 64, {kAutoComment, kAskExtract, kAutoCategory, kAutoCategory},
              kFlagAutoCategory),
    flag_item(9, 14, "Ask before eXtracting archive info", 'X', 64,
              {kAutoCategory, kExtractComments, kAskExtract, kAskExtract}, kFlagAskExtract),
    flag_item(10, 14, "Extract comments from archive files", 'E', 64,
              {kAskExtract, kCategoryString, kExtractComments, kExtractComments}, kFlagExtractComments),
    string_item(12, 14, "Auto cateGory string", 'G', 42, 25,
                {kExtractComments, kArchive0, kCategoryString, kCategoryString}, settings.auto_category),
    label_item(14, 14, "File extensions for archive information extraction"),
    archive_item(16, 19, 'C', 26, {kCategoryString, kArchive1, kArchive0, kArchive5}, 0),
    archive_item(17, 19, 'A', 26, {kArchive0, kArchive2, kArchive1, kArchive6}, 1),
    archive_item(18, 19, 'L', 26, {kArchive1, kArchive3, kArchive2, kArchive7}, 2),
    archive_item(19, 19, 'H', 26, {kArchive2, kArchive4, kArchive3, kArchive8}, 3),
    archive_item(20, 19, 'S', 26, {kArchive3, kIndexingReturn, kArchive4, kArchive4}, 4),
    archive_item(16, 39, 'P', 46, {kArchive5, kArchive6, kArchive0, kArchive5}, 5),
    archive_item(17, 39, 'K', 46, {kArchive5, kArchive7, kArchive1, kArchive6}, 6),
    archive_item(18, 39, 'Z', 46, {kArchive6, kArchive8, kArchive2, kArchive7}, 7),
    archive_item(19, 39, 'O', 46, {kArchive7, kArchive8, kArchive3, kArchive8}, 8),
    return_item(22, 14, kBackToPrimary, {kArchive4, kIndexingReturn, kIndexingReturn, kIndexingReturn}),
};

// The writing method is kept in settings.method_setting, outside the words array, so code that
// runs through settings.words does not cover it.
MenuItem video_menu[] = {
    menu_header("Video board configuration", 27, 1, 4, {12, 0, 68, 8}),
    choice_item(3, 14, "Screen writing method (changes only on menu exit)", 'S', 64, 4, kInColumn, kMethodNames,
                &settings.method_setting),
    flag_item(4, 14, "Suppress snoW on CGA", 'U', 64, kInColumn, kFlagSuppressSnow, 'W'),
    flag_item(5, 14, "Raw Mode screen output", 'M', 64, kInColumn, kFlagRawMode),
    return_item(7, 14, "Return to previous configuration menu", kInColumn),
};

// Screen rows and record numbers are independent. Row 13 is left blank without a record, so "Mouse
// Sensitivity" in row 12 is record 9 and "Set Colors" in row 14 is record 10, and Down goes
// straight from one to the other.
MenuItem screen_menu[] = {
    menu_header("Screen, keyboard and miscellaneous configuration", 16, 1, 12, {12, 0, 68, 18}),
    flag_item(4, 14, "Function Key layout matching IBM", 'K', 64, kInColumn, kFlagIbmFunctionKeys),
    flag_item(5, 14, "Inverted meaning for PgUp/PgDn", 'I', 64, kInColumn, kFlagInvertedPaging),
    flag_item(6, 14, "Create .BAK files", 'B', 64, kInColumn, kFlagCreateBak),
    inverted_flag_item(7, 14, "Enable Alarm sound", 'A', 64, kInColumn, kFlagAlarmOff),
    flag_item(8, 14, "Change Prompt in DOS shell", 'P', 64, kInColumn, kFlagChangePrompt),
    flag_item(9, 14, "Strip High-bit when viewing files", 'H', 64, kInColumn, kFlagStripHighBit),
    flag_item(10, 14, "Use color", 'U', 64, kInColumn, kFlagUseColor),
    flag_item(11, 14, "Use Mouse", 'M', 64, kInColumn, kFlagUseMouse),
    number_item(12, 14, "Mouse Sensitivity", 'S', 64, 3, kInColumn, kWordMouseSensitivity),
    action_item(14, 14, "Set Colors", 'C', kInColumn, run_colour_editor),
    sub_menu_item(15, 14, "Video board configuration", 'V', kInColumn, video_menu),
    return_item(17, 14, kBackToPrimary, kInColumn),
};

MenuItem sorting_menu[] = {
    menu_header("Default Sorting and Selection Options", 21, 1, 3, {15, 0, 65, 7}),
    string_item(3, 17, "Selection list", 'S', 32, 32, kInColumn, settings.selection_list),
    string_item(4, 17, "Sort Keys", 'K', 32, 32, kInColumn, settings.sort_keys),
    return_item(6, 17, "Return to previous menu", kInColumn),
};

// The records of the table, in order; the links name them.
enum FieldsRecord : int {
  // The label is record 1 here, so the first item that can be selected is record 2, kDuplicate,
  // whose up link points to itself.
  kFieldsLabel = 1,
  kDuplicate,
  kSize,
  kDate,
  kTime,
  kSeconds,
  kVolume,
  kSubdirectory,
  kArchiveName,
  kComment,
  kCategory,
  kFieldsReturn
};

// Two columns of five items, in which Left and Right join the two items of a row: kSize (3) pairs
// with kSubdirectory (8). Down from kCategory stays put; to reach the return item the cursor goes
// left to kSeconds and then down.
MenuItem fields_menu[] = {
    menu_header("Output fields configuration menu", 24, 1, kFieldsReturn, {12, 0, 68, 12}),
    label_item(3, 14, "Print File name and extension plus"),
    flag_item(5, 19, "DuPlicate flag", 'P', 34, {kDuplicate, kSize, kDuplicate, kVolume}, kFlagDuplicate),
    flag_item(6, 19, "Size", 'S', 34, {kDuplicate, kDate, kSize, kSubdirectory}, kFlagSize),
    flag_item(7, 19, "Date", 'D', 34, {kSize, kTime, kDate, kArchiveName}, kFlagDate),
    flag_item(8, 19, "Time", 'T', 34, {kDate, kSeconds, kTime, kComment}, kFlagTime),
    flag_item(9, 19, "SEconds", 'E', 34, {kTime, kFieldsReturn, kSeconds, kCategory}, kFlagSeconds),
    flag_item(5, 41, "Volume", 'V', 59, {kVolume, kSubdirectory, kDuplicate, kVolume}, kFlagVolume),
    flag_item(6, 41, "SuBdirectory", 'B', 59, {kVolume, kArchiveName, kSize, kSubdirectory}, kFlagSubdirectory),
    flag_item(7, 41, "Archive file name", 'A', 59, {kSubdirectory, kComment, kDate, kArchiveName}, kFlagArchiveName),
    flag_item(8, 41, "Comment", 'C', 59, {kArchiveName, kCategory, kTime, kComment}, kFlagComment),
    flag_item(9, 41, "CateGory", 'G', 59, {kComment, kCategory, kSeconds, kCategory}, kFlagCategory),
    return_item(11, 14, kBackToPrimary, {kSeconds, kFieldsReturn, kFieldsReturn, kFieldsReturn}),
};

MenuItem format_menu[] = {
    menu_header("Output format configuration menu", 24, 1, 14, {9, 0, 71, 23}),
    number_item(3, 11, "Number of Blank lines between headers", 'B', 61, 3, kInColumn, kWordBlankBetweenHeaders),
    number_item(4, 11, "Number of blank lines after Headers", 'H', 61, 3, kInColumn, kWordBlankAfterHeaders),
    choice_item(6, 11, "File name style", 'F', 61, 9, kInColumn, kFileNameStyles, &settings.words[kWordFileNameStyle]),
    choice_item(7, 11, "Date style", 'D', 61, 9, kInColumn, kDateStyles, &settings.words[kWordDateStyle]),
    label_item(9, 11, "Enter 0 width to use variable field size"),
    number_item(11, 14, "Field width for Subdirectories", 'S', 62, 2, kInColumn, kWordSubdirWidth),
    number_item(12, 14, "Field width for Archive name", 'A', 62, 2, kInColumn, kWordArchiveWidth),
    number_item(13, 14, "Field width for Comment or category", 'C', 62, 2, kInColumn, kWordCommentWidth),
    choice_item(15, 11, "Archive file delImiter", 'I', 62, 5, kInColumn, kDelimiters,
                &settings.words[kWordArchiveDelimiter]),
    choice_item(16, 11, "Category deliMiter", 'M', 62, 5, kInColumn, kDelimiters,
                &settings.words[kWordCategoryDelimiter]),
    flag_item(18, 11, "Print comments bEfore categories", 'E', 62, kInColumn, kFlagCommentsBefore),
    inverted_flag_item(19, 11, "Always start New line for comment/category info", 'N', 62, kInColumn,
                       kFlagNewLineStored),
    flag_item(20, 11, "Truncate to fit on one line", 'T', 62, kInColumn, kFlagTruncate),
    return_item(22, 11, kBackToPrimary, kInColumn),
};

}  // namespace

// The one table visible outside this file. The others are reached through the pointers stored
// here, video_menu one level deeper through screen_menu.
MenuItem primary_config_menu[] = {
    menu_header("Primary Configuration Menu", 27, 1, 12, {22, 0, 59, 17}),
    sub_menu_item(3, 24, "Printer configuration", 'P', kInColumn, printer_menu),
    sub_menu_item(4, 24, "SiZe limits", 'Z', kInColumn, size_menu),
    sub_menu_item(5, 24, "Indexing options", 'I', kInColumn, indexing_menu),
    sub_menu_item(6, 24, "Screen, keyboard and Miscellaneous", 'M', kInColumn, screen_menu),
    sub_menu_item(7, 24, "Default sorting/selection options", 'D', kInColumn, sorting_menu),
    action_item(8, 24, "Keyboard macros", 'K', kInColumn, run_macro_editor, kMacroEditMode),
    list_item(9, 24, "Configured Exception list", 'E', kInColumn, &settings.exceptions),
    sub_menu_item(10, 24, "Which fields to print", 'W', kInColumn, fields_menu),
    sub_menu_item(11, 24, "Output Format", 'F', kInColumn, format_menu),
    action_item(13, 24, "Load configuration file", 'L', kInColumn, run_getconf),
    action_item(14, 24, "Save configuration file", 'S', kInColumn, run_save_config),
    return_item(16, 24, "Return to previous menu", kInColumn),
};

namespace {

// After the tables above, in this file's order of initialisation.
[[maybe_unused]] const bool kColumnsLinked = link_one_column(printer_menu) && link_one_column(size_menu) &&
                                             link_one_column(video_menu) && link_one_column(screen_menu) &&
                                             link_one_column(sorting_menu) && link_one_column(format_menu) &&
                                             link_one_column(primary_config_menu);

}  // namespace

}  // namespace vlr
