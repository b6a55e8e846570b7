// Writes the seed corpus of the fuzz targets: the files of the sample
// generator and small files from the tests' own writers, each into the
// directory of the target that reads it.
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

#include "support/catalog_writer.h"
#include "support/config_writer.h"

namespace {

namespace fs = std::filesystem;
using namespace vlr::testing;

// Two disks with subdirectories, comments and categories, an archive with a
// member and a disk's ".ID" entry.
CatalogBuilder small_catalog() {
  CatalogBuilder b;
  b.volumes = {{.name = "UTILS01"}, {.name = "GAMES01", .bootable = 'Y'}};
  b.subdirs = {{0, "Root"}, {0, "\\NORTON"}, {1, "\\ADVENT"}};
  TestFile commented = test_file("NCD", "EXE", 0, 1);
  commented.comment = "Change directory";
  commented.category = "UTIL";
  TestFile disk_entry = test_file("", "ID", 1, 0);
  disk_entry.comment = "Games, mostly text adventures";
  b.files = {commented, test_file("PKZIP", "ZIP", 0, 0), archive_member("README", "TXT", 0, 1),
             test_file("ZORK1", "DAT", 1, 2), disk_entry};
  return b;
}

ConfigFile full_config() {
  ConfigFile c;
  c.drives = "ABC";
  c.macros[0] = "DIR /W";
  c.macros[25] = std::string(22, 'z');
  c.flags = std::string(34, 'Y');
  c.archive_types = "YNYNYNYNY";
  c.exceptions = {{"COMMAND", "COM"}, {"*", "BAK"}, {"", "TMP"}};
  c.auto_category = "NEW";
  c.drive_path = "C:\\DATA";
  c.selection_list = "ABC";
  c.sort_keys = "VSN";
  return c;
}

void write_file(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// One seed: the target it feeds, its file name and its writer.
struct Seed {
  const char* target;
  const char* name;
  void (*write)(const std::string& path);
};
const Seed kSeeds[] = {
    {"catalog", "small.dir", [](const std::string& p) { small_catalog().write(p); }},
    {"catalog", "release1.dir",
     [](const std::string& p) {
       CatalogBuilder b = small_catalog();
       b.version = "1.00";
       b.write(p);
     }},
    {"catalog", "empty.dir", [](const std::string& p) { CatalogBuilder{}.write(p); }},
    {"catalog", "long_comment.dir",
     [](const std::string& p) {
       CatalogBuilder b = small_catalog();
       b.files[0].comment = std::string(254, 'c');
       b.files[0].comment_flag = 'X';
       b.write(p);
     }},
    {"vlrimport", "fn_ext.txt",
     [](const std::string& p) {
       write_file(p, std::string("\x03\x00\x09\x0D", 4) +
                         "readme.doc   Installation notes\n"
                         "main.c\ttab, then the comment\r\n"
                         "LONGFILENAME.TXT  cut\n"
                         "no comment\n"
                         "pkg.zip      last line without LF");
     }},
    {"vlrimport", "columns.txt",
     [](const std::string& p) {
       write_file(p, std::string("\x04\x00\x09\x0D", 4) +
                         "README   DOC \xC9high bits\x01cut\n"
                         "         ID  the disk\n");
     }},
    {"config", "default.cnf", [](const std::string& p) { ConfigFile{}.write(p); }},
    {"config", "full.cnf", [](const std::string& p) { full_config().write(p); }},
    {"listmakr_printer_def", "notation.def",
     [](const std::string& p) {
       std::string text = "comment\n----\nprinter name\nP\nlabel id\nID\n";
       const char* values[] = {"27 69", "\\E E,0x1B", "033 \\\\ \\7", "abc\\", "1", "5 10"};
       for (int k = 0; k < 20; ++k) text += std::string("item\n") + (k < 6 ? values[k] : "0") + "\n";
       std::ofstream(p, std::ios::binary) << text;
     }},
};

// Files of the sample generator and the target that reads each.
struct SampleSeed {
  const char* target;
  const char* file;
};
const SampleSeed kSampleSeeds[] = {
    {"catalog", "VOLARIUM.DIR"},
    {"config", "VOLARIUM.CNF"},
    {"listmakr_printer_def", "VLRPRINT.DEF"},
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: fuzz_seeds SAMPLES_DIR OUT_DIR\n");
    return 2;
  }
  const fs::path samples = argv[1];
  const fs::path out = argv[2];
  try {
    for (const Seed& s : kSeeds) {
      fs::create_directories(out / s.target);
      s.write((out / s.target / s.name).string());
    }
    for (const SampleSeed& s : kSampleSeeds) {
      fs::create_directories(out / s.target);
      fs::copy_file(samples / s.file, out / s.target / s.file, fs::copy_options::overwrite_existing);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "fuzz_seeds: %s\n", e.what());
    return 1;
  }
  return 0;
}
