// The settings block: every user preference of the suite, shared with the
// disk-indexing program through the configuration file. Flags and words are
// kept in configuration-file order so that the reader and writer walk them
// as tables; the enums name each entry by its menu text.
#pragma once

#include <cstdint>

#include "base/filespecs.h"

namespace vlr {

enum FlagSetting : int {
  kFlagArchiveName = 0,     // "Archive file name" (output field)
  kFlagAutoCategory = 1,    // "Auto caTegory for all files"
  kFlagAutoComment = 2,     // "Auto coMment after disk indexed"
  kFlagCategory = 3,        // "CateGory" (output field)
  kFlagChangePrompt = 4,    // "Change Prompt in DOS shell"
  kFlagCommentsBefore = 5,  // "Print comments bEfore categories"
  kFlagComment = 6,         // "Comment" (output field)
  kFlagKept7 = 7,
  kFlagDate = 8,  // "Date" (output field)
  kFlagKept9 = 9,
  kFlagDuplicate = 10,        // "DuPlicate flag" (output field)
  kFlagExtractComments = 11,  // "Extract comments from archive files"
  kFlagIbmFunctionKeys = 12,  // "Function Key layout matching IBM"
  kFlagInvertedPaging = 13,   // "Inverted meaning for PgUp/PgDn"
  kFlagMakeIdEntries = 14,    // "Make .ID entries (allows disk/subdir comments)"
  kFlagCreateBak = 15,        // "Create .BAK files"
  kFlagNewLineStored = 16,    // "Always start New line for comment/category info", inverted
  kFlagPauseAtBreaks = 17,    // "Pause at page breaks"
  kFlagAskExtract = 18,       // "Ask before eXtracting archive info"
  kFlagAskReplace = 19,       // "Ask Before replacing"
  kFlagSeconds = 20,          // "SEconds" (output field)
  kFlagAlarmOff = 21,         // "Enable Alarm sound", inverted: 0 = alarm sounds
  kFlagSize = 22,             // "Size" (output field)
  kFlagSuppressSnow = 23,     // "Suppress snoW on CGA"
  kFlagStripHighBit = 24,     // "Strip High-bit when viewing files"
  kFlagSubdirectory = 25,     // "SuBdirectory" (output field)
  kFlagTime = 26,             // "Time" (output field)
  kFlagTruncate = 27,         // "Truncate to fit on one line"
  kFlagFormFeeds = 28,        // "Use Form feeds"
  kFlagUseMouse = 29,         // "Use Mouse"
  kFlagRawMode = 30,          // "Raw Mode screen output"
  kFlagUseColor = 31,         // "Use color"
  kFlagVolume = 32,           // "Volume" (output field)
  kFlagKept33 = 33,
  kFlagCount = 34,
};

enum WordSetting : int {
  kWordArchiveWidth = 0,         // "Field width for Archive name"
  kWordArchiveDelimiter = 1,     // "Archive file delImiter"
  kWordBottomMargin = 2,         // "Bottom margin"
  kWordCategoryDelimiter = 3,    // "Category deliMiter"
  kWordCommentWidth = 4,         // "Field width for Comment or category"
  kWordScreenMethod = 5,         // screen-writing method in effect
  kWordFileNameStyle = 6,        // "File name style"
  kWordBlankAfterHeaders = 7,    // "Number of blank lines after Headers"
  kWordBlankBetweenHeaders = 8,  // "Number of Blank lines between headers"
  kWordLeftMargin = 9,           // "Left Margin"
  kWordPaperLength = 10,         // "Paper Length"
  kWordMaxDisks = 11,            // "Maximum number of Disks"
  kWordMaxFiles = 12,            // "Maximum number of Files"
  kWordMaxSubdirs = 13,          // "Maximum number of Subdirectories"
  kWordMouseSensitivity = 14,    // "Mouse Sensitivity"
  kWordPaperWidth = 15,          // "Paper Width to right margin"
  kWordVideoSegment = 16,        // video memory segment in effect
  kWordScreenRows = 17,
  kWordScreenCols = 18,
  kWordSubdirWidth = 19,  // "Field width for Subdirectories"
  kWordTopMargin = 20,    // "Top margin"
  kWordDateStyle = 21,    // "Date style"
  kWordCount = 22,
};

constexpr int kArchiveTypeCount = 9;  // ARC ARK LBR LZH LZS PAK PKA ZIP ZOO
constexpr int kMacroCount = 26;
constexpr int kMacroSize = 23;  // 22 characters + terminator
constexpr int kDriveCount = 3;

struct Settings {
  std::uint16_t flags[kFlagCount];
  std::uint16_t archive_types[kArchiveTypeCount];
  std::uint16_t words[kWordCount];
  // Colours: attribute (style), foreground, background of the five roles
  // (normal, highlights, status info, selector bar, border).
  std::uint16_t colour_style[5];
  std::uint16_t colour_fg[5];
  std::uint16_t colour_bg[5];
  // The screen-writing method as the menu shows and edits it.
  std::uint16_t method_setting;
  // "Indexing drive number 1", "... 2" and a third drive: root path
  // ("A:\") and file pattern ("A:\*.*").
  char drive_root[kDriveCount][4];
  char drive_pattern[kDriveCount][7];
  char auto_category[26];
  char drive_path[67];
  char selection_list[33];
  char sort_keys[33];
  char macros[kMacroCount][kMacroSize];
  SpecList exceptions;  // "Configured Exception list"

  std::uint16_t& flag(FlagSetting f) { return flags[f]; }
  std::uint16_t& word(WordSetting w) { return words[w]; }
};

// The date-order state, derived from "Date style": which of month, day
// and year the first, second and third number of a typed date go into.
enum DatePart : int { kDateMonth = 0, kDateDay = 1, kDateYear = 2 };
struct DateOrderState {
  DatePart order[3] = {kDateMonth, kDateDay, kDateYear};
};
extern DateOrderState date_order;

// The archive types whose members the disk-indexing program extracts. The
// readers belong to that program; here every reader is empty and returns 0.
struct ArchiveType {
  char ext[4];
  int (*reader)(const char* archive_name);
  std::uint16_t* flag;  // the type's flag in settings.archive_types
};
extern const ArchiveType archive_type_table[kArchiveTypeCount];

// The configuration file in use.
struct ConfigFileState {
  char name[61] = "VOLARIUM.CNF";  // at most 60 characters
};
extern ConfigFileState config_file;

// The program-wide settings, holding the load-time defaults at start.
extern Settings settings;
// Restores every setting, the date order and the configuration file name to
// their load-time values.
void reset_settings_to_load_time();
// The reset to defaults of the start-up configuration step; the size-limit
// defaults depend on the free memory figure.
void reset_settings(std::uint32_t free_memory);
// Recomputes the date-order state from "Date style".
void update_date_order();

}  // namespace vlr
