// The size limits and the arrays they size: defaults by free memory,
// limits above 32767 with a catalog of 40000 files, running out of memory,
// counts at and above the limits, changing limits with a catalog in memory.
#include <sys/resource.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "base/settings.h"
#include "catalog/catalog.h"
#include "config/config_step.h"
#include "support/catalog_fixture.h"
#include "support/catalog_writer.h"
#include "support/config_writer.h"

namespace vlr::testing {
namespace {

// The address sanitizer maps memory of its own as the program allocates,
// and aborts when it cannot: under it, the ceiling below cannot be used.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

// While it lives, the process may map only `headroom` more bytes than it
// has mapped now: larger allocations fail, as they do when memory runs out.
class AddressSpaceCeiling {
 public:
  explicit AddressSpaceCeiling(std::size_t headroom) {
    getrlimit(RLIMIT_AS, &saved_);
    rlimit lowered = saved_;
    lowered.rlim_cur = mapped_bytes() + headroom;
    setrlimit(RLIMIT_AS, &lowered);
  }
  ~AddressSpaceCeiling() { setrlimit(RLIMIT_AS, &saved_); }
  AddressSpaceCeiling(const AddressSpaceCeiling&) = delete;
  AddressSpaceCeiling& operator=(const AddressSpaceCeiling&) = delete;

