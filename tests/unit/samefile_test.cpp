// same_file: the same host file under another case of letters, through a
// symbolic link, a hard link or another drive mapped to the same
// directory; different files, and names that lead nowhere.
#include <gtest/gtest.h>

#include <filesystem>

#include "console/filenames.h"
#include "support/scratch_dir.h"
#include "support/vpc.h"

namespace vlr {
namespace {

class SameFile : public testing::VirtualPcTest {
 protected:
  testing::ScratchDir dir;
  void SetUp() override {
    testing::VirtualPcTest::SetUp();
    std::filesystem::create_directories(dir.path("sub"));
    dir.write("cat.dir", "catalog");
    dir.write("other.dir", "another");
    pc().dos.map_drive(2, dir.path());
    pc().dos.map_drive(3, dir.path());  // D: is C: again
    pc().dos.map_drive(4, dir.path("sub"));
  }
};

TEST_F(SameFile, NamesOfOneFile) {
  std::filesystem::create_symlink(dir.path("cat.dir"), dir.path("link.dir"));
  std::filesystem::create_hard_link(dir.path("cat.dir"), dir.path("hard.dir"));
  const char* same[][2] = {
      {"C:\\CAT.DIR", "C:\\cat.dir"},
      {"C:\\CAT.DIR", "D:\\CAT.DIR"},
      {"C:\\CAT.DIR", "C:\\LINK.DIR"},
      {"C:\\CAT.DIR", "C:\\HARD.DIR"},
      {"C:\\SUB\\..\\CAT.DIR", "CAT.DIR"},
      // Neither exists yet: creating one would replace the other.
      {"C:\\NEW.DIR", "C:\\new.dir"},
      {"C:\\SUB\\NEW.DIR", "E:\\NEW.DIR"},
  };
  for (const auto& pair : same) EXPECT_TRUE(same_file(pair[0], pair[1])) << pair[0] << " " << pair[1];
}

TEST_F(SameFile, NamesOfDifferentFiles) {
  const char* different[][2] = {
      {"C:\\CAT.DIR", "C:\\OTHER.DIR"},     {"C:\\CAT.DIR", "C:\\SUB\\CAT.DIR"},
      {"C:\\NEW.DIR", "C:\\NEW2.DIR"},      {"C:\\CAT.DIR", "Q:\\CAT.DIR"},  // no drive Q:
      {"C:\\CAT.DIR", "C:\\NONE\\CAT.DIR"},                                  // no such directory
  };
  for (const auto& pair : different) EXPECT_FALSE(same_file(pair[0], pair[1])) << pair[0] << " " << pair[1];
}

}  // namespace
}  // namespace vlr
