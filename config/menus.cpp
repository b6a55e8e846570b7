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
  return menu_item(row, col, text, key, kind, value_col, width, l, lit_letter(text, hilite), target);
}

MenuItem flag_item(int row, int col, const char* text, char key, int value_col, Links l, FlagSetting f,
                   char hilite = 0) {
  return make(row, col, text, key, kMenuYesNo, value_col, 0, l, {.word = &settings.flags[f]},
              hilite != 0 ? hilite : key);
}

MenuItem inverted_flag_item(int row, int col, const char* text, char key, int value_col, Links l, FlagSetting f) {
  return make(row, col, text, key, kMenuInvYesNo, value_col, 0, l, {.word = &settings.flags[f]}, key);
}

MenuItem archive_item(int row, int col, char key, int value_col, Links l, int type) {
  return make(row, col, archive_type_table[type].ext, key, kMenuYesNo, value_col, 0, l,
              {.word = archive_type_table[type].flag}, key);
}

MenuItem number_item(int row, int col, const char* text, char key, int value_col, int width, Links l, WordSetting w) {
  return make(row, col, text, key, kMenuNumber, value_col, width, l, {.word = &settings.words[w]}, key);
}

MenuItem string_item(int row, int col, const char* text, char key, int value_col, int width, Links l, char* target) {
  return make(row, col, text, key, kMenuString, value_col, width, l, {.text = target}, key);
}

MenuItem choice_item(int row, int col, const char* text, char key, int value_col, int width, Links l,
                     const char* const* texts, std::uint16_t* index) {
  return make(row, col, text, key, kMenuChoice, value_col, width, l, {.word = index, .choices = texts}, key);
}

MenuItem letter_item(int row, int col, const char* text, char key, int value_col, int width, Links l, char** first,
                     char** second) {
  return make(row, col, text, key, kMenuLetter, value_col, width, l, {.letter = first, .second_letter = second}, key);
}

MenuItem sub_menu_item(int row, int col, const char* text, char key, Links l, MenuItem* menu) {
  return make(row, col, text, key, kMenuSubMenu, 0, 0, l, {.submenu = menu}, key);
}

MenuItem action_item(int row, int col, const char* text, char key, Links l, MenuAction action, std::uint16_t arg = 0) {
  return make(row, col, text, key, kMenuAction, 0, 0, l, {.action = action, .arg = arg}, key);
}

MenuItem list_item(int row, int col, const char* text, char key, Links l, SpecList* list) {
  return make(row, col, text, key, kMenuList, 0, 0, l, {.list = list}, key);
}

MenuItem return_item(int row, int col, const char* text, Links l) {
  return last_item(make(row, col, text, 'R', kMenuReturn, 0, 0, l, {}, 'R'));
}

MenuItem label_item(int row, int col, const char* text) { return menu_label(row, col, text); }

// ---- bound values -------------------------------------------------------------

const char* const kMethodNames[] = {"DOS", "MDA", "CGA", ""};
const char* const kFileNameStyles[] = {"FN  EXT", "FN.EXT", ""};
const char* const kDelimiters[] = {"none", "(...)", "<...>", "[...]", ""};
const char* const kDateStyles[] = {"mm/dd/yy", "dd/mm/yy", "yy/mm/dd", "01-Jan-87", ""};

// A drive item changes the first character of the drive's root path and
// of its file pattern.
char* drive_root_ref[2] = {settings.drive_root[0], settings.drive_root[1]};
char* drive_pattern_ref[2] = {settings.drive_pattern[0], settings.drive_pattern[1]};

constexpr std::uint16_t kMacroEditMode = 1;

void run_macro_editor(std::uint16_t mode) { macros(mode); }
void run_colour_editor(std::uint16_t) { set_colours(); }
void run_getconf(std::uint16_t) { getconf(ConfigName::ask); }
void run_save_config(std::uint16_t) { save_config(); }

constexpr const char* kBackToPrimary = "Return to primary configuration menu";

// ---- the tables ---------------------------------------------------------------

