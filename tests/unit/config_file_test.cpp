// The configuration file: reading, writing, the start-up reset and the
// date order, on the virtual PC with a temporary directory as drive C:.
#include "config/configfile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "base/settings.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "support/config_writer.h"
#include "support/vpc.h"

namespace vlr {
namespace {

namespace fs = std::filesystem;
using testing::ConfigFile;

// Everything the file stores, in a form that compares with ==.
struct Snapshot {
  std::vector<std::uint16_t> flags, archives, words, colours;
  std::vector<std::string> strings;
  std::vector<std::pair<std::string, std::string>> exceptions;
  // Compares member by member, lists in order, so two snapshots are equal only if the exceptions
  // also stand in the same sequence.
  bool operator==(const Snapshot&) const = default;
};

Snapshot snapshot() {
  Snapshot s;
  s.flags.assign(settings.flags, settings.flags + kFlagCount);
  s.archives.assign(settings.archive_types, settings.archive_types + kArchiveTypeCount);
  s.words.assign(settings.words, settings.words + kWordCount);
  // Five styles, then five foregrounds, then five backgrounds: the order of ConfigFile::colours,
  // with which this list is compared directly.
  for (const std::uint16_t* a : {settings.colour_style, settings.colour_fg, settings.colour_bg})
    s.colours.insert(s.colours.end(), a, a + 5);
  for (int d = 0; d < kDriveCount; ++d) {
    s.strings.emplace_back(settings.drive_root[d]);
    s.strings.emplace_back(settings.drive_pattern[d]);
  }
  for (const char* m : settings.macros) s.strings.emplace_back(m);
  for (const char* t : {settings.auto_category, settings.drive_path, settings.selection_list, settings.sort_keys})
    s.strings.emplace_back(t);
  for (const SpecEntry* e = settings.exceptions.get(); e; e = e->next.get()) s.exceptions.emplace_back(e->name, e->ext);
  return s;
}

void set_exceptions(const std::vector<std::pair<std::string, std::string>>& entries) {
  settings.exceptions.reset();
  // `tail` points at the link to fill next, first the head and then the `next` of the newest
  // entry, so entries keep the order given. The strings are copied unchecked and must fit the
  // entry's fields.
  SpecList* tail = &settings.exceptions;
  for (const auto& [name, ext] : entries) {
    *tail = std::make_unique<SpecEntry>();
    std::strcpy((*tail)->name, name.c_str());
    std::strcpy((*tail)->ext, ext.c_str());
    tail = &(*tail)->next;
  }
}

// A stream in memory that takes at most `capacity` bytes.
class MemoryStream : public platform::Stream {
 public:
  // Without an argument the capacity is the largest size_t, which no test reaches, so the stream
  // takes everything.
  explicit MemoryStream(std::size_t capacity = std::string::npos) : capacity_(capacity) {}
  std::size_t read(void*, std::size_t) override { return 0; }
  std::size_t write(const void* buf, std::size_t count) override {
    // Takes what still fits and reports the rest as an error. With a capacity of 5 and 3 bytes
    // held, a write of 4 stores 2, returns 2 and sets error_. The data never outgrows the
    // capacity, so the subtraction cannot wrap.
    std::size_t n = std::min(count, capacity_ - data.size());
    data.append(static_cast<const char*>(buf), n);
    if (n < count) error_ = true;
    return n;
  }
  std::string data;

 private:
  std::size_t capacity_;
};

// Gives each test a directory of its own as drive C:, so file names without a path end up there
// and the tests can count what is left behind.
class ConfigFileTest : public testing::VirtualPcTest {
 protected:
  void SetUp() override {
    VirtualPcTest::SetUp();
    std::random_device random;
    root_ = fs::temp_directory_path() / ("vlr-config-" + std::to_string(random()));
    fs::create_directories(root_);
    // The mappings of the virtual PC are dropped first, so that C: (drive 2, counting from A: as
    // 0) is the only drive the tests can touch.
    pc().dos.unmap_all();
    pc().dos.map_drive(2, root_.string());
  }
  void TearDown() override { fs::remove_all(root_); }

