// File-name merge and composition, the blank check, the drive check and the
// overwrite question, on the virtual PC with drives mapped to temporary
// host directories.
#include "console/filenames.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>

#include "console/keyboard.h"
#include "support/vpc.h"

namespace vlr {
namespace {

using testing::reset_all;

namespace fs = std::filesystem;

// The buffer starts full of Q so that a result without its terminator would show as trailing Q's
// in the returned string. Either argument may be null.
std::string merged(const char* primary, const char* defaults) {
  char out[kNameSize];
  std::memset(out, 'Q', sizeof out);
  merge_name(primary, defaults, out);
  return out;
}

struct MergeCase {
  const char* primary;
  const char* defaults;
  const char* result;
};

// Parts are taken whole, never joined: "SUB\" replaces "\WORK\" but still takes the drive, giving
// "C:SUB\VOLARIUM.CNF". A bare dot counts as an extension, so "X." keeps it and .DIR is not added.
// "C" without a colon is a name, not a drive. Each part is cut separately: names to 8 characters,
// extensions to 3 after the dot, and a directory component to 12, as "A1234567890123" becomes
// "A12345678901".
TEST(MergeName, EachPartComesFromThePrimaryWhenItHasIt) {
  const MergeCase cases[] = {
      {"X", "C:\\WORK\\VOLARIUM.CNF", "C:\\WORK\\X.CNF"},
      {".BAK", "C:\\WORK\\VOLARIUM.DIR", "C:\\WORK\\VOLARIUM.BAK"},
      {"A:", "C:\\WORK\\VOLARIUM.DIR", "A:\\WORK\\VOLARIUM.DIR"},
      {"SUB\\", "C:\\WORK\\VOLARIUM.CNF", "C:SUB\\VOLARIUM.CNF"},
      {"D:/cat/", "C:\\WORK\\VOLARIUM.CNF", "D:/cat/VOLARIUM.CNF"},
      {"NEW.TXT", "C:\\WORK\\VOLARIUM.CNF", "C:\\WORK\\NEW.TXT"},
      {"", "C:\\X.Y", "C:\\X.Y"},
      {nullptr, "C:\\X.Y", "C:\\X.Y"},
      {"A:B.C", nullptr, "A:B.C"},
      {nullptr, nullptr, ""},
      {"ELEVENCHARS.DIR", "", "ELEVENCH.DIR"},
      {"X.ABCDE", "", "X.ABC"},
      {"X.", "VOLARIUM.DIR", "X."},
      {"\\A1234567890123\\F", "", "\\A12345678901\\F"},
      {"C", "", "C"},
  };
  for (const MergeCase& c : cases)
    EXPECT_EQ(merged(c.primary, c.defaults), c.result)
        << (c.primary ? c.primary : "(none)") << " over " << (c.defaults ? c.defaults : "(none)");
}

TEST(MergeName, ALongDirectoryIsCutAndTheResultFitsTheNameSize) {
  std::string dir = "\\";
  // Each component has 10 characters, under the 12 allowed, so only the total length can force a
  // cut here.
  for (int i = 0; i < 6; ++i) dir += "ABCDEFGHIJ\\";  // 67 characters
  const std::string out = merged((dir + "NAME.EXT").c_str(), "C:\\VOLARIUM.CNF");
  EXPECT_EQ(out.size(), static_cast<std::size_t>(kNameSize - 1));
  // The expected text is a prefix of drive plus directory, so nothing of NAME.EXT is left once the
  // directory has used up the room.
  EXPECT_EQ(out, ("C:" + dir).substr(0, kNameSize - 1));
}

TEST(ComposeName, EachPartComesFromTheFirstOfAThenBThenTheDefault) {
  char a[] = "D:\\CAT\\";
  char b[] = "C:\\WORK\\";
  OwnedText name = compose_name(a, b, "VOLARIUM.CNF");
  EXPECT_STREQ(name.get(), "D:\\CAT\\VOLARIUM.CNF");

  name = compose_name(nullptr, b, "VOLARIUM.DIR");
  EXPECT_STREQ(name.get(), "C:\\WORK\\VOLARIUM.DIR");

  // "OTHER" has no extension and there is no second name, so the default supplies just ".DIR".
  char typed[] = "OTHER";
  name = compose_name(typed, nullptr, "VOLARIUM.DIR");
  EXPECT_STREQ(name.get(), "OTHER.DIR");

  name = compose_name(nullptr, nullptr, "VOLARIUM.DIR");
  EXPECT_STREQ(name.get(), "VOLARIUM.DIR");
}

// The result takes its name from one input and its drive and directory from the other, so building
// it inside either buffer would show in the last two checks.
TEST(ComposeName, LeavesItsInputsAlone) {
  OwnedText a(new char[8]);
  std::strcpy(a.get(), "X");
  const char b[] = "C:\\WORK\\OLD.CNF";
  OwnedText name = compose_name(a.get(), b, "VOLARIUM.CNF");
  EXPECT_STREQ(name.get(), "C:\\WORK\\X.CNF");
  EXPECT_STREQ(a.get(), "X");
  EXPECT_STREQ(b, "C:\\WORK\\OLD.CNF");
}

// The return value is the new length: " A B  " goes from 6 to 4, with the leading and inner blanks
// still counted. The text is shortened in place, so it must be writable.
TEST(TrimBlanks, RemovesTrailingSpacesOnly) {
  char text[] = " A B  ";
  EXPECT_EQ(trim_blanks(text), 4);
  EXPECT_STREQ(text, " A B");
  char blank[] = "   ";
  EXPECT_EQ(trim_blanks(blank), 0);
  EXPECT_STREQ(blank, "");
}

// Each test starts with C: (drive number 2) as the sole mapped drive, on a fresh host directory.
// The "d" directory beside it is not created here, which lets tests map a drive that cannot be
// read yet.
class FileNameTest : public testing::VirtualPcTest {
 protected:
  void SetUp() override {
    VirtualPcTest::SetUp();
    std::random_device random;
    root_ = fs::temp_directory_path() / ("vlr-filenames-" + std::to_string(random()));
    fs::create_directories(root_ / "c");
    pc().dos.unmap_all();
    pc().dos.map_drive(2, (root_ / "c").string());
  }
  void TearDown() override { fs::remove_all(root_); }

