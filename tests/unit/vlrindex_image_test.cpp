// Disk images built byte by byte, read through the image reader: FAT12
// with long names, a label entry and an archive in a subdirectory; ISO
// 9660 with and without a boot record; a partitioned image with a volume
// per partition; images too damaged to read.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "base/dosdate.h"
#include "support/archive_fixtures.h"
#include "support/image_fixtures.h"
#include "support/scratch_dir.h"
#include "vlrindex/archives.h"
#include "vlrindex/image_source.h"

namespace vlr::index {
namespace {

using testing::ImageFile;

class ImageReader : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("TZ", "UTC", 1);
    tzset();
    options.archive_types[static_cast<std::size_t>(archive_type_of("ZIP"))] = true;
  }
  ImageScan scan(const std::string& bytes, const std::string& label = "") {
    dir.write("DISK.IMG", bytes);
    volumes.clear();
    log = {};
    error.clear();
    return scan_image(dir.path("DISK.IMG"), label, options, volumes, log, error);
  }
  // The files of one directory as "NAME.EXT size" lines.
  static std::string files_of(const IndexedDir& d) {
    std::string out;
    for (const IndexedFile& f : d.files) out += f.name + "." + f.ext + " " + std::to_string(f.size) + "\n";
    return out;
  }

  testing::ScratchDir dir;
  ScanOptions options;
  std::vector<IndexedVolume> volumes;
  ScanLog log;
  std::string error;
};

const std::string kZip =
    testing::zip_archive({{"MAIN.C", "int main;", testing::kImageDate, testing::kImageTime, ""},
                          {"UTIL.H", "#pragma once", testing::kImageDate, testing::kImageTime, ""}});

testing::FatImage floppy() {
  testing::FatImage image;
  image.label = "BOOTLABEL";
  image.label_entry = "DISK ONE";
  image.files = {{"README.TXT", "hello\r\n", ""},
                 {"PROJEC~1.TXT", std::string(700, 'p'), "Project notes.txt"},
                 {"DOCS/SRC.ZIP", kZip, ""}};
  return image;
}

TEST_F(ImageReader, FatImage) {
  ASSERT_EQ(scan(testing::fat12_image(floppy())), ImageScan::ok) << error;
  ASSERT_EQ(volumes.size(), 1u);
  const IndexedVolume& v = volumes[0];
  EXPECT_EQ(v.label, "DISK ONE   ");  // the label entry wins over the boot sector's
  EXPECT_EQ(v.bootable, 'Y');
  EXPECT_GT(v.total, v.free);
  EXPECT_EQ(v.free, 4u * 512);
  ASSERT_EQ(v.dirs.size(), 2u);
  EXPECT_EQ(files_of(v.dirs[0]), "PROJEC~1.TXT 700\nREADME.TXT 7\n");
  EXPECT_EQ(v.dirs[0].files[0].comment, "Project notes.txt");
  EXPECT_EQ(v.dirs[0].files[1].date, dos_date(13, 1, 1));
  EXPECT_EQ(v.dirs[0].files[1].time, dos_time(12, 0, 0));
  EXPECT_EQ(v.dirs[1].path, "\\DOCS");
  ASSERT_EQ(v.dirs[1].files.size(), 1u);
  EXPECT_EQ(v.dirs[1].files[0].members.size(), 2u);
  EXPECT_TRUE(log.warnings.empty());
}

TEST_F(ImageReader, LabelsFromBootSectorOrImageName) {
  testing::FatImage image = floppy();
  image.label_entry.clear();
  ASSERT_EQ(scan(testing::fat12_image(image)), ImageScan::ok) << error;
  EXPECT_EQ(volumes[0].label, "BOOTLABEL  ");
  image.label.clear();
  ASSERT_EQ(scan(testing::fat12_image(image)), ImageScan::ok) << error;
  EXPECT_EQ(volumes[0].label, "DISK       ");
  ASSERT_EQ(scan(testing::fat12_image(image), "given"), ImageScan::ok) << error;
  EXPECT_EQ(volumes[0].label, "GIVEN      ");
}

TEST_F(ImageReader, IsoImageWithAndWithoutBootRecord) {
  testing::IsoImage image;
  image.files = {{"README.TXT", "cd\n", ""}, {"PROGS/GAME.EXE", std::string(4000, 'g'), ""}};
  for (bool boot : {false, true}) {
    image.el_torito = boot;
    ASSERT_EQ(scan(testing::iso_image(image)), ImageScan::ok) << error;
    ASSERT_EQ(volumes.size(), 1u);
    const IndexedVolume& v = volumes[0];
    EXPECT_EQ(v.label, "CDROM1     ");
    EXPECT_EQ(v.bootable, boot ? 'Y' : 'N');
    EXPECT_EQ(v.free, 0u);
    ASSERT_EQ(v.dirs.size(), 2u);
    EXPECT_EQ(files_of(v.dirs[0]), "README.TXT 3\n");
    EXPECT_EQ(v.dirs[1].path, "\\PROGS");
    EXPECT_EQ(files_of(v.dirs[1]), "GAME.EXE 4000\n");
  }
}