  std::string host(const std::string& name) const { return (root_ / name).string(); }
  std::string file_bytes(const std::string& name) const {
    std::ifstream f(host(name), std::ios::binary);
    // A missing file also reads as an empty string, so compare with contents that are not empty.
    return std::string(std::istreambuf_iterator<char>(f), {});
  }
  Outcome load(const ConfigFile& file) {
    file.write(host("VOLARIUM.CNF"));
    keys().push_text(" ");  // for a message that waits
    return getconf(ConfigName::current);
  }
  int bells() { return pc().console.bells(); }

  fs::path root_;
};

TEST_F(ConfigFileTest, ReadsEverySectionIntoTheSettings) {
  ConfigFile f;
  f.drives = "BDE";
  f.macros[0] = "DIR *.*";
  // 22 characters is the longest macro accepted; the test of damaged files has 23 refused.
  f.macros[25] = std::string(22, 'z');
  f.flags = std::string(34, 'Y');
  f.flags[16] = 'N';
  f.flags[3] = 'x';  // anything but 'Y' is 0
  f.archive_types = "YNNNNNNNY";
  // Each word gets a number of its own, so one read into the wrong place shows up. The choice
  // words are then set to values in range, since others would be changed on reading.
  for (int i = 0; i < kWordCount; ++i) f.words[i] = static_cast<std::uint16_t>(100 + i);
  f.words[kWordScreenMethod] = kMethodCga;
  f.words[kWordVideoSegment] = 0xB800;
  f.words[kWordFileNameStyle] = 1;
  f.words[kWordArchiveDelimiter] = 3;
  f.words[kWordCategoryDelimiter] = 2;
  f.words[kWordDateStyle] = 2;
  f.colours = {3, 2, 1, 0, 1, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2};
  f.exceptions = {{"", "BAK"}, {"TEMP", "$$$"}};
  f.auto_category = "GAMES";
  f.drive_path = "B:\\UTIL";
  f.selection_list = "1 3 5";
  f.sort_keys = "NE";

  ASSERT_EQ(load(f), Outcome::done);

  Snapshot s = snapshot();
  std::vector<std::uint16_t> flags(34, 1);
  flags[16] = 0;
  flags[3] = 0;
  EXPECT_EQ(s.flags, flags);
  EXPECT_EQ(s.archives, (std::vector<std::uint16_t>{1, 0, 0, 0, 0, 0, 0, 0, 1}));
  EXPECT_EQ(s.words, f.words);
  EXPECT_EQ(s.colours, f.colours);
  EXPECT_EQ(s.exceptions, f.exceptions);
  // The file holds only a letter for each drive; both the root and the pattern are made from it.
  EXPECT_STREQ(settings.drive_root[0], "B:\\");
  EXPECT_STREQ(settings.drive_pattern[1], "D:\\*.*");
  EXPECT_STREQ(settings.drive_root[2], "E:\\");
  EXPECT_STREQ(settings.macros[0], "DIR *.*");
  EXPECT_EQ(settings.macros[25], std::string(22, 'z'));
  EXPECT_STREQ(settings.auto_category, "GAMES");
  EXPECT_STREQ(settings.drive_path, "B:\\UTIL");
  EXPECT_STREQ(settings.selection_list, "1 3 5");
  EXPECT_STREQ(settings.sort_keys, "NE");
  // Reading must also bring along what depends on the words: the method setting here and, on the
  // next line, the date order, which begins with the year for style 2.
  EXPECT_EQ(settings.method_setting, kMethodCga);
  EXPECT_EQ(date_order.order[0], kDateYear);
  EXPECT_EQ(row_trimmed(0), "Configuration initialized from file VOLARIUM.CNF");
  EXPECT_EQ(bells(), 0);
}

TEST_F(ConfigFileTest, ShortAndLongFlagSectionsKeepTheLayoutInStep) {
  struct Case {
    std::string flags;
    std::vector<std::uint16_t> expected;
  };
  // 30 flags: 30 to 33 keep their values (Volume is 1, the others 0).
  std::vector<std::uint16_t> short_expected(34, 1);
  short_expected[30] = 0;
  short_expected[31] = 0;
  short_expected[33] = 0;
  // The second case has two flags too many, both Y. If they were taken for the start of the next
  // section, the archive types would begin with 1, 1 instead of 0, 1.
  const Case cases[] = {
      {std::string(30, 'Y'), short_expected},
      {std::string(34, 'N') + "YY", std::vector<std::uint16_t>(34, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags.size());
    // Back to known values before each case, because flags the file does not name keep what they
    // had.
    reset_settings_to_load_time();
    ConfigFile f;
    f.flags = c.flags;
    f.archive_types = "NYNNNNNNY";
    f.words[kWordPaperWidth] = 132;
    ASSERT_EQ(load(f), Outcome::done);
    EXPECT_EQ(snapshot().flags, c.expected);
    EXPECT_EQ(snapshot().archives, (std::vector<std::uint16_t>{0, 1, 0, 0, 0, 0, 0, 0, 1}));
    // The width comes later in the file than the flags, so it is right only if the reader is still
    // in step.
    EXPECT_EQ(settings.word(kWordPaperWidth), 132);
  }
}

TEST_F(ConfigFileTest, ShortWordSectionKeepsTheRemainingWords) {
  ConfigFile f;
  // Only the first eleven words are written. The bottom margin is among them, the disk limit is
  // not and must keep the 77 set below.
  f.words.resize(11);
  f.words[kWordBottomMargin] = 12;
  settings.word(kWordMaxDisks) = 77;
  ASSERT_EQ(load(f), Outcome::done);
  EXPECT_EQ(settings.word(kWordBottomMargin), 12);
  EXPECT_EQ(settings.word(kWordMaxDisks), 77);
}

TEST_F(ConfigFileTest, NinthCharacterOfTheMagicIsNotCompared) {
  ConfigFile f;
  // The first eight characters are right and only the ninth differs.
  f.magic = "VLRCONfiX";
  EXPECT_EQ(load(f), Outcome::done);
}

TEST_F(ConfigFileTest, DamagedFilesAreRefusedWithTheReadErrorMessages) {
  // Each case spoils one thing in an otherwise good default file. The first magic differs only by
  // a capital F, so the comparison minds case; the second is one character too long.
  const std::pair<const char*, std::function<void(ConfigFile&)>> cases[] = {
      {"foreign magic", [](ConfigFile& f) { f.magic = "VLRCONFig"; }},
      {"magic line too long", [](ConfigFile& f) { f.magic = "VLRCONfig5"; }},
      {"drive byte 0xFF",
       [](ConfigFile& f) {
         // The literal is split because a hex escape takes every hex digit that follows: "\xFFA"
         // would be read as one number too large for a char.
         f.drives =
             "A\xFF"
             "A";
       }},
      {"word 0xFFFF", [](ConfigFile& f) { f.words[4] = 0xFFFF; }},
      {"macro line too long", [](ConfigFile& f) { f.macros[3] = std::string(23, 'm'); }},
      {"exception name too long",
       [](ConfigFile& f) {
         // Nine characters, one more than a DOS file name can have.
         f.exceptions = {{"LONGNAME9", "COM"}};
       }},
      {"no LF after the sort keys", [](ConfigFile& f) { f.final_lf = false; }},
      {"flag byte 0xFF", [](ConfigFile& f) { f.flags[5] = '\xFF'; }},
  };
  for (const auto& [what, damage] : cases) {
    SCOPED_TRACE(what);
    // The reset also undoes what SetUp() prepared, so the drive has to be mapped again before the
    // next file is read.
    testing::reset_all();
    pc().dos.unmap_all();
    pc().dos.map_drive(2, root_.string());
    ConfigFile f;
    damage(f);
    EXPECT_EQ(load(f), Outcome::abandoned);
    EXPECT_TRUE(shown("Error reading configuration file VOLARIUM.CNF"));
    EXPECT_TRUE(shown("possibly created by a previous version of VOLARIUM? - hit any key"));
    // One bell for each refusal; the reset at the start of the loop keeps the bells of earlier
    // cases out of the count.
    EXPECT_EQ(bells(), 1);
  }
}

TEST_F(ConfigFileTest, TruncatedFilesAreRefused) {
  const std::string whole = ConfigFile{}.bytes();
  // Cut in the macros, in section W, in the colours and in the last line.
  for (std::size_t cut : {std::size_t{20}, std::size_t{100}, whole.size() - 40, whole.size() - 1}) {
    SCOPED_TRACE(cut);
    // The temporary stream is closed at the end of the statement, so the whole cut file is on disk
    // before it is read.
    std::ofstream(host("VOLARIUM.CNF"), std::ios::binary) << whole.substr(0, cut);
    keys().push_text(" ");
    EXPECT_EQ(getconf(ConfigName::current), Outcome::abandoned);
    EXPECT_TRUE(shown("Error reading configuration file VOLARIUM.CNF"));
  }
}

TEST_F(ConfigFileTest, ReadErrorKeepsWhatWasReadAndRestoresTheStartupMethod) {
  ConfigFile f;
  f.words[kWordBottomMargin] = 9;
  f.words[kWordScreenMethod] = kMethodCga;
  // 0xFFFF is not accepted as a word, so reading stops here. What came before it stays read, while
  // the paper length and the width after it keep the 70 and 81 set below.
  f.words[kWordPaperLength] = 0xFFFF;
  f.words[kWordPaperWidth] = 90;
  f.macros[0] = "FROM FILE";
  settings.word(kWordPaperLength) = 70;
  settings.word(kWordPaperWidth) = 81;
  ASSERT_EQ(load(f), Outcome::abandoned);
  EXPECT_EQ(settings.word(kWordBottomMargin), 9);
  EXPECT_STREQ(settings.macros[0], "FROM FILE");
  EXPECT_EQ(settings.word(kWordPaperLength), 70);
  EXPECT_EQ(settings.word(kWordPaperWidth), 81);
  // The file's screen method had already been read when the error came, but it is not kept: the
  // screen returns to the method and segment it started with.
  EXPECT_EQ(settings.word(kWordScreenMethod), screen.startup_method);
  EXPECT_EQ(settings.word(kWordVideoSegment), screen.startup_segment);
}

TEST_F(ConfigFileTest, ChoiceWordsOutOfRangeAreBroughtBackToTheirFirstValue) {
  ConfigFile f;
  // Each value is out of range: the name style goes up to 1, and the category delimiter and date
  // style accept 3 elsewhere in these tests.
  f.words[kWordFileNameStyle] = 2;
  f.words[kWordCategoryDelimiter] = 4;
  f.words[kWordDateStyle] = 9;
  f.words[kWordScreenMethod] = 7;
  ASSERT_EQ(load(f), Outcome::done);
  EXPECT_EQ(settings.word(kWordFileNameStyle), 0);
  EXPECT_EQ(settings.word(kWordCategoryDelimiter), 0);
  EXPECT_EQ(settings.word(kWordDateStyle), 0);
  // The screen method goes back to the one in use at start-up, not to 0 like the others.
  EXPECT_EQ(settings.word(kWordScreenMethod), screen.startup_method);
}

TEST_F(ConfigFileTest, MissingFileChangesNothing) {
  Snapshot before = snapshot();
  keys().push_text(" ");
  EXPECT_EQ(getconf(ConfigName::current), Outcome::abandoned);
  EXPECT_TRUE(shown("Configuration file VOLARIUM.CNF not found."));
  EXPECT_TRUE(shown("Configuration unchanged - hit any key"));
  // Unlike a damaged file, a missing one is reported without the bell.
  EXPECT_EQ(bells(), 0);
  EXPECT_EQ(snapshot(), before);
}

TEST_F(ConfigFileTest, AskedNameIsEditedAndEscChangesNothing) {
  ConfigFile f;
  f.words[kWordTopMargin] = 6;
  f.write(host("OTHER.CNF"));

  Snapshot before = snapshot();
  keys().push(kEsc);
  EXPECT_EQ(getconf(ConfigName::ask), Outcome::abandoned);
  EXPECT_TRUE(shown("Enter/edit input configuration file name or ESC to abort:"));
  EXPECT_EQ(snapshot(), before);

  // Ctrl-End clears the offered name, so that the typed one replaces it. The name is typed in
  // small letters and kept in capitals.
  keys().push_code(kCtrlEnd);
  keys().push_text("other.cnf\r");
  EXPECT_EQ(getconf(ConfigName::ask), Outcome::done);
  EXPECT_STREQ(config_file.name, "OTHER.CNF");
  EXPECT_EQ(settings.word(kWordTopMargin), 6);
}

// Every setting given a value other than its default.
void change_every_setting() {
  for (int i = 0; i < kFlagCount; ++i) settings.flags[i] = static_cast<std::uint16_t>(i % 3 == 0);
  for (int i = 0; i < kArchiveTypeCount; ++i) settings.archive_types[i] = static_cast<std::uint16_t>(i % 2);
  for (int i = 0; i < kWordCount; ++i) settings.words[i] = static_cast<std::uint16_t>(1000 + 7 * i);
  // The choice words need values in range, or reading would bring them back to their first value
  // and the snapshots would differ.
  settings.word(kWordScreenMethod) = kMethodMda;
  settings.word(kWordVideoSegment) = 0xB000;
  settings.word(kWordFileNameStyle) = 1;
  settings.word(kWordArchiveDelimiter) = 2;
  settings.word(kWordCategoryDelimiter) = 3;
  settings.word(kWordDateStyle) = 3;
  // The largest number a word can have in the file, as 0xFFFF is refused on reading.
  settings.word(kWordMaxFiles) = 65534;
  for (int i = 0; i < 5; ++i) {
    // Gives 3, 2, 1, 0, 3, so all four styles occur.
    settings.colour_style[i] = static_cast<std::uint16_t>(3 - i % 4);
    settings.colour_fg[i] = static_cast<std::uint16_t>(i + 2);
    settings.colour_bg[i] = static_cast<std::uint16_t>(6 - i);
  }
  const char letters[kDriveCount] = {'B', 'D', 'Q'};
  for (int d = 0; d < kDriveCount; ++d) {
    // Only the letter is replaced; the rest of the root and the pattern stays, just as it is
    // rebuilt from the letter on reading.
    settings.drive_root[d][0] = letters[d];
    settings.drive_pattern[d][0] = letters[d];
  }
  // Macro 7 also holds two bytes above 0x7F, which must come through the file unchanged.
  for (int m = 0; m < kMacroCount; ++m)
    std::snprintf(settings.macros[m], kMacroSize, "macro %c%s", 'A' + m, m == 7 ? "\x82\xE1 0123456789" : "");
  // Covers an entry without a name, one without an extension and one with a wildcard, in an order
  // that must be kept.
  set_exceptions({{"COMMAND", "COM"}, {"", "BAK"}, {"*", "TMP"}, {"README", ""}});
  std::strcpy(settings.auto_category, "Twenty-five characters ok");
  std::strcpy(settings.drive_path, "D:\\SOME\\PATH");
  std::strcpy(settings.selection_list, "1 2 8");
  std::strcpy(settings.sort_keys, "VNE");
}

TEST_F(ConfigFileTest, SavedFileReadsBackEverySetting) {
  change_every_setting();
  Snapshot saved = snapshot();
  keys().push_text("\r");
  save_config();
  EXPECT_TRUE(shown("Configuration file VOLARIUM.CNF saved"));
  EXPECT_TRUE(shown("Enter/edit output configuration file name or ESC to abort:"));

  reset_settings_to_load_time();
  // Makes sure the reset really changed something; otherwise the comparison after reading would
  // pass even if nothing were read.
  ASSERT_NE(snapshot(), saved);
  ASSERT_EQ(getconf(ConfigName::current), Outcome::done);
  EXPECT_EQ(snapshot(), saved);
}

TEST_F(ConfigFileTest, WriterFollowsTheFileLayoutByteForByte) {
  change_every_setting();
  ConfigFile expected;
  expected.drives = "BDQ";
  for (int m = 0; m < kMacroCount; ++m) expected.macros[m] = settings.macros[m];
  // Emptied first, since the letters are appended and the default file already has flags.
  expected.flags.clear();
  for (std::uint16_t v : settings.flags) expected.flags += v ? 'Y' : 'N';
  expected.archive_types = "NYNYNYNYN";
  expected.words.assign(settings.words, settings.words + kWordCount);
  expected.colours = snapshot().colours;
  expected.exceptions = {{"COMMAND", "COM"}, {"", "BAK"}, {"*", "TMP"}, {"README", ""}};
  expected.auto_category = settings.auto_category;
  expected.drive_path = settings.drive_path;
  expected.selection_list = settings.selection_list;
  expected.sort_keys = settings.sort_keys;

  MemoryStream out;
  ASSERT_TRUE(write_config(out));
  // Compared with a file built by the test's own writer, so a mistake made alike by the program's
  // reader and writer, which a round trip would hide, is found here.
  EXPECT_EQ(out.data, expected.bytes());
}

TEST_F(ConfigFileTest, WriterReportsAFailureAtEveryByte) {
  MemoryStream whole;
  ASSERT_TRUE(write_config(whole));
  // Fails the write at every position, from the first byte to the last, so no result of a write
  // may go unchecked.
  for (std::size_t capacity = 0; capacity < whole.data.size(); ++capacity) {
    MemoryStream out(capacity);
    EXPECT_FALSE(write_config(out)) << capacity;
  }
}

TEST_F(ConfigFileTest, EntryWithBothFieldsEmptyIsNotWrittenAsTheEndMark) {
  // Two empty fields mark the end of the list in the file. Written out, the middle entry would end
  // it early and C.D would be lost on reading.
  set_exceptions({{"A", "B"}, {"", ""}, {"C", "D"}});
  keys().push_text("\r");
  save_config();
  reset_settings_to_load_time();
  ASSERT_EQ(getconf(ConfigName::current), Outcome::done);
  EXPECT_EQ(snapshot().exceptions, (std::vector<std::pair<std::string, std::string>>{{"A", "B"}, {"C", "D"}}));
}

TEST_F(ConfigFileTest, SaveNameWithTrailingBlanksIsTrimmedAndInnerBlankRefused) {
  std::strcpy(config_file.name, "SAVED.CNF  ");
  keys().push_text("\r");
  save_config();
  EXPECT_STREQ(config_file.name, "SAVED.CNF");
  EXPECT_TRUE(fs::exists(host("SAVED.CNF")));

  std::strcpy(config_file.name, "MY FILE.CNF");
  // Enter accepts the name and the blank answers "hit any key".
  keys().push_text("\r ");
  save_config();
  EXPECT_TRUE(shown("You don't really want a blank in the middle"));
  EXPECT_TRUE(shown("of the file name do you? - hit any key"));
  // SAVED.CNF from the first half is still the only file, so the refused save left nothing.
  EXPECT_EQ(std::distance(fs::directory_iterator(root_), fs::directory_iterator()), 1);
}

TEST_F(ConfigFileTest, SaveIntoAMissingDirectoryKeepsThePreviousFile) {
  std::ofstream(host("VOLARIUM.CNF"), std::ios::binary) << "previous";
  std::strcpy(config_file.name, "C:\\NODIR\\VOLARIUM.CNF");
  keys().push_text("\r ");
  save_config();
  EXPECT_TRUE(shown("Unable to open C:\\NODIR\\VOLARIUM.CNF, configuration info not saved - hit any key"));
  EXPECT_EQ(bells(), 1);
  EXPECT_EQ(file_bytes("VOLARIUM.CNF"), "previous");
}

TEST_F(ConfigFileTest, SaveReplacesThePreviousFileWhole) {
  // Longer than a configuration file, so that writing over it without cutting it off would leave a
  // tail of x.
  std::ofstream(host("VOLARIUM.CNF"), std::ios::binary) << std::string(5000, 'x');
  keys().push_text("\r");
  save_config();
  MemoryStream expected;
  ASSERT_TRUE(write_config(expected));
  EXPECT_EQ(file_bytes("VOLARIUM.CNF"), expected.data);
  // Nothing but the new file may remain, neither a temporary file nor a backup.
  EXPECT_EQ(std::distance(fs::directory_iterator(root_), fs::directory_iterator()), 1);
}

TEST_F(ConfigFileTest, DateOrderFollowsTheDateStyle) {
  // Styles 1 and 3 give the same order. Numbers above 3 count as 0, and the word itself is set to
  // 0.
  const std::pair<std::uint16_t, std::vector<DatePart>> cases[] = {
      {0, {kDateMonth, kDateDay, kDateYear}}, {1, {kDateDay, kDateMonth, kDateYear}},
      {2, {kDateYear, kDateMonth, kDateDay}}, {3, {kDateDay, kDateMonth, kDateYear}},
      {4, {kDateMonth, kDateDay, kDateYear}}, {200, {kDateMonth, kDateDay, kDateYear}},
  };
  for (const auto& [style, order] : cases) {
    settings.word(kWordDateStyle) = style;
    // A wrong order to begin with, so that one left from the previous case cannot pass for the
    // result.
    date_order.order[0] = date_order.order[1] = date_order.order[2] = kDateYear;
    update_date_order();
    EXPECT_EQ(std::vector<DatePart>(date_order.order, date_order.order + 3), order) << style;
    EXPECT_EQ(settings.word(kWordDateStyle), style > 3 ? 0 : style);
  }
}

TEST_F(ConfigFileTest, StartupResetChoosesLimitsByMemoryAndKeepsUnnamedSettings) {
  // The two sizes lie on either side of the limit: 119000 still gets the small tables, one more
  // gets the large ones.
  const std::pair<std::uint32_t, std::vector<std::uint16_t>> cases[] = {
      {119000, {1000, 200, 100}},
      {119001, {3000, 600, 300}},
  };
  for (const auto& [memory, limits] : cases) {
    // Repeated for each size, so that the limits found afterwards come from this reset and not
    // from the one before.
    change_every_setting();
    reset_settings(memory);
    EXPECT_EQ(settings.word(kWordMaxFiles), limits[0]) << memory;
    EXPECT_EQ(settings.word(kWordMaxSubdirs), limits[1]);
    EXPECT_EQ(settings.word(kWordMaxDisks), limits[2]);
  }
  // Named by the reset.
  EXPECT_EQ(settings.word(kWordPaperWidth), 80);
  EXPECT_EQ(settings.word(kWordPaperLength), 66);
  EXPECT_EQ(settings.word(kWordLeftMargin), 0);
  EXPECT_EQ(settings.word(kWordDateStyle), 0);
  EXPECT_EQ(settings.flag(kFlagRawMode), 0);
  EXPECT_EQ(settings.flag(kFlagUseColor), 0);
  EXPECT_EQ(settings.flag(kFlagPauseAtBreaks), 0);
  EXPECT_EQ(settings.flag(kFlagCreateBak), 1);
  EXPECT_EQ(settings.flag(kFlagNewLineStored), 1);
  EXPECT_EQ(settings.flag(kFlagVolume), 1);
  EXPECT_EQ(snapshot().archives, std::vector<std::uint16_t>(9, 0));
  EXPECT_EQ(snapshot().exceptions, (std::vector<std::pair<std::string, std::string>>{{"COMMAND", "COM"}}));
  for (int d = 0; d < kDriveCount; ++d) {
    EXPECT_STREQ(settings.drive_root[d], "A:\\");
    EXPECT_STREQ(settings.drive_pattern[d], "A:\\*.*");
  }
  EXPECT_STREQ(settings.drive_path, "A:");
  // Not named: they keep what they had.
  EXPECT_EQ(settings.word(kWordTopMargin), 1000 + 7 * kWordTopMargin);
  EXPECT_EQ(settings.word(kWordMouseSensitivity), 1000 + 7 * kWordMouseSensitivity);
  // The flag keeps the pattern of change_every_setting(), 1 for every third index, because the
  // reset does not touch it.
  EXPECT_EQ(settings.flag(kFlagFormFeeds), kFlagFormFeeds % 3 == 0);
  EXPECT_STREQ(settings.sort_keys, "VNE");
}

TEST_F(ConfigFileTest, LoadTimeValuesMatchTheDefaultsTable) {
  change_every_setting();
  reset_settings_to_load_time();
  Snapshot s = snapshot();
  const std::vector<std::uint16_t> flags = {1, 0, 0, 1, 1, 0, 1, 0, 1, 0, 0, 0, 1, 0, 1, 1, 1,
                                            0, 0, 0, 1, 0, 1, 0, 0, 1, 1, 0, 1, 0, 0, 0, 1, 0};
  EXPECT_EQ(s.flags, flags);
  // ConfigFile{} stands for the defaults in the other tests, so it has to agree with the values
  // the program itself starts with.
  EXPECT_EQ(s.words, ConfigFile{}.words);
  EXPECT_EQ(s.colours, ConfigFile{}.colours);
  EXPECT_EQ(s.exceptions, ConfigFile{}.exceptions);
  EXPECT_STREQ(settings.drive_pattern[2], "A:\\*.*");
  EXPECT_STREQ(config_file.name, "VOLARIUM.CNF");
}

}  // namespace
}  // namespace vlr