  int bells() { return pc().console.bells(); }
  bool shown(const std::string& text) const { return rows_showing(text) > 0; }
  // Counts rows, not occurrences: text found twice on one row counts once, and text split across
  // two rows is not found.
  int rows_showing(const std::string& text) const {
    int count = 0;
    for (int row = 0; row < 25; ++row)
      if (row_text(row).find(text) != std::string::npos) ++count;
    return count;
  }

  fs::path root_;
};

TEST_F(FileNameTest, BlankInNameAcceptsTrailingBlanksAndRefusesInnerOnes) {
  char trailing[] = "NAME.DIR   ";
  EXPECT_EQ(blank_in_name(trailing), Outcome::done);
  EXPECT_STREQ(trailing, "NAME.DIR");
  EXPECT_FALSE(shown("blank"));

  // The key is queued before the call because the message waits for one; the empty queue
  // afterwards shows that it was read.
  keys().push_text("k");
  char inner[] = "MY FILE ";
  EXPECT_EQ(blank_in_name(inner), Outcome::abandoned);
  EXPECT_EQ(row_trimmed(0), "You don't really want a blank in the middle");
  EXPECT_EQ(row_trimmed(1), "of the file name do you? - hit any key");
  EXPECT_EQ(bells(), 0);
  EXPECT_EQ(keys().pending(), 0u);
}

TEST_F(FileNameTest, CheckDriveAcceptsAReadableDrive) {
  EXPECT_EQ(check_drive("VOLARIUM.DIR"), Outcome::done);
  EXPECT_EQ(check_drive("c:\\VOLARIUM.DIR"), Outcome::done);
  EXPECT_EQ(bells(), 0);
  EXPECT_EQ(row_trimmed(0), "");
}

struct InvalidDriveCase {
  const char* name;
  const char* shown;
};

// '@' and '[' are the ASCII neighbours of 'A' and 'Z', so they catch a letter range that is one
// too wide at either end. A lower-case letter is reported in upper case.
TEST_F(FileNameTest, CheckDriveRefusesADriveThatMapsToNothing) {
  const InvalidDriveCase cases[] = {
      {"Q:X.DIR", "Invalid drive mode letter Q: - hit any key"},
      {"q:x.dir", "Invalid drive mode letter Q: - hit any key"},
      {"@:X.DIR", "Invalid drive mode letter @: - hit any key"},
      {"[:X.DIR", "Invalid drive mode letter [: - hit any key"},
  };
  for (const InvalidDriveCase& c : cases) {
    // Starting afresh for each case keeps row 0 and the bell count from carrying over, so one bell
    // means one for this name.
    reset_all();
    pc().dos.unmap_all();
    keys().push_text(" ");
    EXPECT_EQ(check_drive(c.name), Outcome::abandoned) << c.name;
    EXPECT_EQ(row_trimmed(0), c.shown);
    EXPECT_EQ(bells(), 1);
    EXPECT_EQ(keys().pending(), 0u);
  }
}

// Keys from a script; an action runs when a given byte is read, so that a
// test can change the host's directories while a question waits.
class KeysWithAction : public platform::KeyInput {
 public:
  platform::ScriptedKeys script;
  std::uint8_t trigger = 0;
  std::function<void()> action;

