// Writes the seed corpus of the fuzz targets: the files of the sample
// generator and small files from the tests' own writers (catalogs,
// configurations, import files, printer definitions, archives, disk
// images), each into the directory of every target that reads it.
//
//   fuzz_seeds SAMPLES_DIR OUT_DIR
//
// writes OUT_DIR/TARGET/NAME for every entry of the two tables below. A
// new target adds its lines there.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/archive_fixtures.h"
#include "support/catalog_writer.h"
#include "support/config_writer.h"
#include "support/image_fixtures.h"

namespace {

namespace fs = std::filesystem;
using namespace vlr::testing;

// Two disks with subdirectories, comments and categories, an archive with a
// member and a disk's ".ID" entry.
CatalogBuilder small_catalog() {
  // The list positions below are the links: a file names its disk and subdirectory by index, and
  // other seeds patch files[0] and files[3], so new entries belong at the end of each list.
  CatalogBuilder b;
  b.volumes = {{.name = "UTILS01"}, {.name = "GAMES01", .bootable = 'Y'}};
  // The first value is the disk's index in volumes. Entry 0 serves as the root of both disks: the
  // ".ID" entry of disk 1 also refers to it.
  b.subdirs = {{0, "Root"}, {0, "\\NORTON"}, {1, "\\ADVENT"}};
  TestFile commented = test_file("NCD", "EXE", 0, 1);
  commented.comment = "Change directory";
  commented.category = "UTIL";
  TestFile disk_entry = test_file("", "ID", 1, 0);
  disk_entry.comment = "Games, mostly text adventures";
  // The 1 given to archive_member is the position of PKZIP.ZIP in this same list, so moving that
  // file would attach README.TXT to another record.
  b.files = {commented, test_file("PKZIP", "ZIP", 0, 0), archive_member("README", "TXT", 0, 1),
             test_file("ZORK1", "DAT", 1, 2), disk_entry};
  return b;
}

// The filled counterpart of the default ConfigFile that default.cnf is written from.
ConfigFile full_config() {
  ConfigFile c;
  c.drives = "ABC";
  c.macros[0] = "DIR /W";
  c.macros[25] = std::string(22, 'z');
  c.flags = std::string(34, 'Y');
  c.archive_types = "YNYNYNYNY";
  // Three shapes of exception: a full name, a wildcard name and an extension with an empty name.
  c.exceptions = {{"COMMAND", "COM"}, {"*", "BAK"}, {"", "TMP"}};
  c.auto_category = "NEW";
  c.drive_path = "C:\\DATA";
  c.selection_list = "ABC";
  c.sort_keys = "VSN";
  return c;
}

// Binary mode keeps every byte as given, including the mix of LF and CRLF in the import seeds. The
// temporary stream is closed at the end of the statement, and an existing file is truncated first.
void write_file(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Members with a path and a long name, a comment, an empty one.
const std::vector<FixtureMember> kMembers = {
    {"README.TXT", "hello, world\n", kImageDate, kImageTime, "read this first"},
    {"src/Main Program.c", "int main;", 0x2A5F, 0x8C20, ""},
    {"EMPTY", "", kImageDate, kImageTime, ""},
};

// A floppy with both labels, long names, a subdirectory and archives the
// indexer lists.
FatImage floppy() {
  // Each file is given as its 8.3 path, its contents and its long name, which is empty where there
  // is none. The 600 bytes of PROJEC~1.TXT take more than one 512-byte sector.
  FatImage image;
  image.label = "FLOPPY1";
  image.label_entry = "DISK ONE";
  image.files = {{"README.TXT", "hello\r\n", ""},
                 {"PROJEC~1.TXT", std::string(600, 'p'), "Project notes.txt"},
                 {"DOCS/SRC.ZIP", zip_archive(kMembers, "the sources"), ""},
                 {"DOCS/OLD.ARC", arc_archive(kMembers), ""}};
  return image;
}

// Builds a disk with one file holding the single byte "x", whatever its extension: B.ZIP is an
// archive by name only. The label is cleared here so that the result does not depend on the
// default of FatImage.
FatImage unlabelled(const char* file) {
  FatImage image;
  image.label.clear();
  image.files = {{file, "x", ""}};
  return image;
}

// One seed: the targets it feeds, its file name and its writer.
struct Seed {
  std::vector<std::string> targets;
  // Must be unique within a target, since all seeds of a target, the copied sample files included,
  // share one directory.
  const char* name;
  // A plain function pointer, so the lambdas in the table cannot capture anything. It runs once
  // per target, building the contents anew each time.
  void (*write)(const std::string& path);
};
const Seed kSeeds[] = {
    {{"catalog", "catalog_file"}, "small.dir", [](const std::string& p) { small_catalog().write(p); }},
    {{"catalog", "catalog_file"},
     "release1.dir",
     [](const std::string& p) {
       // The same records as small.dir; only the version text differs.
       CatalogBuilder b = small_catalog();
       b.version = "1.00";
       b.write(p);
     }},
    {{"catalog", "catalog_file"}, "empty.dir", [](const std::string& p) { CatalogBuilder{}.write(p); }},
    {{"catalog", "catalog_file"},
     "long_comment.dir",
     [](const std::string& p) {
       CatalogBuilder b = small_catalog();
       // Replaces the comment of NCD.EXE, the record that also carries a category, with 254
       // characters.
       b.files[0].comment = std::string(254, 'c');
       b.files[0].comment_flag = 'X';
       b.write(p);
     }},
    {{"vlrimport"},
     "fn_ext.txt",
     [](const std::string& p) {
       // The explicit length 4 is needed because the second byte is NUL. The target reads 3 as
       // bits 0 and 1, fn.ext names and stripped high bits, without replacement; the columns are
       // 0, 9 and 13. "readme.doc" and its three blanks fill 13 characters, so that comment starts
       // at column 13.
       write_file(p, std::string("\x03\x00\x09\x0D", 4) +
                         "readme.doc   Installation notes\n"
                         "main.c\ttab, then the comment\r\n"
                         "LONGFILENAME.TXT  cut\n"
                         "no comment\n"
                         "pkg.zip      last line without LF");
     }},
    {{"vlrimport"},
     "columns.txt",
     [](const std::string& p) {
       // Here 4 sets just bit 2, replacement, so names are taken by column and high bits stay.
       // "README" fills from column 0, "DOC" from 9 and the comment from 13. The second line has
       // nine blanks before "ID", an empty name that fits the disk entry of the target's own
       // catalog.
       write_file(p, std::string("\x04\x00\x09\x0D", 4) +
                         "README   DOC \xC9high bits\x01cut\n"
                         "         ID  the disk\n");
     }},
    {{"catalog_file"},
     "inconsistent.dir",
     [](const std::string& p) {
       CatalogBuilder b = small_catalog();
       // Changes ZORK1.DAT from \ADVENT, entry 2, to \NORTON, entry 1.
       b.files[3].subdir = 1;  // a file of disk 1 in a subdirectory of disk 0
       b.write(p);
     }},
    {{"config"}, "default.cnf", [](const std::string& p) { ConfigFile{}.write(p); }},
    {{"config"}, "full.cnf", [](const std::string& p) { full_config().write(p); }},
    {{"listmakr_printer_def"},
     "notation.def",
     [](const std::string& p) {
       std::string text = "comment\n----\nprinter name\nP\nlabel id\nID\n";
       // In the file the fourth value is abc with a single backslash after it, at the very end of
       // its line.
       const char* values[] = {"27 69", "\\E E,0x1B", "033 \\\\ \\7", "abc\\", "1", "5 10"};
       // Writes 20 items. The first six take their text from values and the other 14 are "0"; the
       // bound 6 must follow the size of the array, or a new value is left out.
       for (int k = 0; k < 20; ++k) text += std::string("item\n") + (k < 6 ? values[k] : "0") + "\n";
       std::ofstream(p, std::ios::binary) << text;
     }},
    {{"vlrindex_arc"}, "three.arc", [](const std::string& p) { write_file(p, arc_archive(kMembers)); }},
    {{"vlrindex_arc"}, "unended.arc", [](const std::string& p) { write_file(p, arc_archive(kMembers, false)); }},
    {{"vlrindex_arc"}, "zip.pka", [](const std::string& p) { write_file(p, zip_archive(kMembers)); }},
    {{"vlrindex_lbr"}, "three.lbr", [](const std::string& p) { write_file(p, lbr_archive(kMembers)); }},
    {{"vlrindex_zoo"}, "three.zoo", [](const std::string& p) { write_file(p, zoo_archive(kMembers)); }},
    {{"vlrindex_libarchive", "vlrindex_zip_comments"},
     "three.zip",
     [](const std::string& p) { write_file(p, zip_archive(kMembers, "the archive's\r\ncomment")); }},
    {{"vlrindex_libarchive"}, "three.lzh", [](const std::string& p) { write_file(p, lharc_archive(kMembers)); }},
    {{"vlrindex_libarchive"},
     "three.lzs",
     [](const std::string& p) { write_file(p, lharc_archive(kMembers, "-lzs-")); }},
    {{"vlrindex_unix_archive"},
     "two.tar",
     [](const std::string& p) { write_file(p, tar_archive({{"etc/", "", 981173106, ""}, {"etc/hosts", "h", 0, ""}})); }},
    {{"vlrindex_unix_archive"},
     "linked.tar.gz",
     [](const std::string& p) {
       // The second member names a.txt as its link, so tar_archive stores it as a hard link
       // without data.
       write_file(p, gzip_stored(tar_archive({{"a.txt", "abc", 1, ""}, {"b.txt", "", 2, "a.txt"}})));
     }},
    {{"vlrindex_zip_comments"},
     "comment_only.zip",
     [](const std::string& p) { write_file(p, zip_archive({}, "only")); }},
    {{"vlrfind_query"},
     "small.find",
     [](const std::string& p) { write_file(p, std::string(1, '\x2D') + small_catalog().bytes()); }},
    {{"vlrfind_query"},
     "duplicates.find",
     [](const std::string& p) { write_file(p, std::string(1, '\x83') + small_catalog().bytes()); }},
    {{"vlrfind_options"},
     "criteria.args",
     [](const std::string& p) {
       write_file(p, std::string("*.ZIP\0--size\0+1M\0--newer\0") + "2026-01-02 03:04" +
                         std::string("\0-s\0disk,-date\0-L0\0--format=csv"));
     }},
    {{"vlrindex_image"}, "floppy.img", [](const std::string& p) { write_file(p, fat12_image(floppy())); }},
    {{"vlrindex_image"},
     "unlabelled.img",
     [](const std::string& p) { write_file(p, fat12_image(unlabelled("A.TXT"))); }},
    {{"vlrindex_image"},
     "partitioned.img",
     [](const std::string& p) {
       // Each partition is a complete FAT12 image of its own. With no labels, the file names A.TXT
       // and B.ZIP are what tells the two volumes apart.
       write_file(p, partitioned_image({fat12_image(unlabelled("A.TXT")), fat12_image(unlabelled("B.ZIP"))}));
     }},
    {{"vlrindex_image"},
     "cd.iso",
     [](const std::string& p) {
       IsoImage image;
       image.el_torito = true;
       // The ZIP is a real archive in a subdirectory, so a scan that lists members has some to
       // find on the CD.
       image.files = {{"README.TXT", "cd\n", ""}, {"PROGS/TOOLS.ZIP", zip_archive(kMembers), ""}};
       write_file(p, iso_image(image));
     }},
};

// Files of the sample generator and the targets that read each.
struct SampleSeed {
  std::vector<std::string> targets;
  // Serves as the name both in SAMPLES_DIR and in the target's directory.
  const char* file;
};
// Every file named here has to exist in SAMPLES_DIR: a missing one makes copy_file throw and the
// program end with status 1.
const SampleSeed kSampleSeeds[] = {
    {{"catalog", "catalog_file"}, "VOLARIUM.DIR"},
    {{"config"}, "VOLARIUM.CNF"},
    {{"listmakr_printer_def"}, "VLRPRINT.DEF"},
};

}  // namespace

// Returns 2 for a wrong number of arguments, 1 when an exception stops the work and 0 otherwise.
// Seeds written before a failure stay in place.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: fuzz_seeds SAMPLES_DIR OUT_DIR\n");
    return 2;
  }
  const fs::path samples = argv[1];
  const fs::path out = argv[2];
  try {
    for (const Seed& s : kSeeds)
      for (const std::string& target : s.targets) {
        // Does nothing when the directory is already there, as it is for the second and later
        // seeds of a target.
        fs::create_directories(out / target);
        s.write((out / target / s.name).string());
      }
    for (const SampleSeed& s : kSampleSeeds)
      for (const std::string& target : s.targets) {
        fs::create_directories(out / target);
        // Without overwrite_existing, a second run into the same OUT_DIR would throw on the first
        // file it finds there.
        fs::copy_file(samples / s.file, out / target / s.file, fs::copy_options::overwrite_existing);
      }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "fuzz_seeds: %s\n", e.what());
    return 1;
  }
  return 0;
}
