// VLRINDEX on the sources a Linux user has, run from the shell: a tar.gz
// listed with --archives, folders left out with --exclude, a FAT floppy
// whose catalog is the same in every time zone, and ext4 and ISO images
// with their names and dates, names from archives and Joliet images in
// the catalog's code page. Every catalog is read back by the tests' own
// reader.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "base/dosdate.h"
#include "support/archive_fixtures.h"
#include "support/catalog_reader.h"
#include "support/config_writer.h"
#include "support/scratch_dir.h"

namespace vlr::testing {
namespace {

const std::string kIndexer = std::string(VLR_BIN_DIR) + "/vlrindex";

class Sources : public ::testing::Test {
 protected:
  ScratchDir dir;

  void SetUp() override { ConfigFile().write(dir.path("VOLARIUM.CNF")); }  // no archive types

  void sh(const std::string& command) { ASSERT_EQ(std::system(command.c_str()), 0) << command; }

  // The indexer on a new catalog, from a shell through env(1) with `env`
  // ("TZ=...", "-u TZ"), its output in out.txt; the exit status.
  int run(const std::string& args, const std::string& env = "TZ=UTC") {
    std::filesystem::remove(dir.path("VOLARIUM.DIR"));
    const int status = std::system(("cd '" + dir.path() + "' && env " + env + " VLRNOPAUSE=1 VLRDRIVES= '" +
                                    kIndexer + "' --batch " + args + " >out.txt 2>&1 </dev/null")
                                       .c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  CatalogBuilder catalog() {
    std::string error;
    std::optional<CatalogBuilder> c = read_catalog(dir.path("VOLARIUM.DIR"), &error);
    EXPECT_TRUE(c.has_value()) << error;
    std::optional<std::vector<ResolvedFile>> resolved = c ? resolve_files(*c, &error) : std::nullopt;
    EXPECT_TRUE(resolved.has_value()) << error;
    return c.value_or(CatalogBuilder());
  }

  void set_mtime(const std::string& file, std::int64_t t) {
    std::filesystem::last_write_time(dir.path(file), std::filesystem::file_time_type::clock::from_sys(
                                                         std::chrono::sys_seconds(std::chrono::seconds(t))));
  }
};

const TestFile* find(const CatalogBuilder& c, const std::string& name, const std::string& ext) {
  for (const TestFile& f : c.files)
    if (f.name == name && f.ext == ext) return &f;
  return nullptr;
}

std::size_t members(const CatalogBuilder& c) {
  std::size_t n = 0;
  for (const TestFile& f : c.files) n += (f.volume & 0x8000) != 0;
  return n;
}

std::string subdirs(const CatalogBuilder& c) {
  std::string out;
  for (std::size_t i = 1; i < c.subdirs.size(); ++i) out += c.subdirs[i].name + " ";
  return out;
}

TEST_F(Sources, TarGzMembersListedWithArchivesAll) {
  const std::int64_t t = 981173106;  // 2001-02-03 04:05:06 UTC
  dir.write("tree/backup.tar.gz", gzip_stored(tar_archive({{"etc/", "", t, ""},
                                                          {"etc/hosts", std::string(321, 'h'), t, ""},
                                                          {"etc/A long name.conf", "x", t, ""}})));
  dir.write("tree/notes.zip", zip_archive({{"NOTE.TXT", "n", 0x1A21, 0, ""}}));

  ASSERT_EQ(run("tree"), 0) << dir.read("out.txt");
  EXPECT_EQ(members(catalog()), 0u);  // the configuration lists no archive type

  ASSERT_EQ(run("--archives all tree"), 0) << dir.read("out.txt");
  const CatalogBuilder c = catalog();
  EXPECT_EQ(members(c), 3u);
  const TestFile* hosts = find(c, "HOSTS", "");
  ASSERT_NE(hosts, nullptr);
  EXPECT_EQ(hosts->size, 321u);
  EXPECT_EQ(hosts->date, dos_date(21, 2, 3));
  EXPECT_EQ(hosts->time, dos_time(4, 5, 6));
  const TestFile* archive = find(c, "BACKUP~1", "GZ");
  ASSERT_NE(archive, nullptr);
  EXPECT_EQ(archive->comment, "backup.tar.gz");

  ASSERT_EQ(run("--archives zip tree"), 0) << dir.read("out.txt");
  EXPECT_EQ(members(catalog()), 1u);
  EXPECT_EQ(run("--archives tar.gz,bogus tree"), 2);
  EXPECT_NE(dir.read("out.txt").find("unknown archive kind \"bogus\""), std::string::npos) << dir.read("out.txt");
}

TEST_F(Sources, ExcludedFoldersAndFilesAreLeftOut) {
  dir.write("tree/.git/config", "[core]\n");
  dir.write("tree/src/.git/HEAD", "ref\n");
  dir.write("tree/src/main.c", "int main;\n");
  dir.write("tree/src/main.o", "\x7f" "ELF");
  dir.write("tree/build/cache/big.bin", "cache");
  dir.write("tree/cache/keep.txt", "a folder of that name elsewhere stays");
  ASSERT_EQ(run("--exclude .git --exclude '*.o' --exclude build/cache tree"), 0) << dir.read("out.txt");
  const CatalogBuilder c = catalog();
  EXPECT_EQ(subdirs(c), "\\BUILD \\CACHE \\SRC ");
  EXPECT_NE(find(c, "MAIN", "C"), nullptr);
  EXPECT_NE(find(c, "KEEP", "TXT"), nullptr);
  EXPECT_EQ(find(c, "MAIN", "O"), nullptr);
  EXPECT_EQ(find(c, "CONFIG", ""), nullptr);
  EXPECT_EQ(find(c, "HEAD", ""), nullptr);
  EXPECT_EQ(find(c, "BIG", "BIN"), nullptr);
}

// The DOS words of a FAT floppy, one of them 2:30 on the night clocks go
// forward in Berlin: the catalog comes out byte for byte the same with TZ
// unset, UTC, and zones with daylight saving.
TEST_F(Sources, FatCatalogIsTheSameInEveryTimeZone) {
  dir.write("spring.txt", "s");
  dir.write("autumn.txt", "a");
  set_mtime("spring.txt", 985487400);  // 2001-03-25 02:30:00 UTC
  set_mtime("autumn.txt", 1003629600);  // 2001-10-21 02:00:00 UTC
  const std::string img = dir.path("floppy.img");
  sh("mkfs.fat -C -n FLOPPY " + img + " 1440 >/dev/null");
  sh("TZ=UTC mcopy -m -i " + img + " " + dir.path("spring.txt") + " " + dir.path("autumn.txt") + " ::/");
  ASSERT_EQ(run("floppy.img", "-u TZ"), 0) << dir.read("out.txt");
  const std::string unset = dir.read("VOLARIUM.DIR");
  const CatalogBuilder c = catalog();
  const TestFile* spring = find(c, "SPRING", "TXT");
  ASSERT_NE(spring, nullptr);
  EXPECT_EQ(spring->date, dos_date(21, 3, 25));
  EXPECT_EQ(spring->time, dos_time(2, 30, 0));
  for (const char* zone : {"TZ=UTC", "TZ=Europe/Berlin", "TZ=America/Sao_Paulo", "TZ=:/etc/localtime"}) {
    ASSERT_EQ(run("floppy.img", zone), 0) << dir.read("out.txt");
    EXPECT_EQ(dir.read("VOLARIUM.DIR"), unset) << zone;
  }
}

// A USB stick's ext4 image and a CD's ISO image (Rock Ridge and Joliet),
// both from the same files: long names as comments, the files' own dates.
TEST_F(Sources, Ext4AndIsoImages) {
  dir.write("files/Holiday photos.tar", tar_archive({{"IMG_0001.JPG", std::string(2000, 'j'), 981173106, ""}}));
  dir.write("files/Music/Track one.ogg", std::string(5000, 'o'));
  set_mtime("files/Holiday photos.tar", 1262304001);   // 2010-01-01 00:00:01 UTC
  set_mtime("files/Music/Track one.ogg", 946684798);  // 1999-12-31 23:59:58 UTC
  sh("mkfs.ext4 -q -L STICK -d " + dir.path("files") + " " + dir.path("stick.img") + " 4M >/dev/null");
  sh("cd " + dir.path() + " && genisoimage -quiet -R -J -V PHOTOS -o cd.iso files");
  ASSERT_EQ(run("--archives tar stick.img cd.iso"), 0) << dir.read("out.txt");
  const CatalogBuilder c = catalog();
  ASSERT_EQ(c.volumes.size(), 2u);
  for (const int volume : {0, 1}) {
    SCOPED_TRACE(volume);
    const TestFile* tar = nullptr;
    const TestFile* track = nullptr;
    for (const TestFile& f : c.files) {
      if (f.volume != volume) continue;  // the files' records, members apart
      if (f.comment == "Holiday photos.tar") tar = &f;
      if (f.comment == "Track one.ogg") track = &f;
    }
    ASSERT_NE(tar, nullptr);
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(tar->date, dos_date(30, 1, 1));
    EXPECT_EQ(tar->time, dos_time(0, 0, 0));  // DOS keeps even seconds
    EXPECT_EQ(track->date, dos_date(19, 12, 31));
    EXPECT_EQ(track->time, dos_time(23, 59, 58));
    EXPECT_EQ(track->size, 5000u);
  }
  EXPECT_EQ(members(c), 2u);  // the tar's member, on each volume
}

// Names with "é" (0x82 in the catalog's code page) from a ZIP archive
// (one name flagged UTF-8, one made on DOS), a tar archive and a
// Joliet-only ISO image. The ZIP's names say their own set, so they come
// out the same in the C locale.
TEST_F(Sources, NamesFromArchivesAndImagesInCodePage437) {
  FixtureMember flagged{"caf\xc3\xa9.txt", "x", 0x1A21, 0x6000, ""};
  flagged.utf8 = true;
  const std::string zip = zip_archive({flagged, {"r\x82sum\x82.doc", "x", 0x1A21, 0x6000, ""}});
  dir.write("files/photos.zip", zip);
  dir.write("zips/photos.zip", zip);
  dir.write("files/notes.tar", tar_archive({{"na\xc3\xafve.txt", "x", 981173106, ""}}));
  dir.write("files/caf\xc3\xa9 menu.txt", "x");
  sh("cd " + dir.path() + " && genisoimage -quiet -J -V CD -o cd.iso files");
  const auto comments = [&] {
    std::set<std::string> out;
    for (const TestFile& f : catalog().files)
      if (f.comment) out.insert(*f.comment);
    return out;
  };
  ASSERT_EQ(run("--archives all cd.iso", "TZ=UTC LC_ALL=C.UTF-8"), 0) << dir.read("out.txt");
  const std::set<std::string> expected = {"caf\x82.txt", "r\x82sum\x82.doc", "na\x8bve.txt", "caf\x82 menu.txt"};
  EXPECT_EQ(comments(), expected);

  ASSERT_EQ(run("--archives zip zips", "TZ=UTC LC_ALL=C"), 0) << dir.read("out.txt");
  const std::set<std::string> zip_names = {"caf\x82.txt", "r\x82sum\x82.doc"};
  EXPECT_EQ(comments(), zip_names);
}

}  // namespace
}  // namespace vlr::testing