 private:
  static rlim_t mapped_bytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
      if (line.rfind("VmSize:", 0) == 0) return std::strtoull(line.c_str() + 7, nullptr, 10) * 1024;
    return 0;
  }
  rlimit saved_{};
};

class LimitsTest : public CatalogTest {
 protected:
  // Keys that open "SiZe limits" in the primary configuration menu, type
  // the three limits and leave both menus.
  void type_limits(const std::string& files, const std::string& subdirs, const std::string& disks) {
    keys().push_text("Z");
    keys().push_text("F" + files + "\r");
    keys().push_text("S" + subdirs + "\r");
    keys().push_text("D" + disks + "\r");
    keys().push(27);
    keys().push(27);
  }
  std::uint16_t step(std::uint16_t mode) { return config_step(mode); }
  void expect_capacities(std::uint16_t files, std::uint16_t subdirs, std::uint16_t disks) {
    EXPECT_EQ(catalog.file_capacity, files);
    EXPECT_EQ(catalog.subdir_capacity, subdirs);
    EXPECT_EQ(catalog.disk_capacity, disks);
    EXPECT_EQ(settings.word(kWordMaxFiles), files);
    EXPECT_EQ(settings.word(kWordMaxSubdirs), subdirs);
    EXPECT_EQ(settings.word(kWordMaxDisks), disks);
    ASSERT_EQ(catalog.ns, 1);
    EXPECT_STREQ(catalog.subdir_names[0], "Root");
  }
};

CatalogBuilder catalog_of(std::uint16_t files) {
  CatalogBuilder b;
  b.volumes = {{"ONLY"}};
  b.subdirs.push_back({0, "\\SUB"});
  for (std::uint16_t i = 0; i < files; ++i) b.files.push_back(test_file("F" + std::to_string(i), "DAT", 0, 1));
  return b;
}

TEST_F(LimitsTest, DefaultsFollowFreeMemory) {
  struct Case {
    std::uint32_t free;
    std::uint16_t files, subdirs, disks;
  };
  for (const Case& c : {Case{119001, 3000, 600, 300}, Case{119000, 1000, 200, 100}}) {
    SCOPED_TRACE(c.free);
    reset_all();
    catalog = CatalogState{};
    pc().fixed_memory->figure = c.free;
    keys().push(27);  // no configuration file: leave the configuration menu
    EXPECT_EQ(step(kConfigNoLoad), kConfigNoLoad);
    expect_capacities(c.files, c.subdirs, c.disks);
    EXPECT_EQ(catalog.nf, 0);
  }
}

TEST_F(LimitsTest, CountsAtTheLimitsLoadAndOneMoreFileIsRefused) {
  size_arrays(3, 2, 1);
  catalog_of(3).write(host("FIT.DIR"));
  EXPECT_EQ(load("FIT.DIR"), 0);
  EXPECT_EQ(catalog.nf, 3);

  catalog_of(4).write(host("BIG.DIR"));
  keys().push_text(" ");
  EXPECT_EQ(load("BIG.DIR"), 1);
  EXPECT_GE(find_row("Database too large, has 4 files, 2 subdirectories, 1 disks"), 0);
  EXPECT_GE(find_row("Configuration info must be changed to read this database."), 0);
  EXPECT_EQ(catalog.nf, 0);
  EXPECT_EQ(catalog.ns, 1);
}

// The loader reads no further into a file than a catalog within the limits
// can reach: a catalog at the limits whose every line is as long as allowed
// still loads whole, and what follows it in the file is never looked at.
TEST_F(LimitsTest, LongestCatalogAtTheLimitsLoadsWithBytesAfterIt) {
  size_arrays(3, 2, 1);
  CatalogBuilder b;
  b.version = "5.03xx";
  b.volumes = {{"ELEVENCHARS"}};
  b.subdirs[0].name = std::string(254, 'r');
  b.subdirs.push_back({0, "\\" + std::string(253, 's')});
  for (int i = 0; i < 3; ++i) {
    TestFile f = test_file("NAME" + std::to_string(i), "EXT", 0, 1);
    f.comment = std::string(254, static_cast<char>('a' + i));
    f.category = std::string(254, static_cast<char>('k' + i));
    b.files.push_back(f);
  }
  std::ofstream(host("LONG.DIR"), std::ios::binary) << b.bytes() << std::string(100000, '\xFF');
  EXPECT_EQ(load("LONG.DIR"), 0);
  ASSERT_EQ(catalog.nf, 3);
  EXPECT_EQ(std::string(catalog.subdir_names[1]), b.subdirs[1].name);
  EXPECT_EQ(std::string(catalog.files[2].comment), std::string(254, 'c'));
  EXPECT_EQ(std::string(catalog.files[2].category), std::string(254, 'm'));
  EXPECT_GE(find_row("Ready"), 0);
}

// Limits of 0 from the configuration file: the arrays still exist (empty),
// the root entry is set up, and a catalog is refused as too large instead
// of ending in the loader's out-of-memory message.
TEST_F(LimitsTest, ZeroLimitsFromTheConfigurationFile) {
  ConfigFile zero;
  zero.words[kWordMaxDisks] = zero.words[kWordMaxFiles] = zero.words[kWordMaxSubdirs] = 0;
  zero.write(host("ZERO.CNF"));
  std::strcpy(config_file.name, "C:\\ZERO.CNF");
  catalog_of(3).write(host("CAT.DIR"));

  catalog = CatalogState{};
  EXPECT_EQ(step(kConfigNoLoad), kConfigNoLoad);
  expect_capacities(0, 0, 0);

  catalog = CatalogState{};
  std::strcpy(catalog.name, "C:\\CAT.DIR");
  catalog.name_given = true;
  keys().push_text(" ");
  EXPECT_EQ(step(kConfigStartup), 1);
  EXPECT_EQ(keys().pending(), 0u);
  EXPECT_GE(find_row("Database too large, has 3 files, 2 subdirectories, 1 disks"), 0);
  EXPECT_LT(find_row("Out of memory"), 0);
  expect_capacities(0, 0, 0);
  EXPECT_EQ(catalog.nf, 0);
  EXPECT_EQ(catalog.nv, 0);
}

// A catalog of `count` subdirectories and files: every file in a
// subdirectory of its own, so that subdirectory numbers above 32767 are
// checked against their owners too.
CatalogBuilder large_catalog(std::uint16_t count) {
  CatalogBuilder b;
  b.volumes = {{"FIRST"}, {"SECOND"}};
  for (std::uint16_t i = 1; i < count; ++i) b.subdirs.push_back({0, "\\D" + std::to_string(i)});
  for (std::uint16_t i = 0; i < count; ++i)
    b.files.push_back(test_file("F" + std::to_string(i), "DAT", 0, i));
  return b;
}

TEST_F(LimitsTest, LimitsAbove32767LoadACatalogOf40000Files) {
  keys().push(27);
  step(kConfigNoLoad);
  type_limits("40000", "40000", "300");
  EXPECT_EQ(step(kConfigMenu), kConfigMenu);
  EXPECT_EQ(keys().pending(), 0u);
  EXPECT_LT(find_row("Not enough memory"), 0);
  expect_capacities(40000, 40000, 300);

  large_catalog(40000).write(host("LARGE.DIR"));
  EXPECT_EQ(load("LARGE.DIR"), 0);
  ASSERT_EQ(catalog.nf, 40000);
  ASSERT_EQ(catalog.ns, 40000);
  EXPECT_STREQ(catalog.files[39999].name, "F39999");
  EXPECT_STREQ(subdir_name_of(catalog.files[39999]), "\\D39999");
  EXPECT_LT(find_row("Inconsistent"), 0);
  EXPECT_GE(find_row("Ready"), 0);

  // A subdirectory above 32767 that belongs to another disk than its file.
  CatalogBuilder wrong = large_catalog(40000);
  wrong.subdirs[39999].owner = 1;
  wrong.write(host("WRONG.DIR"));
  keys().push_text(" ");
  EXPECT_EQ(load("WRONG.DIR"), 0);
  EXPECT_EQ(catalog.nf, 40000);
  EXPECT_GE(find_row("Inconsistent subdirectory info found starting at disk FIRST"), 0);
}

TEST_F(LimitsTest, LimitsOf65534FilesAndSubdirectoriesAreAllocated) {
  keys().push(27);
  step(kConfigNoLoad);
  type_limits("65534", "65534", "300");
  step(kConfigMenu);
  EXPECT_EQ(keys().pending(), 0u);
  expect_capacities(65534, 65534, 300);
}

TEST_F(LimitsTest, EscAtNotEnoughMemoryEndsTheProgram) {
  if (kAddressSanitizer) GTEST_SKIP() << "no address-space ceiling under the address sanitizer";
  keys().push(27);
  step(kConfigNoLoad);
  type_limits("40000", "600", "300");
  keys().push(27);
  EXPECT_EXIT(
      {
        const AddressSpaceCeiling ceiling(1 << 20);  // the file array of 40000 records does not fit
        step(kConfigMenu);
      },
      ::testing::ExitedWithCode(1), "");
}

TEST_F(LimitsTest, AnyOtherKeyAtNotEnoughMemoryLeadsBackToTheMenu) {
  if (kAddressSanitizer) GTEST_SKIP() << "no address-space ceiling under the address sanitizer";
  keys().push(27);
  step(kConfigNoLoad);
  type_limits("40000", "600", "300");
  keys().push_text(" ");  // any key: back to the configuration menu
  type_limits("3000", "600", "300");
  {
    const AddressSpaceCeiling ceiling(1 << 20);
    // The menu drawn after the failure covers its message; the second round
    // of the menu shows that the first allocation failed.
    EXPECT_EQ(step(kConfigMenu), kConfigMenu);
  }
  EXPECT_EQ(keys().pending(), 0u);
  expect_capacities(3000, 600, 300);
}

TEST_F(LimitsTest, ChangingLimitsWithACatalogLoadedAsks) {
  keys().push(27);
  step(kConfigNoLoad);
  catalog_of(5).write(host("CAT.DIR"));
  load("CAT.DIR");
  ASSERT_EQ(catalog.nf, 5);

  type_limits("3000", "600", "299");
  keys().push_text("\r");  // Enter: No
  step(kConfigMenu);
  EXPECT_GE(find_row("Size limits cannot be changed with a database in memory."), 0);
  EXPECT_EQ(settings.word(kWordMaxDisks), 300);
  EXPECT_EQ(catalog.nf, 5);

  type_limits("3000", "600", "299");
  keys().push_text("Y");
  step(kConfigMenu);
  expect_capacities(3000, 600, 299);
  EXPECT_EQ(catalog.nf, 0);
  EXPECT_EQ(catalog.nv, 0);
}

}  // namespace
}  // namespace vlr::testing