TEST_F(ImageReader, PartitionedImageHasAVolumePerPartition) {
  testing::FatImage a, b;
  a.label = b.label = "";
  a.files = {{"A.TXT", "a", ""}};
  b.files = {{"B.TXT", "bb", ""}};
  ASSERT_EQ(scan(testing::partitioned_image({testing::fat12_image(a), testing::fat12_image(b)})), ImageScan::ok)
      << error;
  ASSERT_EQ(volumes.size(), 2u);
  EXPECT_EQ(volumes[0].label, "DISK-1     ");
  EXPECT_EQ(volumes[1].label, "DISK-2     ");
  EXPECT_EQ(files_of(volumes[0].dirs[0]), "A.TXT 1\n");
  EXPECT_EQ(files_of(volumes[1].dirs[0]), "B.TXT 2\n");
}

// Short name fields as a damaged directory entry may hold them, each of a
// file with a long name: only a valid 8.3 name is kept; the others are
// mapped from the long name.
TEST_F(ImageReader, DamagedShortNamesAreMappedFromTheLongName) {
  const struct {
    const char* field;
    const char* name;
    const char* ext;
  } cases[] = {
      {"ABC     TXT", "ABC", "TXT"},      {"abc     txt", "ABC", "TXT"},       {"DOS5.0 .   ", "MYLONG~1", "TXT"},
      {"DOS5.0  TXT", "MYLONG~1", "TXT"}, {"A\\B     TXT", "MYLONG~1", "TXT"}, {"ab*     t?t", "MYLONG~1", "TXT"},
  };
  for (const auto& c : cases) {
    testing::FatImage image;
    image.files = {{"ABC.TXT", "x", "my long name.txt"}};
    std::string bytes = testing::fat12_image(image);
    bytes.replace(bytes.find("ABC     TXT"), 11, c.field);
    ASSERT_EQ(scan(bytes), ImageScan::ok) << error;
    ASSERT_EQ(volumes[0].dirs[0].files.size(), 1u) << c.field;
    const IndexedFile& f = volumes[0].dirs[0].files[0];
    EXPECT_EQ(f.name, c.name) << c.field;
    EXPECT_EQ(f.ext, c.ext) << c.field;
    EXPECT_EQ(f.comment, "my long name.txt") << c.field;
  }
}

// A FAT image whose subdirectory DOCS holds two directory entries that
// point back at DOCS itself: a tree that never ends (and doubles at each
// level) unless each directory is read once.
std::string looping_floppy() {
  testing::FatImage image;
  image.files = {{"DOCS/A.TXT", "a", ""}};
  std::string bytes = testing::fat12_image(image);
  const std::size_t root = 3 * 512;  // after the boot sector and two FATs
  const std::size_t entry = bytes.find("DOCS       ", root);
  const auto cluster = static_cast<std::uint8_t>(bytes[entry + 26]);
  const std::size_t docs = root + 512 + (cluster - 2u) * 512;
  for (std::size_t slot : {3u, 4u}) {
    std::string e = bytes.substr(entry, 32);  // a copy of DOCS's own entry
    e.replace(0, 11, slot == 3 ? "LOOP       " : "LOOP2      ");
    bytes.replace(docs + slot * 32, 32, e);
  }
  return bytes;
}

TEST_F(ImageReader, DirectoriesThatLoopAreReadOnce) {
  ASSERT_EQ(scan(looping_floppy()), ImageScan::ok) << error;
  ASSERT_EQ(volumes.size(), 1u);
  std::string paths;
  for (const IndexedDir& d : volumes[0].dirs) paths += d.path + " " + std::to_string(d.files.size()) + "\n";
  EXPECT_EQ(paths, " 0\n\\DOCS 1\n\\DOCS\\LOOP 1\n\\DOCS\\LOOP2 1\n");
  ASSERT_FALSE(log.warnings.empty());
  EXPECT_NE(log.warnings[0].find("directory already indexed"), std::string::npos) << log.warnings[0];
}

// An ISO image whose root directory block is blank (the library then has
// no inode for the root but its orphan files directory, and listing it
// would deadlock).
std::string iso_without_root() {
  std::string iso = testing::iso_image({});
  const std::size_t root_block = 16 + 2 + 2;  // after the descriptors and the two path tables
  iso.replace(root_block * 2048, 2048, std::string(2048, '\0'));
  return iso;
}

TEST_F(ImageReader, UnreadableImages) {
  const std::string fat = testing::fat12_image(floppy());
  for (const std::string& bytes : {std::string(), std::string(4096, '\xF6'), fat.substr(0, 11), iso_without_root()}) {
    EXPECT_EQ(scan(bytes), ImageScan::unreadable);
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(volumes.empty());
  }
}

}  // namespace
}  // namespace vlr::index
