// Disk images built byte by byte, read through the image reader: FAT12
// with long names, a label entry and an archive in a subdirectory; ISO
// 9660 with and without a boot record; a partitioned image with a volume
// per partition; images too damaged to read. And images made by the
// tools Linux users make them with: ISO images from xorriso and
// genisoimage, ext4, NTFS and exFAT images, a GPT disk.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/dosdate.h"
#include "support/archive_fixtures.h"
#include "support/image_fixtures.h"
#include "platform/time_zone.h"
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

// A FAT entry's date and time words are local time as DOS wrote them:
// the same words come out whatever the zone, also for a time that does
// not exist in a zone with daylight saving (2:30 on the night clocks go
// forward in Berlin) and with the zone left to the system.
TEST_F(ImageReader, FatDatesAreTheEntriesOwnInEveryTimeZone) {
  testing::FatImage image;
  image.files = {{"SPRING.TXT", "s", ""}, {"SUMMER.TXT", "t", ""}};
  std::string bytes = testing::fat12_image(image);
  const std::uint16_t gap_date = dos_date(21, 3, 25), gap_time = dos_time(2, 30, 0);
  const std::size_t entry = bytes.find("SPRING  TXT");
  bytes[entry + 22] = static_cast<char>(gap_time & 0xFF);
  bytes[entry + 23] = static_cast<char>(gap_time >> 8);
  bytes[entry + 24] = static_cast<char>(gap_date & 0xFF);
  bytes[entry + 25] = static_cast<char>(gap_date >> 8);
  const std::string saved = std::getenv("TZ") ? std::getenv("TZ") : "";
  for (const char* zone : {"", "UTC", "Europe/Berlin", "America/New_York", "Australia/Lord_Howe"}) {
    if (*zone)
      setenv("TZ", zone, 1);
    else
      unsetenv("TZ");
    platform::fix_time_zone();
    ASSERT_EQ(scan(bytes), ImageScan::ok) << error;
    const std::vector<IndexedFile>& files = volumes[0].dirs[0].files;
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].date, gap_date) << zone;
    EXPECT_EQ(files[0].time, gap_time) << zone;
    EXPECT_EQ(files[1].date, testing::kImageDate) << zone;
    EXPECT_EQ(files[1].time, testing::kImageTime) << zone;
  }
  setenv("TZ", saved.c_str(), 1);
  tzset();
}

// Images made by the tools, from files whose names and dates are known.
class MadeImage : public ImageReader {
 protected:
  static bool have(const char* tool) {
    return std::system(("command -v " + std::string(tool) + " >/dev/null 2>&1").c_str()) == 0;
  }
  void sh(const std::string& command) { ASSERT_EQ(std::system(command.c_str()), 0) << command; }
  // Two files with long names, one in a folder, with their dates.
  void make_files() {
    dir.write("src/Read me first.txt", "hello\n");
    dir.write("src/Long Folder Name/a file with a very long name indeed.document", std::string(3000, 'd'));
    dir.write("src/SHORT.TXT", "s");
    set_mtime("src/Read me first.txt", 981173106);  // 2001-02-03 04:05:06 UTC
    set_mtime("src/Long Folder Name/a file with a very long name indeed.document", 1262304001);
    set_mtime("src/SHORT.TXT", 946684798);
  }
  void set_mtime(const std::string& file, std::int64_t t) {
    std::filesystem::last_write_time(
        dir.path(file), std::filesystem::file_time_type::clock::from_sys(std::chrono::sys_seconds(std::chrono::seconds(t))));
  }
  ImageScan scan_made(const std::string& name) {
    volumes.clear();
    log = {};
    error.clear();
    return scan_image(dir.path(name), "", options, volumes, log, error);
  }
  // The files of the volume against the source files: names (long names
  // as comments), sizes, and dates to two seconds.
  void expect_source_files(const IndexedVolume& v) {
    ASSERT_GE(v.dirs.size(), 2u);
    const IndexedDir& root = v.dirs[0];
    ASSERT_EQ(root.files.size(), 2u) << files_of(root);
    EXPECT_EQ(files_of(root), "README~1.TXT 6\nSHORT.TXT 1\n");
    EXPECT_EQ(root.files[0].comment, "Read me first.txt");
    expect_date(root.files[0], 2001, 2, 3, 4, 5, 6);
    expect_date(root.files[1], 1999, 12, 31, 23, 59, 58);
    EXPECT_EQ(v.dirs[1].path, "\\LONGFO~1");
    ASSERT_EQ(v.dirs[1].files.size(), 1u);
    const IndexedFile& deep = v.dirs[1].files[0];
    EXPECT_EQ(deep.name + "." + deep.ext, "AFILEW~1.DOC");
    EXPECT_EQ(deep.comment, "a file with a very long name indeed.document");
    EXPECT_EQ(deep.size, 3000u);
    expect_date(deep, 2010, 1, 1, 0, 0, 0);
  }
  static void expect_date(const IndexedFile& f, int year, int month, int day, int hour, int minute, int second) {
    EXPECT_EQ(f.date, dos_date(year - 1980, month, day)) << f.name;
    EXPECT_EQ(f.time, dos_time(hour, minute, second)) << f.name;  // DOS keeps even seconds
  }
};

