/*
 * Holds the program-wide settings and builds their defaults from tables of flags and words. There
 * are two sets of defaults: the load-time one replaces the whole block, while the start-up reset
 * overwrites chosen entries in place and picks the size limits by free memory. The date order is
 * derived from the date style, so code that changes the style must call update_date_order() for
 * typed dates to follow it.
 */
#include "base/settings.h"

#include <cstring>

namespace vlr {

namespace {

// Flags that are 1 when the program is loaded; every other flag is 0.
constexpr FlagSetting kFlagsOnAtLoad[] = {
    kFlagArchiveName,   kFlagCategory,  kFlagChangePrompt,  kFlagComment, kFlagDate, kFlagIbmFunctionKeys,
    kFlagMakeIdEntries, kFlagCreateBak, kFlagNewLineStored, kFlagSeconds, kFlagSize, kFlagSubdirectory,
    kFlagTime,          kFlagFormFeeds, kFlagVolume,
};

struct WordDefault {
  WordSetting word;
  std::uint16_t value;
};
// Words that are not 0 when the program is loaded.
constexpr WordDefault kWordsAtLoad[] = {
    {kWordBottomMargin, 8}, {kWordPaperLength, 66},      {kWordMaxDisks, 300},  {kWordMaxFiles, 3000},
    {kWordMaxSubdirs, 600}, {kWordMouseSensitivity, 50}, {kWordPaperWidth, 80}, {kWordScreenRows, 25},
    {kWordScreenCols, 80},  {kWordTopMargin, 3},
};

// Colours at load time: white on black, bold white on black, black on
// white, black on magenta, black border.
constexpr std::uint16_t kColourStyle[5] = {0, 1, 0, 0, 0};
constexpr std::uint16_t kColourFg[5] = {7, 7, 0, 0, 0};
constexpr std::uint16_t kColourBg[5] = {0, 0, 7, 5, 0};

// Flags the start-up reset sets to 0 and to 1.
constexpr FlagSetting kFlagsOffAtReset[] = {
    kFlagRawMode,   kFlagExtractComments, kFlagSuppressSnow,  kFlagUseColor,
    kFlagDuplicate, kFlagTruncate,        kFlagPauseAtBreaks,
};
// Form feeds and .ID entries, for instance, are in neither reset table, so the reset leaves them
// as they are.
constexpr FlagSetting kFlagsOnAtReset[] = {
    kFlagChangePrompt, kFlagIbmFunctionKeys, kFlagNewLineStored, kFlagCreateBak, kFlagCategory, kFlagComment,
    kFlagArchiveName,  kFlagSubdirectory,    kFlagVolume,        kFlagSeconds,   kFlagTime,     kFlagDate,
    kFlagSize,
};

// Size limits chosen by the free memory figure at the reset.
constexpr std::uint32_t kLargeLimitsMemory = 119000;
constexpr WordDefault kLargeLimits[] = {{kWordMaxFiles, 3000}, {kWordMaxSubdirs, 600}, {kWordMaxDisks, 300}};
// Needs as many entries as kLargeLimits: reset_settings() chooses between the two arrays in one
// conditional expression, and arrays of different sizes would decay to pointers that the loop
// cannot walk.
constexpr WordDefault kSmallLimits[] = {{kWordMaxFiles, 1000}, {kWordMaxSubdirs, 200}, {kWordMaxDisks, 100}};

constexpr int kDateStyleCount = 4;
// Per "Date style": the parts the three typed numbers go into.
constexpr DatePart kDateOrders[kDateStyleCount][3] = {
    {kDateMonth, kDateDay, kDateYear},  // mm/dd/yy
    {kDateDay, kDateMonth, kDateYear},  // dd/mm/yy
    {kDateYear, kDateMonth, kDateDay},  // yy/mm/dd
    {kDateDay, kDateMonth, kDateYear},  // 01-Jan-87
};

int no_archive_reader(const char*) { return 0; }

SpecList default_exceptions() {
  auto entry = std::make_unique<SpecEntry>();
  std::strcpy(entry->name, "COMMAND");
  std::strcpy(entry->ext, "COM");
  return entry;
}

// Every drive becomes drive A: (root "A:\", pattern "A:\*.*").
void set_drives_to_a(Settings& s) {
  // Root and pattern fill their fields exactly, terminator included (4 and 7 bytes), so a longer
  // default needs a larger field.
  for (int d = 0; d < kDriveCount; ++d) {
    std::strcpy(s.drive_root[d], "A:\\");
    std::strcpy(s.drive_pattern[d], "A:\\*.*");
  }
  std::strcpy(s.drive_path, "A:");
}

Settings load_time_settings() {
  // Clears the whole block first, because the tables name only entries that are not 0.
  Settings s{};
  for (FlagSetting f : kFlagsOnAtLoad) s.flag(f) = 1;
  for (const WordDefault& w : kWordsAtLoad) s.word(w.word) = w.value;
  std::memcpy(s.colour_style, kColourStyle, sizeof kColourStyle);
  std::memcpy(s.colour_fg, kColourFg, sizeof kColourFg);
  std::memcpy(s.colour_bg, kColourBg, sizeof kColourBg);
  set_drives_to_a(s);
  s.exceptions = default_exceptions();
  return s;
}

}  // namespace

Settings settings = load_time_settings();
ConfigFileState config_file;
DateOrderState date_order;

// The flag pointers stay valid across resets because settings is assigned to in place.
const ArchiveType archive_type_table[kArchiveTypeCount] = {
    {"ARC", no_archive_reader, &settings.archive_types[0]}, {"ARK", no_archive_reader, &settings.archive_types[1]},
    {"LBR", no_archive_reader, &settings.archive_types[2]}, {"LZH", no_archive_reader, &settings.archive_types[3]},
    {"LZS", no_archive_reader, &settings.archive_types[4]}, {"PAK", no_archive_reader, &settings.archive_types[5]},
    {"PKA", no_archive_reader, &settings.archive_types[6]}, {"ZIP", no_archive_reader, &settings.archive_types[7]},
    {"ZOO", no_archive_reader, &settings.archive_types[8]},
};

void reset_settings_to_load_time() {
  // The old exception list is freed by this assignment. The date order needs no recomputing below,
  // as its initial value matches date style 0.
  settings = load_time_settings();
  config_file = ConfigFileState{};
  date_order = DateOrderState{};
}

void reset_settings(std::uint32_t free_memory) {
  for (FlagSetting f : kFlagsOffAtReset) settings.flag(f) = 0;
  // Exactly 119000 still selects the small limits (1000 files); 119001 selects the large ones
  // (3000 files).
  for (const WordDefault& w : free_memory > kLargeLimitsMemory ? kLargeLimits : kSmallLimits)
    settings.word(w.word) = w.value;
  settings.word(kWordPaperWidth) = 80;
  settings.word(kWordPaperLength) = 66;
  settings.word(kWordLeftMargin) = 0;
  for (FlagSetting f : kFlagsOnAtReset) settings.flag(f) = 1;
  for (std::uint16_t& a : settings.archive_types) a = 0;
  settings.word(kWordDateStyle) = 0;
  // Has to come after the style word is set, since the order is read from it.
  update_date_order();
  settings.exceptions = default_exceptions();
  set_drives_to_a(settings);
}

void update_date_order() {
  // A reference, so an out-of-range style is also corrected in the settings: 4 becomes 0, month
  // first. With style 1 the typed numbers 5, 3, 87 go into day, month and year.
  std::uint16_t& style = settings.word(kWordDateStyle);
  if (style >= kDateStyleCount) style = 0;
  for (int i = 0; i < 3; ++i) date_order.order[i] = kDateOrders[style][i];
}

}  // namespace vlr