MenuItem printer_menu[] = {
    menu_header("Printer configuration menu", 27, 1, 8, {20, 0, 60, 12}),
    number_item(3, 22, "Paper Width to right margin", 'W', 56, 3, {1, 2, 1, 1}, kWordPaperWidth),
    number_item(4, 22, "Paper Length", 'L', 56, 3, {1, 3, 2, 2}, kWordPaperLength),
    number_item(5, 22, "Left Margin", 'M', 56, 3, {2, 4, 3, 3}, kWordLeftMargin),
    number_item(6, 22, "Top margin", 'T', 56, 3, {3, 5, 4, 4}, kWordTopMargin),
    number_item(7, 22, "Bottom margin", 'B', 56, 3, {4, 6, 5, 5}, kWordBottomMargin),
    flag_item(8, 22, "Use Form feeds", 'F', 56, {5, 7, 6, 6}, kFlagFormFeeds),
    flag_item(9, 22, "Pause at page breaks", 'P', 56, {6, 8, 7, 7}, kFlagPauseAtBreaks),
    return_item(11, 22, kBackToPrimary, {7, 8, 8, 8}),
};

MenuItem size_menu[] = {
    menu_header("Database size limits", 30, 1, 4, {18, 0, 62, 8}),
    number_item(3, 20, "Maximum number of Files", 'F', 56, 5, {1, 2, 1, 1}, kWordMaxFiles),
    number_item(4, 20, "Maximum number of Subdirectories", 'S', 56, 5, {1, 3, 2, 2}, kWordMaxSubdirs),
    number_item(5, 20, "Maximum number of Disks", 'D', 56, 5, {2, 4, 3, 3}, kWordMaxDisks),
    return_item(7, 20, kBackToPrimary, {3, 4, 4, 4}),
};

MenuItem indexing_menu[] = {
    menu_header("Indexing configuration menu", 26, 1, 20, {12, 0, 68, 23}),
    letter_item(3, 14, "Indexing drive number 1", '1', 66, 2, {1, 2, 1, 1}, &drive_root_ref[0], &drive_pattern_ref[0]),
    letter_item(4, 14, "Indexing drive number 2", '2', 66, 2, {1, 3, 2, 2}, &drive_root_ref[1], &drive_pattern_ref[1]),
    flag_item(5, 14, "Make .ID entries (allows disk/subdir comments)", 'D', 64, {2, 4, 3, 3}, kFlagMakeIdEntries),
    flag_item(6, 14, "Ask Before replacing", 'B', 64, {3, 5, 4, 4}, kFlagAskReplace),
    flag_item(7, 14, "Auto coMment after disk indexed", 'M', 64, {4, 6, 5, 5}, kFlagAutoComment),
    flag_item(8, 14, "Auto caTegory for all files", 'T', 64, {5, 7, 6, 6}, kFlagAutoCategory),
    flag_item(9, 14, "Ask before eXtracting archive info", 'X', 64, {6, 8, 7, 7}, kFlagAskExtract),
    flag_item(10, 14, "Extract comments from archive files", 'E', 64, {7, 9, 8, 8}, kFlagExtractComments),
    string_item(12, 14, "Auto cateGory string", 'G', 42, 25, {8, 11, 9, 9}, settings.auto_category),
    label_item(14, 14, "File extensions for archive information extraction"),
    archive_item(16, 19, 'C', 26, {9, 12, 11, 16}, 0),
    archive_item(17, 19, 'A', 26, {11, 13, 12, 17}, 1),
    archive_item(18, 19, 'L', 26, {12, 14, 13, 18}, 2),
    archive_item(19, 19, 'H', 26, {13, 15, 14, 19}, 3),
    archive_item(20, 19, 'S', 26, {14, 20, 15, 15}, 4),
    archive_item(16, 39, 'P', 46, {16, 17, 11, 16}, 5),
    archive_item(17, 39, 'K', 46, {16, 18, 12, 17}, 6),
    archive_item(18, 39, 'Z', 46, {17, 19, 13, 18}, 7),
    archive_item(19, 39, 'O', 46, {18, 19, 14, 19}, 8),
    return_item(22, 14, kBackToPrimary, {15, 20, 20, 20}),
};