TEST_F(MadeImage, IsoImagesWithRockRidgeAndJolietNames) {
  make_files();
  struct Maker {
    const char* tool;
    const char* command;
  };
  const Maker makers[] = {
      {"xorriso", "xorriso -as mkisofs -quiet -R -J -V XORRISO -o cd.iso src 2>/dev/null"},
      {"genisoimage", "genisoimage -quiet -R -J -V GENISO -o cd.iso src"},
      {"genisoimage", "genisoimage -quiet -J -V JOLIET -o cd.iso src"},  // Joliet names alone
  };
  for (const Maker& m : makers) {
    if (!have(m.tool)) {
      ADD_FAILURE() << m.tool << " is not installed";
      continue;
    }
    sh("cd " + dir.path() + " && rm -f cd.iso && " + m.command);
    ASSERT_EQ(scan_made("cd.iso"), ImageScan::ok) << m.command << ": " << error;
    ASSERT_EQ(volumes.size(), 1u);
    SCOPED_TRACE(m.command);
    expect_source_files(volumes[0]);
    EXPECT_GT(volumes[0].total, 0u);
    EXPECT_TRUE(log.warnings.empty());
  }
}

// Two names of one file (genisoimage records a hard link once): each with
// the file's size.
TEST_F(MadeImage, HardLinkedFilesInAnIsoImage) {
  dir.write("cd/FIRST.TXT", "twelve bytes");
  std::filesystem::create_hard_link(dir.path("cd/FIRST.TXT"), dir.path("cd/SECOND.TXT"));
  sh("cd " + dir.path() + " && genisoimage -quiet -R -o cd.iso cd");
  ASSERT_EQ(scan_made("cd.iso"), ImageScan::ok) << error;
  EXPECT_EQ(files_of(volumes[0].dirs[0]), "FIRST.TXT 12\nSECOND.TXT 12\n");
}

// An archive inside an ISO image is listed from the image's bytes.
TEST_F(MadeImage, ArchiveInsideAnIsoImage) {
  dir.write("cd/Sources.zip", kZip);
  sh("cd " + dir.path() + " && xorriso -as mkisofs -quiet -R -J -o cd.iso cd 2>/dev/null");
  ASSERT_EQ(scan_made("cd.iso"), ImageScan::ok) << error;
  ASSERT_EQ(volumes[0].dirs[0].files.size(), 1u);
  EXPECT_EQ(volumes[0].dirs[0].files[0].members.size(), 2u);
  EXPECT_TRUE(log.warnings.empty()) << log.warnings[0];
}

