// Writes the sample data of the project into a directory: a catalog
// VOLARIUM.DIR of a small software and document collection, a configuration
// file VOLARIUM.CNF, the printer definition files VLRPRINT.DEF (plain text)
// and EPSON.DEF, and a comment file COMMENTS.TXT.
//
//   make_samples DIRECTORY
//
// The output is the same on every run and every machine: one fixed seed
// and a generator whose sequence the language fixes.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "base/dosdate.h"
#include "base/settings.h"
#include "catalog/records.h"
#include "config/configfile.h"
#include "console/screen.h"
#include "platform/dosfs.h"

namespace {

using vlr::FileRecord;
using vlr::VolumeRecord;

constexpr std::uint32_t kSeed = 19900702;
constexpr int kVolumes = 48;
// File sizes are rounded up to whole units of this many bytes when a volume's used space is added
// up.
constexpr std::uint32_t kCluster = 1024;

// One sequence feeds all the random choices, so a draw added, removed or moved changes everything
// generated after it.
std::mt19937 random_source(kSeed);

// 0 to n - 1; the modulo keeps the sequence independent of the library's
// distributions.
int pick(int n) { return static_cast<int>(random_source() % static_cast<std::uint32_t>(n)); }
// The draw is 0 to 99, so chance(12) holds for 0 to 11. It uses up one number whether or not it
// succeeds.
bool chance(int percent) { return pick(100) < percent; }
template <class T, std::size_t N>
const T& any_of(const T (&table)[N]) {
  return table[pick(static_cast<int>(N))];
}

// ---- the collection ---------------------------------------------------------

struct DiskKind {
  std::uint32_t total;
  // Both limits can be reached. They bound the planned number of ordinary files; ".ID" entries and
  // archive members come on top.
  int min_files, max_files;
  int max_subdirs;
};
constexpr DiskKind kFloppy360{362496, 8, 30, 1};
constexpr DiskKind kFloppy720{730112, 15, 50, 2};
constexpr DiskKind kFloppy12{1213952, 20, 70, 3};
constexpr DiskKind kFloppy144{1457664, 25, 80, 3};
constexpr DiskKind kHardDisk{21309440, 150, 260, 8};

// A theme: volume labels, subdirectories, file name stems and extensions.
struct Theme {
  const char* label;  // up to 8 characters; a number follows
  const char* category;
  const char* comment;
  std::vector<const char*> subdirs;
  std::vector<const char*> stems;
  std::vector<const char*> exts;
};

// Volume v takes theme v modulo the number of themes, so the order here decides which disks get
// which contents, and a new theme also shifts the numbers in the labels.
const std::vector<Theme> kThemes = {
    {"UTILS",
     "UTIL",
     "Shareware utilities from the club BBS",
     {"\\NORTON", "\\PCTOOLS", "\\ARCHIVE", "\\MISC"},
     {"SD",      "NCD",   "FF",   "DS",    "LP",    "PKZIP", "PKUNZIP", "LIST",   "BUFFERS", "WHEREIS",
      "DIRSORT", "SWEEP", "TREE", "SPOOL", "CACHE", "MOUSE", "TOUCH",   "EDLIN2", "DISKMAP", "FREE"},
     {"EXE", "COM", "DOC", "TXT", "ZIP", "ARC", "BAT"}},
    {"GAMES",
     "GAME",
     "Games, mostly text adventures",
     {"\\ADVENT", "\\CHESS", "\\TETRIS", "\\ROGUE"},
     {"ADVENT", "ZORK1", "ZORK2", "HACK", "ROGUE", "CHESS", "TETRIS", "EMPIRE", "STARTREK", "PACMAN", "BRIDGE",
      "SCORES", "SAVEGAME", "MAZE", "OTHELLO"},
     {"EXE", "COM", "DAT", "SAV", "DOC", "LZH"}},
    {"WORDPROC",
     "DOCS",
     "Letters and reports",
     {"\\LETTERS", "\\REPORTS", "\\MEMOS", "\\FORMS"},
     {"LETTER", "MEMO", "REPORT", "MINUTES", "AGENDA", "INVOICE", "RESUME", "PROPOSAL", "CHAPTER", "NOTES", "OFFER",
      "CONTRACT", "BUDGET", "THANKS"},
     {"DOC", "TXT", "WP", "BAK", "STY"}},
    {"ACCOUNTS",
     "FINANCE",
     "Bookkeeping and spreadsheets",
     {"\\LEDGER", "\\TAX", "\\PAYROLL"},
     {"LEDGER", "PAYROLL", "TAX", "SALES", "CLIENTS", "STOCK", "ASSETS", "EXPENSES", "QUARTER", "BUDGET", "VENDORS",
      "ORDERS"},
     {"WK1", "WKS", "DBF", "NDX", "PRG", "FRM"}},
    {"SOURCE",
     "DEVEL",
     "Program sources and build files",
     {"\\C", "\\PASCAL", "\\ASM", "\\INCLUDE", "\\LIB"},
     {"MAIN", "SCREEN", "KEYBOARD", "FILEIO", "MENU", "SORT", "PRINTER", "CONFIG", "UTIL", "VIDEO", "MOUSE", "STRINGS",
      "DATES", "MAKEFILE", "TEST"},
     {"C", "H", "PAS", "ASM", "OBJ", "LIB", "MAK", "ZIP"}},
    {"GRAPHICS",
     "PICTURES",
     "Pictures and paint programs",
     {"\\PCX", "\\GIF", "\\FONTS"},
     {"LOGO", "MAP", "PORTRAIT", "SUNSET", "CASTLE", "SHIP", "CLIPART", "BANNER", "CHART", "TITLE", "PAINT", "SLIDE"},
     {"PCX", "GIF", "PIC", "FNT", "EXE"}},
    {"BACKUP",
     "BACKUP",
     "Weekly backup of the office PC",
     {"\\DOS", "\\WP", "\\DATA", "\\BATCH"},
     {"COMMAND", "AUTOEXEC", "CONFIG", "FORMAT", "CHKDSK", "XCOPY", "BACKUP", "RESTORE", "MODE", "PRINT", "ANSI",
      "DRIVER", "LETTER", "REPORT", "LEDGER"},
     {"COM", "EXE", "SYS", "BAT", "DOC", "DBF", "ARC"}},
};

// Members of archives take the stems and extensions of their archive's
// theme, plus these.
const char* const kMemberExts[] = {"EXE", "COM", "DOC", "TXT", "DAT", "ME"};
const char* const kFileComments[] = {
    "Latest version, registered", "Needs EGA or VGA",    "Do not delete - used by batch files",
    "Copy from the 1989 disk",    "Update sent by mail", "Works only with DOS 3.3",
    "Keep until the tax audit",   "Second draft",        "Original from the manufacturer"};
const char* const kFileCategories[] = {"KEEP", "OLD", "NEW", "CHECK", "SHARE"};

struct Volume {
  VolumeRecord record;
  const Theme* theme;
  const DiskKind* kind;
};

// The records refer to each other by position, so entries are only appended. A file's index in
// `files` is its file number, and the two subdirectory vectors grow in step. Entry 0 is the root,
// which all volumes share.
struct Collection {
  std::vector<Volume> volumes;
  std::vector<std::uint16_t> subdir_owner{0};
  std::vector<std::string> subdir_names{"Root"};
  std::vector<FileRecord> files;
};

void set_text(char* out, std::size_t size, const std::string& text) {
  std::memset(out, 0, size);
  // At most size - 1 bytes are copied, so the last byte stays zero and ends the text. The size
  // must be at least 1.
  std::memcpy(out, text.data(), text.size() < size - 1 ? text.size() : size - 1);
}

// The extension picks the range: an EXE gets 8000 to 187999 bytes, a COM 20 to 40019, a GIF 4000
// to 123999, and one not listed 200 to 60199.
std::uint32_t typical_size(const std::string& ext) {
  if (ext == "EXE" || ext == "ZIP" || ext == "ARC" || ext == "LZH")
    return 8000 + static_cast<std::uint32_t>(pick(180000));
  if (ext == "COM" || ext == "BAT" || ext == "SYS") return 20 + static_cast<std::uint32_t>(pick(40000));
  if (ext == "PCX" || ext == "GIF" || ext == "PIC") return 4000 + static_cast<std::uint32_t>(pick(120000));
  return 200 + static_cast<std::uint32_t>(pick(60000));
}

// A name of up to 8 characters from a stem, unique within `taken`.
std::string unique_name(const std::string& stem, const std::string& ext, std::set<std::string>& taken) {
  std::string name = stem.substr(0, 8);
  // The insertion is also the test: it fails while the name is taken. Each try starts again from
  // the stem, cut to leave room for the digits: PORTRAIT, then PORTRAI1, and with n = 10 PORTRA10.
  // The extension is part of the entry, so SD.EXE and SD.COM can stand side by side.
  for (int n = 1; !taken.insert(name + "." + ext).second; ++n) {
    std::string digits = std::to_string(n);
    name = stem.substr(0, 8 - digits.size()) + digits;
  }
  return name;
}

FileRecord make_file(const std::string& name, const std::string& ext, std::uint16_t volume, std::uint16_t subdir) {
  FileRecord f;
  set_text(f.name, sizeof f.name, name);
  set_text(f.ext, sizeof f.ext, ext);
  // Days stop at 28, so the date is valid in every month.
  f.date = vlr::dos_date(5 + pick(6), 1 + pick(12), 1 + pick(28));
  f.time = vlr::dos_time(7 + pick(12), pick(60), pick(60));
  f.size = typical_size(ext);
  f.volume = volume;
  f.subdir = subdir;
  if (chance(12)) f.comment = any_of(kFileComments);
  if (chance(8)) f.category = any_of(kFileCategories);
  return f;
}

// The ".ID" entry of a disk (subdir 0) or of one of its subdirectories.
FileRecord id_entry(std::uint16_t volume, std::uint16_t subdir, const char* comment, const char* category) {
  // The name is not filled in: an extension "ID" without a name marks the entry. Size, date and
  // time stay as FileRecord starts them.
  FileRecord f;
  set_text(f.ext, sizeof f.ext, "ID");
  f.volume = volume;
  f.subdir = subdir;
  f.comment = comment;
  f.category = category;
  return f;
}

bool is_archive(const std::string& ext) { return ext == "ZIP" || ext == "ARC" || ext == "LZH"; }

// Adds 2 to 8 members right after their archive. A member has no directory of its own: its volume
// carries kArchiveMemberBit and its subdir field holds the file number of the archive. A member
// that is itself a ZIP is not filled in turn.
void add_members(Collection& c, const Theme& theme, std::uint16_t volume, std::uint16_t archive) {
  std::set<std::string> taken;
  const int members = 2 + pick(7);
  for (int m = 0; m < members; ++m) {
    const std::string ext = chance(60)
                                ? any_of(kMemberExts)
                                : theme.exts[static_cast<std::size_t>(pick(static_cast<int>(theme.exts.size())))];
    const std::string stem = theme.stems[static_cast<std::size_t>(pick(static_cast<int>(theme.stems.size())))];
    FileRecord f = make_file(unique_name(stem, ext, taken), ext,
                             static_cast<std::uint16_t>(volume | vlr::kArchiveMemberBit), archive);
    // make_file may have drawn a comment or a category; members carry neither.
    f.comment = f.category = nullptr;
    c.files.push_back(f);
  }
}

// The files of one directory of a volume; returns the bytes they take.
std::uint32_t add_directory(Collection& c, const Theme& theme, std::uint16_t volume, std::uint16_t subdir, int count) {
  // Names are unique within this directory only, so the same name can turn up in other directories
  // and on other disks.
  std::set<std::string> taken;
  std::uint32_t used = 0;
  for (int i = 0; i < count; ++i) {
    const std::string ext = theme.exts[static_cast<std::size_t>(pick(static_cast<int>(theme.exts.size())))];
    const std::string stem = theme.stems[static_cast<std::size_t>(pick(static_cast<int>(theme.stems.size())))];
    // The archive goes in before its members, because they need its file number: the index it has
    // just received.
    c.files.push_back(make_file(unique_name(stem, ext, taken), ext, volume, subdir));
    // Rounds up to whole clusters, so 1500 bytes count as 2048. This must come before add_members,
    // which appends records and so changes back(). Members add nothing, since they lie inside the
    // archive.
    used += (c.files.back().size + kCluster - 1) / kCluster * kCluster;
    if (is_archive(ext)) add_members(c, theme, volume, static_cast<std::uint16_t>(c.files.size() - 1));
  }
  return used;
}

const DiskKind& disk_kind(int v) {
  // The two hard disks are fixed and use no random number; each of the other volumes draws one of
  // four floppy sizes.
  if (v == 0 || v == 24) return kHardDisk;
  static const DiskKind* const kFloppies[] = {&kFloppy360, &kFloppy720, &kFloppy12, &kFloppy144};
  return *kFloppies[pick(4)];
}

void add_volume(Collection& c, int v) {
  const Theme& theme = kThemes[static_cast<std::size_t>(v) % kThemes.size()];
  const DiskKind& kind = disk_kind(v);
  const auto volume = static_cast<std::uint16_t>(v);
  // The volume keeps pointers to its theme and kind. Both lie in constants that last as long as
  // the program.
  Volume vol{{}, &theme, &kind};
  char label[16];
  // The number counts the volumes of one theme: with seven themes, v = 8 is the second GAMES disk,
  // "GAMES    02". Eight columns, a blank and two digits make the 11 characters of a DOS volume
  // label.
  std::snprintf(label, sizeof label, "%-8s %02d", theme.label, v / static_cast<int>(kThemes.size()) + 1);
  std::snprintf(vol.record.name, sizeof vol.record.name, "%-11.11s", label);
  vol.record.total_bytes = kind.total;
  vol.record.date = vlr::dos_date(9 + pick(2), 1 + pick(12), 1 + pick(28));
  // The std::string makes this a comparison of text; two char pointers would be compared by
  // address.
  vol.record.bootable = theme.label == std::string("BACKUP") ? 'Y' : 'N';

  // Remembered so that the record's file count below covers everything added for this volume,
  // ".ID" entries and archive members included.
  const std::size_t first_file = c.files.size();
  if (chance(40)) c.files.push_back(id_entry(volume, 0, theme.comment, theme.category));
  const int files = kind.min_files + pick(kind.max_files - kind.min_files + 1);
  // Drawn from 0 up to the disk's limit, then held to the directories the theme can name: a hard
  // disk allows 8, but a theme with four names gives at most 4.
  const int subdirs = std::min(pick(kind.max_subdirs + 1), static_cast<int>(theme.subdirs.size()));
  // The root gets an equal share, and the subdirectories split the rest evenly. With 30 files and
  // 3 subdirectories the root gets 7 and each subdirectory 23 / 3 = 7; the 2 left over are not
  // made.
  const int in_root = files / (subdirs + 1);
  std::uint32_t used = add_directory(c, theme, volume, 0, in_root);
  for (int s = 0; s < subdirs; ++s) {
    // Taken before the name is appended, so it is the index the new entry will have.
    const auto subdir = static_cast<std::uint16_t>(c.subdir_names.size());
    c.subdir_names.emplace_back(theme.subdirs[static_cast<std::size_t>(s)]);
    c.subdir_owner.push_back(volume);
    ++vol.record.subdirs;
    if (chance(25)) c.files.push_back(id_entry(volume, subdir, "Kept as received", nullptr));
    used += add_directory(c, theme, volume, subdir, (files - in_root) / subdirs);
  }
  vol.record.files = static_cast<std::uint16_t>(c.files.size() - first_file);
  // The numbers are unsigned, so a volume whose files exceed its capacity is given 0 free bytes
  // instead of a wrapped-round huge value.
  vol.record.free_bytes = used < kind.total ? kind.total - used : 0;
  c.volumes.push_back(std::move(vol));
}

// ---- the three files ----------------------------------------------------------

bool write_catalog(vlr::platform::Stream& out, const Collection& c) {
  // The header carries the three counts, and the records follow in the same order: volumes,
  // subdirectories, files. After a failure `ok` stays false and the remaining writes are skipped.
  bool ok =
      vlr::write_header(out, static_cast<std::uint16_t>(c.volumes.size()),
                        static_cast<std::uint16_t>(c.subdir_names.size()), static_cast<std::uint16_t>(c.files.size()));
  for (const Volume& v : c.volumes) ok = ok && vlr::write_volume(out, v.record);
  // Starts at 0, so the shared root entry is written and counted like the others.
  for (std::size_t s = 0; s < c.subdir_names.size(); ++s)
    ok = ok && vlr::write_subdir(out, c.subdir_owner[s], c.subdir_names[s].c_str());
  for (const FileRecord& f : c.files) ok = ok && vlr::write_file_record(out, f);
  return ok;
}

bool write_configuration(vlr::platform::Stream& out) {
  using namespace vlr;
  // The resets come first; the sample's own values are then laid over them.
  reset_settings_to_load_time();
  reset_settings(0x7FFFFFFF);
  settings.word(kWordMaxFiles) = 5000;
  settings.word(kWordMaxSubdirs) = 600;
  settings.word(kWordMaxDisks) = 100;
  settings.word(kWordScreenMethod) = kMethodCga;
  settings.method_setting = kMethodCga;
  settings.word(kWordVideoSegment) = 0xB800;
  settings.flag(kFlagUseColor) = 1;
  // Without seconds an entry's fixed part (37 columns) fits a column of a
  // two-column listing on 80-column paper.
  settings.flag(kFlagSeconds) = 0;
  for (std::uint16_t& a : settings.archive_types) a = 1;
  return write_config(out);
}

// The printer definitions are files of their own (installed with the
// programs too); the samples get copies.
std::string definition_text;
// A writer for write_file takes only the stream, so the text reaches it through definition_text.
// It is passed as a C string and would end at a zero byte.
bool write_definition(vlr::platform::Stream& out) { return out.puts(definition_text.c_str()); }

// A comment file for VLRIMPORT: file name and extension in column 1, the
// comment from column 14 (some lines reach it with a tab).
constexpr const char* kComments =
    "pkzip.exe    The archiver, version 1.10\n"
    "pkunzip.exe  Unpacks what PKZIP packs\n"
    "whereis.com\tFinds a file on any drive\n"
    "zork1.dat    The Great Underground Empire, part I\n"
    "rogue.exe    Dungeon crawl in text mode\n"
    "tetris.exe   Falling blocks\n"
    "ledger.wk1\tGeneral ledger spreadsheet\n"
    "payroll.dbf  Payroll records\n"
    "budget.wk1   Budget for the coming year\n"
    "resume.doc   Curriculum vitae\n"
    "minutes.txt  Minutes of the club meetings\n"
    "proposal.wp  Project proposal, final draft\n";

bool write_comments(vlr::platform::Stream& out) { return out.puts(kComments); }

// Succeeds only when opening, writing and closing all do. The result of the close counts because
// buffered data may not reach the disk until then.
bool write_file(vlr::platform::DosFs& dos, const char* name, bool (*writer)(vlr::platform::Stream&)) {
  vlr::platform::StreamPtr out = dos.open_replacing(name, vlr::platform::OpenMode::write_binary);
  if (!out || !writer(*out) || !out->close()) {
    std::fprintf(stderr, "make_samples: cannot write %s\n", name);
    return false;
  }
  return true;
}

bool copy_definition(vlr::platform::DosFs& dos, const char* file, const char* dos_name) {
  std::ifstream in(std::string(VLR_SAMPLES_DIR) + "/" + file, std::ios::binary);
  // Replaces the text of the definition copied before, so each one has to be written out before
  // the next is read.
  definition_text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // A file that could not be opened leaves the stream failed without end of file, and the text is
  // cleared. The test below then refuses it, as it does an empty file.
  if (!in.good() && !in.eof()) definition_text.clear();
  if (definition_text.empty()) {
    std::fprintf(stderr, "make_samples: cannot read %s\n", file);
    return false;
  }
  return write_file(dos, dos_name, write_definition);
}

// Global for the same reason as definition_text: the writer has no parameter for it. main fills it
// before the catalog is written.
Collection collection;
bool write_collection(vlr::platform::Stream& out) { return write_catalog(out, collection); }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_samples DIRECTORY\n");
    return 2;
  }
  std::error_code error;
  // With an error_code the call does not throw, and a directory that already exists is no error.
  std::filesystem::create_directories(argv[1], error);
  vlr::platform::DosFs dos;
  // Drive 2 is C:, counting from A: as 0, so the "C:\\" names below land in the given directory.
  // The path is made absolute so that it does not hang on the current directory.
  dos.map_drive(2, std::filesystem::absolute(argv[1]).string());
  // Must run upward from 0 without gaps: each call appends one volume, and the file records refer
  // to it by v, its index.
  for (int v = 0; v < kVolumes; ++v) add_volume(collection, v);
  // Stops at the first file that fails; its name has then already been printed, and files written
  // before it remain.
  const bool ok = write_file(dos, "C:\\VOLARIUM.DIR", write_collection) &&
                  write_file(dos, "C:\\VOLARIUM.CNF", write_configuration) &&
                  copy_definition(dos, "VLRPRINT.DEF", "C:\\VLRPRINT.DEF") &&
                  copy_definition(dos, "EPSON.DEF", "C:\\EPSON.DEF") &&
                  write_file(dos, "C:\\COMMENTS.TXT", write_comments);
  if (!ok) return 1;
  // The subdirectories include the shared root, and the files include ".ID" entries and archive
  // members.
  std::printf("%zu disks, %zu subdirectories, %zu files written to %s\n", collection.volumes.size(),
              collection.subdir_names.size(), collection.files.size(), argv[1]);
  return 0;
}