MenuItem video_menu[] = {
    menu_header("Video board configuration", 27, 1, 4, {12, 0, 68, 8}),
    choice_item(3, 14, "Screen writing method (changes only on menu exit)", 'S', 64, 4, {1, 2, 1, 1}, kMethodNames,
                &settings.method_setting),
    flag_item(4, 14, "Suppress snoW on CGA", 'U', 64, {1, 3, 2, 2}, kFlagSuppressSnow, 'W'),
    flag_item(5, 14, "Raw Mode screen output", 'M', 64, {2, 4, 3, 3}, kFlagRawMode),
    return_item(7, 14, "Return to previous configuration menu", {3, 4, 4, 4}),
};

MenuItem screen_menu[] = {
    menu_header("Screen, keyboard and miscellaneous configuration", 16, 1, 12, {12, 0, 68, 18}),
    flag_item(4, 14, "Function Key layout matching IBM", 'K', 64, {1, 2, 1, 1}, kFlagIbmFunctionKeys),
    flag_item(5, 14, "Inverted meaning for PgUp/PgDn", 'I', 64, {1, 3, 2, 2}, kFlagInvertedPaging),
    flag_item(6, 14, "Create .BAK files", 'B', 64, {2, 4, 3, 3}, kFlagCreateBak),
    inverted_flag_item(7, 14, "Enable Alarm sound", 'A', 64, {3, 5, 4, 4}, kFlagAlarmOff),
    flag_item(8, 14, "Change Prompt in DOS shell", 'P', 64, {4, 6, 5, 5}, kFlagChangePrompt),
    flag_item(9, 14, "Strip High-bit when viewing files", 'H', 64, {5, 7, 6, 6}, kFlagStripHighBit),
    flag_item(10, 14, "Use color", 'U', 64, {6, 8, 7, 7}, kFlagUseColor),
    flag_item(11, 14, "Use Mouse", 'M', 64, {7, 9, 8, 8}, kFlagUseMouse),
    number_item(12, 14, "Mouse Sensitivity", 'S', 64, 3, {8, 10, 9, 9}, kWordMouseSensitivity),
    action_item(14, 14, "Set Colors", 'C', {9, 11, 10, 10}, run_colour_editor),
    sub_menu_item(15, 14, "Video board configuration", 'V', {10, 12, 11, 11}, video_menu),
    return_item(17, 14, kBackToPrimary, {11, 12, 12, 12}),
};

MenuItem sorting_menu[] = {
    menu_header("Default Sorting and Selection Options", 21, 1, 3, {15, 0, 65, 7}),
    string_item(3, 17, "Selection list", 'S', 32, 32, {1, 2, 1, 1}, settings.selection_list),
    string_item(4, 17, "Sort Keys", 'K', 32, 32, {1, 3, 2, 2}, settings.sort_keys),
    return_item(6, 17, "Return to previous menu", {2, 3, 3, 3}),
};

MenuItem fields_menu[] = {
    menu_header("Output fields configuration menu", 24, 1, 12, {12, 0, 68, 12}),
    label_item(3, 14, "Print File name and extension plus"),
    flag_item(5, 19, "DuPlicate flag", 'P', 34, {2, 3, 2, 7}, kFlagDuplicate),
    flag_item(6, 19, "Size", 'S', 34, {2, 4, 3, 8}, kFlagSize),
    flag_item(7, 19, "Date", 'D', 34, {3, 5, 4, 9}, kFlagDate),
    flag_item(8, 19, "Time", 'T', 34, {4, 6, 5, 10}, kFlagTime),
    flag_item(9, 19, "SEconds", 'E', 34, {5, 12, 6, 11}, kFlagSeconds),
    flag_item(5, 41, "Volume", 'V', 59, {7, 8, 2, 7}, kFlagVolume),
    flag_item(6, 41, "SuBdirectory", 'B', 59, {7, 9, 3, 8}, kFlagSubdirectory),
    flag_item(7, 41, "Archive file name", 'A', 59, {8, 10, 4, 9}, kFlagArchiveName),
    flag_item(8, 41, "Comment", 'C', 59, {9, 11, 5, 10}, kFlagComment),
    flag_item(9, 41, "CateGory", 'G', 59, {10, 11, 6, 11}, kFlagCategory),
    return_item(11, 14, kBackToPrimary, {6, 12, 12, 12}),
};