TEST_F(MadeImage, Ext4Image) {
  make_files();
  sh("mkfs.ext4 -q -L 'My Stick' -d " + dir.path("src") + " " + dir.path("ext4.img") + " 4M");
  ASSERT_EQ(scan_made("ext4.img"), ImageScan::ok) << error;
  ASSERT_EQ(volumes.size(), 1u);
  const IndexedVolume& v = volumes[0];
  EXPECT_EQ(v.label, "MY STICK   ");
  EXPECT_EQ(v.total, 4u << 20);
  EXPECT_GT(v.free, 0u);
  EXPECT_LT(v.free, v.total);
  expect_source_files(v);
  EXPECT_EQ(v.dirs.back().path, "\\LOST_F~1");  // the file system's own lost+found
}

TEST_F(MadeImage, NtfsImageWithoutItsSystemFiles) {
  if (!have("mkntfs") || !have("ntfscp")) GTEST_SKIP() << "ntfs-3g is not installed";
  make_files();
  const std::string img = dir.path("ntfs.img");
  sh("truncate -s 8M " + img + " && mkntfs -q -F -Q -L Archive " + img + " >/dev/null 2>&1");
  sh("ntfscp -q " + img + " '" + dir.path("src/Read me first.txt") + "' 'Read me first.txt'");
  sh("ntfscp -q " + img + " " + dir.path("src/SHORT.TXT") + " SHORT.TXT");
  ASSERT_EQ(scan_made("ntfs.img"), ImageScan::ok) << error;
  ASSERT_EQ(volumes.size(), 1u);
  EXPECT_EQ(volumes[0].label, "ARCHIVE    ");
  EXPECT_EQ(volumes[0].bootable, 'Y');
  ASSERT_EQ(volumes[0].dirs.size(), 1u);  // no $Extend
  EXPECT_EQ(files_of(volumes[0].dirs[0]), "README~1.TXT 6\nSHORT.TXT 1\n");
  EXPECT_EQ(volumes[0].dirs[0].files[0].comment, "Read me first.txt");
}

TEST_F(MadeImage, EmptyExfatImage) {
  if (!have("mkfs.exfat")) GTEST_SKIP() << "exfatprogs is not installed";
  const std::string img = dir.path("exfat.img");
  sh("truncate -s 8M " + img + " && mkfs.exfat -L USBSTICK " + img + " >/dev/null");
  ASSERT_EQ(scan_made("exfat.img"), ImageScan::ok) << error;
  ASSERT_EQ(volumes.size(), 1u);
  EXPECT_EQ(volumes[0].label, "USBSTICK   ");
  EXPECT_EQ(volumes[0].total, 8u << 20);
  EXPECT_GT(volumes[0].free, 0u);
  EXPECT_EQ(files_of(volumes[0].dirs[0]), "");  // the allocation bitmap and up-case table are not files
}

// A GPT disk with an ext4 and a FAT partition: a volume for each.
TEST_F(MadeImage, GptDiskWithTwoPartitions) {
  if (!have("sfdisk")) GTEST_SKIP() << "fdisk is not installed";
  make_files();
  const std::string disk = dir.path("disk.img");
  sh("truncate -s 12M " + disk + " && printf 'label: gpt\\nstart=2048, size=8192\\nstart=10240, size=8192\\n' | "
     "sfdisk -q " + disk);
  sh("mkfs.ext4 -q -L LINUX -d " + dir.path("src") + " " + dir.path("p1.img") + " 4M");
  dir.write("p2.img", testing::fat12_image(floppy()));
  sh("dd if=" + dir.path("p1.img") + " of=" + disk + " bs=512 seek=2048 conv=notrunc status=none");
  sh("dd if=" + dir.path("p2.img") + " of=" + disk + " bs=512 seek=10240 conv=notrunc status=none");
  ASSERT_EQ(scan_made("disk.img"), ImageScan::ok) << error;
  ASSERT_EQ(volumes.size(), 2u);
  EXPECT_EQ(volumes[0].label, "LINUX      ");
  expect_source_files(volumes[0]);
  EXPECT_EQ(volumes[1].label, "DISK ONE   ");
  EXPECT_EQ(files_of(volumes[1].dirs[0]), "PROJEC~1.TXT 700\nREADME.TXT 7\n");
}

}  // namespace
}  // namespace vlr::index