  std::uint8_t read_wait() override {
    const std::uint8_t byte = script.read_wait();
    // The action runs after the byte leaves the script but before the caller gets it, so the host
    // directories have already changed when the answer is acted on.
    if (byte == trigger && action) action();
    return byte;
  }
  // Going through read_wait lets the action fire on this path too; the check first means an empty
  // script gives -1 instead of a read.
  int read_nowait() override { return script.key_waiting() ? read_wait() : -1; }
  bool key_waiting() override { return script.key_waiting(); }
};

TEST_F(FileNameTest, CheckDriveAsksToRetryAnUnreadableDriveAndNCancels) {
  // D: is mapped to a directory that does not exist, so the letter is valid but the drive
  // unreadable, which leads to the retry question and not to the invalid-drive message.
  pc().dos.map_drive(3, (root_ / "d").string());
  keys().push_text("N");
  EXPECT_EQ(check_drive("D:X.DIR"), Outcome::abandoned);
  EXPECT_EQ(row_trimmed(0), "Error reading drive D:, is disk properly inserted?");
  EXPECT_EQ(row_trimmed(1).substr(0, 39), "Hit Y to retry, N to cancel operation: ");
  EXPECT_EQ(bells(), 1);
  EXPECT_FALSE(shown("Invalid drive"));
}

TEST_F(FileNameTest, CheckDriveRetriesUntilTheDriveCanBeRead) {
  auto keys_with_action = std::make_unique<KeysWithAction>();
  // The reference is taken before the pointer is moved and stays good, since the move changes the
  // owner and not the object.
  KeysWithAction& input = *keys_with_action;
  pc().scripted_keys = &input.script;
  pc().keys = std::move(keys_with_action);

  pc().dos.map_drive(3, (root_ / "d").string());
  int retries = 0;
  input.trigger = 'Y';
  // The first retry finds the drive still unreadable; the second finds it.
  input.action = [&] {
    if (++retries == 2) fs::create_directories(root_ / "d");
  };
  input.script.push_text("YY");
  EXPECT_EQ(check_drive("D:X.DIR"), Outcome::done);
  EXPECT_EQ(retries, 2);
  // Three checks take place: the first and the one after the first Y fail, and the one after the
  // second Y succeeds. That gives two messages and two bells.
  EXPECT_EQ(rows_showing("Error reading drive D:"), 2);
  EXPECT_EQ(bells(), 2);
}

TEST_F(FileNameTest, MayOverwriteAMissingFileWithoutAQuestion) {
  keys().push_text("N");
  char name[] = "C:\\NEW.DIR";
  EXPECT_EQ(may_overwrite(name), Outcome::done);
  // The N is still queued, so no question read it.
  EXPECT_EQ(keys().pending(), 1u);
  EXPECT_FALSE(shown("already exists"));
}

TEST_F(FileNameTest, MayOverwriteAnExistingFileOnlyAfterYes) {
  std::ofstream(root_ / "c" / "old.dir") << "data";
  const char* question = "File C:\\OLD.DIR already exists, OK to overwrite it (Y/N)? ";
  // In the last case x and Enter are not accepted as answers, and the question waits on until y.
  for (const auto& [answer, result] :
       {std::pair{"y", Outcome::done}, std::pair{"N", Outcome::abandoned}, std::pair{"x\ry", Outcome::done}}) {
    reset_all();
    pc().dos.unmap_all();
    pc().dos.map_drive(2, (root_ / "c").string());
    keys().push_text(answer);
    char name[] = "C:\\OLD.DIR";
    EXPECT_EQ(may_overwrite(name), result) << answer;
    EXPECT_EQ(row_text(0).substr(0, std::strlen(question)), question);
    // The script never ran dry, so each question ended on a key that was supplied.
    EXPECT_EQ(keys().exhausted(), 0);
  }
}

TEST_F(FileNameTest, MayOverwriteRefusesABlankNameOrABadDrive) {
  // One key for each refusal: the first name stops at the inner blank, the second has none and
  // goes on to the drive check.
  keys().push_text("  ");
  char blank[] = "MY FILE.DIR";
  EXPECT_EQ(may_overwrite(blank), Outcome::abandoned);
  char bad[] = "Q:OUT.DIR";
  EXPECT_EQ(may_overwrite(bad), Outcome::abandoned);
  EXPECT_TRUE(shown("Invalid drive mode letter Q:"));
  EXPECT_EQ(keys().pending(), 0u);
}

}  // namespace
}  // namespace vlr