MenuItem format_menu[] = {
    menu_header("Output format configuration menu", 24, 1, 14, {9, 0, 71, 23}),
    number_item(3, 11, "Number of Blank lines between headers", 'B', 61, 3, {1, 2, 1, 1}, kWordBlankBetweenHeaders),
    number_item(4, 11, "Number of blank lines after Headers", 'H', 61, 3, {1, 3, 2, 2}, kWordBlankAfterHeaders),
    choice_item(6, 11, "File name style", 'F', 61, 9, {2, 4, 3, 3}, kFileNameStyles,
                &settings.words[kWordFileNameStyle]),
    choice_item(7, 11, "Date style", 'D', 61, 9, {3, 6, 4, 4}, kDateStyles, &settings.words[kWordDateStyle]),
    label_item(9, 11, "Enter 0 width to use variable field size"),
    number_item(11, 14, "Field width for Subdirectories", 'S', 62, 2, {4, 7, 6, 6}, kWordSubdirWidth),
    number_item(12, 14, "Field width for Archive name", 'A', 62, 2, {6, 8, 7, 7}, kWordArchiveWidth),
    number_item(13, 14, "Field width for Comment or category", 'C', 62, 2, {7, 9, 8, 8}, kWordCommentWidth),
    choice_item(15, 11, "Archive file delImiter", 'I', 62, 5, {8, 10, 9, 9}, kDelimiters,
                &settings.words[kWordArchiveDelimiter]),
    choice_item(16, 11, "Category deliMiter", 'M', 62, 5, {9, 11, 10, 10}, kDelimiters,
                &settings.words[kWordCategoryDelimiter]),
    flag_item(18, 11, "Print comments bEfore categories", 'E', 62, {10, 12, 11, 11}, kFlagCommentsBefore),
    inverted_flag_item(19, 11, "Always start New line for comment/category info", 'N', 62, {11, 13, 12, 12},
                       kFlagNewLineStored),
    flag_item(20, 11, "Truncate to fit on one line", 'T', 62, {12, 14, 13, 13}, kFlagTruncate),
    return_item(22, 11, kBackToPrimary, {13, 14, 14, 14}),
};

}  // namespace

MenuItem primary_config_menu[] = {
    menu_header("Primary Configuration Menu", 27, 1, 12, {22, 0, 59, 17}),
    sub_menu_item(3, 24, "Printer configuration", 'P', {1, 2, 1, 1}, printer_menu),
    sub_menu_item(4, 24, "SiZe limits", 'Z', {1, 3, 2, 2}, size_menu),
    sub_menu_item(5, 24, "Indexing options", 'I', {2, 4, 3, 3}, indexing_menu),
    sub_menu_item(6, 24, "Screen, keyboard and Miscellaneous", 'M', {3, 5, 4, 4}, screen_menu),
    sub_menu_item(7, 24, "Default sorting/selection options", 'D', {4, 6, 5, 5}, sorting_menu),
    action_item(8, 24, "Keyboard macros", 'K', {5, 7, 6, 6}, run_macro_editor, kMacroEditMode),
    list_item(9, 24, "Configured Exception list", 'E', {6, 8, 7, 7}, &settings.exceptions),
    sub_menu_item(10, 24, "Which fields to print", 'W', {7, 9, 8, 8}, fields_menu),
    sub_menu_item(11, 24, "Output Format", 'F', {8, 10, 9, 9}, format_menu),
    action_item(13, 24, "Load configuration file", 'L', {9, 11, 10, 10}, run_getconf),
    action_item(14, 24, "Save configuration file", 'S', {10, 12, 11, 11}, run_save_config),
    return_item(16, 24, "Return to previous menu", {11, 12, 12, 12}),
};

}  // namespace vlr
