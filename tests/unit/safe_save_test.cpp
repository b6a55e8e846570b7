// The configuration save through the platform's safe writer: a file nobody
// may write is refused with the save's own message and left alone; a
// symbolic link is saved through, the file it names keeping its
// permission bits.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "base/settings.h"
#include "config/configfile.h"
#include "support/scratch_dir.h"
#include "support/vpc.h"

namespace vlr {
namespace {

namespace fs = std::filesystem;

class SafeSaveTest : public testing::VirtualPcTest {
 protected:
  void SetUp() override {
    VirtualPcTest::SetUp();
    pc().dos.unmap_all();
    pc().dos.map_drive(2, dir.path());
    std::strcpy(config_file.name, "VOLARIUM.CNF");
  }
  fs::perms permissions(const std::string& name) const {
    return fs::status(dir.path(name)).permissions() & fs::perms::all;
  }

  testing::ScratchDir dir;
};

TEST_F(SafeSaveTest, AFileNobodyMayWriteIsNotSaved) {
  dir.write("VOLARIUM.CNF", "previous");
  ::chmod(dir.path("VOLARIUM.CNF").c_str(), 0444);
  keys().push_text("\r ");
  save_config();
  EXPECT_TRUE(shown("Unable to open VOLARIUM.CNF, configuration info not saved - hit any key"));
  EXPECT_FALSE(shown("Configuration file VOLARIUM.CNF saved"));
  EXPECT_EQ(dir.read("VOLARIUM.CNF"), "previous");
  EXPECT_EQ(permissions("VOLARIUM.CNF"), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  EXPECT_EQ(dir.listing(), "VOLARIUM.CNF");
}

TEST_F(SafeSaveTest, ALinkIsSavedThroughAndTheBitsKept) {
  dir.write("conf/real.cnf", "previous");
  ::chmod(dir.path("conf/real.cnf").c_str(), 0604);
  fs::create_symlink("conf/real.cnf", dir.path("VOLARIUM.CNF"));
  keys().push_text("\r");
  save_config();
  EXPECT_TRUE(shown("Configuration file VOLARIUM.CNF saved"));
  EXPECT_TRUE(fs::is_symlink(dir.path("VOLARIUM.CNF")));
  EXPECT_EQ(dir.read("conf/real.cnf").substr(0, 10), "VLRCONfig\n");
  EXPECT_EQ(permissions("conf/real.cnf"), fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
  EXPECT_EQ(dir.listing("conf"), "real.cnf");
}

}  // namespace
}  // namespace vlr
