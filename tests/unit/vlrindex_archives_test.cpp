// Archive members listed from archives built byte by byte: our own header
// walkers (ARC and relatives, LBR, ZOO), libarchive for ZIP, the LHarc
// family and tar (plain and gzip-compressed), ZIP comments, member names
// in code page 437 from each format's character set, damaged archives
// kept as plain files, and which files are archives of which kind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>

#include "base/dosdate.h"
#include "support/archive_fixtures.h"
#include "vlrindex/archive_listing.h"
#include "vlrindex/archives.h"

namespace vlr::index {
namespace {

using testing::FixtureMember;

// Names in the locale's set are read in UTF-8 (the locale is read once).
const bool kUtf8Locale = ::setenv("LC_ALL", "C.UTF-8", 1) == 0;

// The span points into s and holds no copy, so the string must outlive each use of it. The tests
// therefore keep an archive in a named variable or in their case table, not in a temporary.
std::span<const std::uint8_t> bytes_of(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// Other tests lean on these sizes: "hello, world\n" is 13 bytes and the second member 300. Years
// count from 1980, so 13 is 1993, and seconds are even because a DOS time holds steps of two
// seconds.
const std::vector<FixtureMember> kMembers = {
    {"README.TXT", "hello, world\n", dos_date(13, 1, 1), dos_time(12, 0, 0), ""},
    {"GAME.EXE", std::string(300, 'x'), dos_date(11, 5, 17), dos_time(9, 30, 10), ""},
};

// One row per format. The archive is built inside the loop, and read is a plain function pointer,
// which works because the header walkers and the libarchive reader share one signature.
struct Format {
  const char* what;
  std::function<std::string()> build;
  bool (*read)(ByteSource&, ArchiveListing&, std::string&);
};

TEST(ArchiveReaders, ListNamesSizesDatesAndTimes) {
  setenv("TZ", "UTC", 1);
  tzset();
  const Format formats[] = {
      {"ARC", [] { return testing::arc_archive(kMembers); }, walk_arc},
      {"ARC without end marker", [] { return testing::arc_archive(kMembers, false); }, walk_arc},
      {"ZOO", [] { return testing::zoo_archive(kMembers); }, walk_zoo},
      {"ZIP", [] { return testing::zip_archive(kMembers); }, list_with_libarchive},
      {"LZH", [] { return testing::lharc_archive(kMembers); }, list_with_libarchive},
      {"LZS", [] { return testing::lharc_archive(kMembers, "-lzs-"); }, list_with_libarchive},
  };
  for (const Format& f : formats) {
    const std::string archive = f.build();
    MemoryBytes in(bytes_of(archive));
    ArchiveListing listing;
    std::string error;
    ASSERT_TRUE(f.read(in, listing, error)) << f.what << ": " << error;
    // An ASSERT, not an EXPECT, since the loop below indexes two members and must not run on a
    // shorter list.
    ASSERT_EQ(listing.members.size(), 2u) << f.what;
    for (std::size_t i = 0; i < 2; ++i) {
      const RawMember& m = listing.members[i];
      EXPECT_EQ(m.name, kMembers[i].name) << f.what;
      EXPECT_EQ(m.size, kMembers[i].data.size()) << f.what;
      if (m.unix_time) continue;  // libarchive's times: checked through add_members below
      EXPECT_EQ(m.date, kMembers[i].date) << f.what;
      EXPECT_EQ(m.time, kMembers[i].time) << f.what;
    }
  }
}

TEST(ArchiveReaders, LbrDirectory) {
  std::vector<FixtureMember> members = kMembers;
  // The 15 years 1978 to 1992 have 15 * 365 = 5475 days plus the leap days of 1980, 1984, 1988 and
  // 1992, which makes 5479: the last day of 1992.
  members[0].date = 5479;  // days from 1978 (day 1 is 1 January): 1992-12-31
  members[1].date = 0;     // no date
  const std::string archive = testing::lbr_archive(members);
  MemoryBytes in(bytes_of(archive));
  ArchiveListing listing;
  std::string error;
  ASSERT_TRUE(walk_lbr(in, listing, error)) << error;
  ASSERT_EQ(listing.members.size(), 2u);
  EXPECT_EQ(listing.members[0].name, "README.TXT");
  // LBR stores files in whole 128-byte sectors, so the exact size also needs the count of unused
  // bytes in the last one. The second member's 300 bytes take three sectors, 384 bytes, less 84 of
  // padding.
  EXPECT_EQ(listing.members[0].size, 13u);
  EXPECT_EQ(listing.members[0].date, dos_date(12, 12, 31));
  EXPECT_EQ(listing.members[0].time, kMembers[0].time);
  EXPECT_EQ(listing.members[1].size, 300u);
  // Zero stays zero and is not counted back from 1978 as a day number.
  EXPECT_EQ(listing.members[1].date, 0);
}

// More members than a catalog can hold: a ZOO chain and an LBR directory
// (whose 65535 sectors could hold 262139 entries).
TEST(ArchiveReaders, TooManyMembersListNothing) {
  // One above the limit, the smallest count that has to be refused.
  const std::size_t count = kMaxMembers + 1;
  std::string lbr = testing::lbr_archive({});
  // Entries are 32 bytes, four to a sector. The directory's own entry adds one to the count, and
  // the last + 1 rounds up: 5 members give 6 * 32 / 128 + 1 = 2 sectors, room for 8 entries.
  const std::size_t sectors = (count + 1) * 32 / 128 + 1;
  // Bytes 14 and 15 of the directory's own entry hold its length in sectors, low byte first, so
  // sectors has to fit in 16 bits.
  lbr[14] = static_cast<char>(sectors & 0xFF);
  lbr[15] = static_cast<char>(sectors >> 8);
  // resize keeps the bytes already there, the patched length among them, and adds only zeros.
  lbr.resize(sectors * 128, '\0');  // all active entries with blank names
  std::vector<FixtureMember> many(count, FixtureMember{"A", "", 0, 0, ""});
  const std::string zoo = testing::zoo_archive(many);
  const std::pair<const std::string*, bool (*)(ByteSource&, ArchiveListing&, std::string&)> cases[] = {
      {&lbr, walk_lbr}, {&zoo, walk_zoo}};
  for (const auto& [archive, read] : cases) {
    MemoryBytes in(bytes_of(*archive));
    ArchiveListing listing;
    std::string error;
    EXPECT_FALSE(read(in, listing, error));
    // Members read before the limit was reached must not be left in the listing.
    EXPECT_TRUE(listing.members.empty());
    EXPECT_EQ(error, "too many members");
  }
}

// A reader that fails returns false, gives a reason and leaves no members, even when some were
// read before the damage. In the looping ZOO chain, for one, the first entry itself is sound.
TEST(ArchiveReaders, DamagedArchivesListNothing) {
  struct Damage {
    const char* what;
    std::function<std::string()> build;
    bool (*read)(ByteSource&, ArchiveListing&, std::string&);
  };
  // Each row breaks one thing. The inserted 'x' moves ARC's marker away from offset 0. 21 bytes of
  // ZOO hold the 20-byte text and a single byte of the tag. 100 bytes of LBR are less than one
  // 128-byte directory sector.
  const Damage damages[] = {
      {"ARC cut inside its data", [] { return testing::arc_archive(kMembers).substr(0, 60); }, walk_arc},
      {"ARC without its marker", [] { return testing::arc_archive(kMembers).insert(0, 1, 'x'); }, walk_arc},
      {"ARC header cut short", [] { return testing::arc_archive(kMembers).substr(0, 10); }, walk_arc},
      {"ZOO chain looping back",
       [] {
         // The archive header takes 34 bytes, so the first entry starts at 34, with its next
         // offset in the four bytes from 6 on, low byte first.
         std::string z = testing::zoo_archive(kMembers);
         z[34 + 6] = 34;  // the first entry's next offset points at itself
         // The upper three bytes are cleared so that the whole number is 34, whatever the fixture
         // wrote there.
         z[34 + 7] = z[34 + 8] = z[34 + 9] = 0;
         return z;
       },
       walk_zoo},
      {"ZOO without its tag", [] { return testing::zoo_archive(kMembers).substr(0, 21); }, walk_zoo},
      {"LBR without a directory entry", [] { return std::string(128, 'x'); }, walk_lbr},
      {"LBR directory longer than the file", [] { return testing::lbr_archive(kMembers).substr(0, 100); }, walk_lbr},
      {"ZIP with garbage", [] { return std::string("PK\x03\x04") + std::string(40, '\xFF'); }, list_with_libarchive},
      {"empty file", [] { return std::string(); }, walk_zoo},
  };
  for (const Damage& d : damages) {
    const std::string archive = d.build();
    MemoryBytes in(bytes_of(archive));
    ArchiveListing listing;
    std::string error;
    EXPECT_FALSE(d.read(in, listing, error)) << d.what;
    EXPECT_TRUE(listing.members.empty()) << d.what;
    EXPECT_FALSE(error.empty()) << d.what;
  }
}

TEST(ArchiveMembers, ShortNamesCommentsAndTimes) {
  setenv("TZ", "UTC", 1);
  tzset();
  // The first name loses its folder and its space, goes to upper case and is cut to six letters
  // plus "~1": MAINPR~1. The second fits 8.3 as it stands, so no long name has to be kept for it.
  std::vector<FixtureMember> members = {
      {"src/Main Program.c", "int main;", dos_date(13, 1, 1), dos_time(12, 0, 0), "the main program"},
      {"UTIL.H", "", dos_date(13, 1, 2), dos_time(8, 0, 0), ""},
  };
  const std::string archive = testing::zip_archive(members, "sources of the\r\nproject");
  struct Case {
    MemberOptions options;
    const char* first_comment;
    const char* file_comment;
  };
  // As the results show, the first option takes the comments stored in the ZIP and the second
  // keeps a long name as the comment. With both on, the stored comment wins over the name; with
  // both off, nothing is kept.
  const Case cases[] = {
      {{false, true}, "src/Main Program.c", ""},
      {{true, true}, "the main program", "sources of the\r\nproject"},
      {{false, false}, "", ""},
  };
  for (const Case& c : cases) {
    MemoryBytes in(bytes_of(archive));
    IndexedFile file;
    ScanLog log;
    add_members(archive_type_of("ZIP"), in, c.options, file, log, "X.ZIP");
    ASSERT_EQ(file.members.size(), 2u);
    EXPECT_EQ(file.members[0].name, "MAINPR~1");
    EXPECT_EQ(file.members[0].ext, "C");
    EXPECT_EQ(file.members[0].comment, c.first_comment);
    EXPECT_EQ(file.members[1].name, "UTIL");
    EXPECT_EQ(file.members[1].comment, "");
    // ZIP dates pass through libarchive's Unix time and back to DOS words, so this checks the
    // round trip in the zone set above.
    EXPECT_EQ(file.members[1].date, dos_date(13, 1, 2));
    EXPECT_EQ(file.members[1].time, dos_time(8, 0, 0));
    EXPECT_EQ(file.comment, c.file_comment);
    EXPECT_TRUE(log.warnings.empty());
  }
}

// Each format's names in the catalog's code page, "é" being 0x82: ZIP
// names UTF-8 when flagged, in the code page when made on DOS, else as
// the creator's locale (UTF-8 here); tar names in the locale; the DOS
// formats' names as they are. Short names come as a host file's do.
TEST(ArchiveMembers, NamesInCodePage437) {
  ASSERT_TRUE(kUtf8Locale);
  // C3 A9 is "é" in UTF-8. A hex escape takes in every hex digit after it, so in these strings the
  // next character must not be 0-9 or a-f; here it is a dot.
  FixtureMember flagged{"caf\xc3\xa9.txt", "x", 0, 0, ""};
  flagged.utf8 = true;
  // 3 is ZIP's number for Unix as the system that made the entry.
  flagged.system = 3;
  FixtureMember unix_made = flagged;
  // The bytes stay the same and only the flag goes, so the set has to be found from the system
  // number.
  unix_made.utf8 = false;
  const FixtureMember dos{"caf\x82.txt", "x", 0, 0, ""};
  struct Case {
    const char* what;
    std::string archive;
    // Types with a DOS extension of their own get their number from archive_type_of; tar is
    // numbered after them and comes from archive_kind_of.
    int kind;
    const char* name;
    const char* comment;
  };
  // Names are converted before they are shortened: the two UTF-8 bytes of "é" become the one
  // character 0x82 and so one "_", giving CAF_~1. FF is not valid UTF-8 and turns into "?" in the
  // long name and "_" in the short one.
  const Case cases[] = {
      {"ZIP flagged UTF-8", testing::zip_archive({flagged}), archive_type_of("ZIP"), "CAF_~1", "caf\x82.txt"},
      {"ZIP made on DOS", testing::zip_archive({dos}), archive_type_of("ZIP"), "CAF_~1", "caf\x82.txt"},
      {"ZIP made on Unix", testing::zip_archive({unix_made}), archive_type_of("ZIP"), "CAF_~1", "caf\x82.txt"},
      {"LZH", testing::lharc_archive({dos}), archive_type_of("LZH"), "CAF_~1", "caf\x82.txt"},
      {"ZOO", testing::zoo_archive({dos}), archive_type_of("ZOO"), "CAF_~1", "caf\x82.txt"},
      // Two characters of the code page, two "_".
      {"ARC", testing::arc_archive({{"L\x82\x82.TXT", "x", 0, 0, ""}}), archive_type_of("ARC"), "L__~1",
       "L\x82\x82.TXT"},
      {"tar", testing::tar_archive({{"caf\xc3\xa9.txt", "x", 0, ""}}), archive_kind_of("a.tar", "TAR"), "CAF_~1",
       "caf\x82.txt"},
      {"tar, no UTF-8", testing::tar_archive({{"bad\xff.txt", "x", 0, ""}}), archive_kind_of("a.tar", "TAR"),
       "BAD_~1", "bad?.txt"},
  };
  for (const Case& c : cases) {
    MemoryBytes in(bytes_of(c.archive));
    IndexedFile file;
    ScanLog log;
    // Empty braces take the default options, under which the long name arrives as the comment.
    add_members(c.kind, in, {}, file, log, "X");
    ASSERT_EQ(file.members.size(), 1u) << c.what << (log.warnings.empty() ? "" : ": " + log.warnings[0]);
    EXPECT_EQ(file.members[0].name, c.name) << c.what;
    EXPECT_EQ(file.members[0].ext, "TXT") << c.what;
    EXPECT_EQ(file.members[0].comment, c.comment) << c.what;
  }
}

// A ZIP member's comment is in its name's set; the archive's own is in
// the code page when made on DOS, else in the locale's set.
TEST(ArchiveMembers, ZipCommentsInCodePage437) {
  ASSERT_TRUE(kUtf8Locale);
  FixtureMember flagged{"A.TXT", "x", 0, 0, "r\xc3\xa9sum\xc3\xa9"};
  flagged.utf8 = true;
  const FixtureMember dos{"B.TXT", "x", 0, 0, "r\x82sum\x82"};
  struct Case {
    std::string archive;
    const char* archive_comment;
  };
  FixtureMember unix_made = flagged;
  unix_made.system = 3;
  // Both archives also hold a member made on DOS. In the second, the Unix-made member comes first
  // and the archive's comment is read as UTF-8 all the same.
  const Case cases[] = {
      {testing::zip_archive({flagged, dos}, "caf\x82"), "caf\x82"},
      {testing::zip_archive({unix_made, dos}, "caf\xc3\xa9"), "caf\x82"},
  };
  for (const Case& c : cases) {
    MemoryBytes in(bytes_of(c.archive));
    IndexedFile file;
    ScanLog log;
    add_members(archive_type_of("ZIP"), in, {true, true}, file, log, "X.ZIP");
    ASSERT_EQ(file.members.size(), 2u);
    EXPECT_EQ(file.members[0].comment, "r\x82sum\x82");
    EXPECT_EQ(file.members[1].comment, "r\x82sum\x82");
    EXPECT_EQ(file.comment, c.archive_comment);
  }
}

TEST(ArchiveMembers, DamagedArchiveIsAPlainFileWithAWarning) {
  const std::string archive = testing::arc_archive(kMembers).substr(0, 40);
  MemoryBytes in(bytes_of(archive));
  IndexedFile file;
  ScanLog log;
  // The path is only text for the warning here; the bytes come from memory and no such file is
  // opened.
  add_members(archive_type_of("ARC"), in, {}, file, log, "/disk/OLD.ARC");
  EXPECT_TRUE(file.members.empty());
  ASSERT_EQ(log.warnings.size(), 1u);
  EXPECT_NE(log.warnings[0].find("/disk/OLD.ARC: damaged or unreadable archive"), std::string::npos);
}

// The type number says PKA but the bytes are a ZIP, so the members can be listed only if the
// content is looked at.
TEST(ArchiveMembers, PkaThatIsReallyAZip) {
  const std::string archive = testing::zip_archive(kMembers);
  MemoryBytes in(bytes_of(archive));
  IndexedFile file;
  ScanLog log;
  add_members(archive_type_of("PKA"), in, {}, file, log, "X.PKA");
  EXPECT_EQ(file.members.size(), 2u);
}

TEST(ArchiveMembers, TypesInConfigurationOrder) {
  // A type's number is its place in this list. Other tests rely on it, such as 3 for LZH and 7 for
  // ZIP, so a type added in the middle would shift those after it.
  const char* order[] = {"ARC", "ARK", "LBR", "LZH", "LZS", "PAK", "PKA", "ZIP", "ZOO"};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(archive_type_of(order[i]), i);
  EXPECT_EQ(archive_type_of("TXT"), -1);
}

// A tar archive with a directory, a file in it and a hard link to that
// file, plain and compressed: the members with their own sizes and dates
// (the link with its file's size), the directory not a member.
TEST(ArchiveMembers, TarAndCompressedTar) {
  // Tar times are seconds in UTC and are turned into local DOS words, so the expected dates hold
  // only in this zone.
  setenv("TZ", "UTC", 1);
  tzset();
  const std::int64_t t1 = 981173106;  // 2001-02-03 04:05:06
  const std::int64_t t2 = 946684798;  // 1999-12-31 23:59:58
  // The link has no data of its own. Its 1000 bytes must come from the file it names, while its
  // date stays t2.
  const std::string tar = testing::tar_archive({{"docs/", "", t1, ""},
                                                {"docs/Release notes.txt", std::string(1000, 'n'), t1, ""},
                                                {"docs/NOTES.TXT", "", t2, "docs/Release notes.txt"}});
  for (const std::string& archive : {tar, testing::gzip_stored(tar)}) {
    MemoryBytes in(bytes_of(archive));
    IndexedFile file;
    ScanLog log;
    // The kind is tar.gz in both rounds, so the plain tar also shows that compression is detected
    // from the bytes.
    add_members(archive_kind_of("backup.tar.gz", "GZ"), in, {}, file, log, "backup.tar.gz");
    ASSERT_EQ(file.members.size(), 2u) << (log.warnings.empty() ? "" : log.warnings[0]);
    EXPECT_EQ(file.members[0].name, "RELEAS~1");
    EXPECT_EQ(file.members[0].comment, "docs/Release notes.txt");
    EXPECT_EQ(file.members[0].size, 1000u);
    EXPECT_EQ(file.members[0].date, dos_date(21, 2, 3));
    EXPECT_EQ(file.members[0].time, dos_time(4, 5, 6));
    EXPECT_EQ(file.members[1].name, "NOTES");
    EXPECT_EQ(file.members[1].size, 1000u);
    EXPECT_EQ(file.members[1].date, dos_date(19, 12, 31));
    EXPECT_EQ(file.members[1].time, dos_time(23, 59, 58));
  }
}

TEST(ArchiveKinds, ByDosExtensionOrHostNameEnding) {
  // A name needs something before its ending, so "tar" and ".tar" are no archives, and notes.gz is
  // a compressed file but no tar. The DOS extension may be cut to three letters: a.TBZ2 comes with
  // TBZ and is still kind 11.
  const struct {
    const char* host;
    const char* ext;
    int kind;  // -1: none; 7: ZIP; 9 on: tar, tar.gz, tar.bz2, tar.xz, tar.zst, 7z, rar, cab, cpio
  } cases[] = {
      {"SRC.ZIP", "ZIP", 7},        {"Project Sources.zip", "ZIP", 7}, {"root.tar", "TAR", 9},
      {"Backup.TAR.GZ", "GZ", 10},  {"site.tgz", "TGZ", 10},           {"old.tar.bz2", "BZ2", 11},
      {"x.tar.xz", "XZ", 12},       {"x.tar.zst", "ZST", 13},          {"photos.7z", "7Z", 14},
      {"a.rar", "RAR", 15},         {"setup.cab", "CAB", 16},          {"initrd.cpio", "CPI", 17},
      {"notes.gz", "GZ", -1},       {"tar", "", -1},                   {".tar", "TAR", -1},
      {"a.TBZ2", "TBZ", 11},        {"a.tbz", "TBZ", 11},              {"a.Txz", "TXZ", 12},
      {"a.tzst", "TZS", 13},        {"list.text", "TEX", -1},          {"z", "", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(archive_kind_of(c.host, c.ext), c.kind) << c.host;
  EXPECT_TRUE(may_be_archive("Sources.Zip"));
  EXPECT_TRUE(may_be_archive("x.tar.gz"));
  EXPECT_FALSE(may_be_archive("readme.txt"));
}

TEST(ArchiveKinds, ArchivesOptionValues) {
  const struct {
    const char* value;
    std::vector<int> kinds;  // listed; empty with ok false: refused
    bool ok;
  } cases[] = {
      {"none", {}, true},
      {"zip,LZH,tar.gz", {3, 7, 10}, true},
      {"tgz,7z", {10, 14}, true},
      {"zip,bogus", {}, false},
      {"zip,", {}, false},
  };
  for (const auto& c : cases) {
    ArchiveKinds kinds;
    // Starting with all kinds on shows that the parser also turns off what is not listed; "none"
    // must leave nothing set.
    kinds.fill(true);
    std::string error;
    ASSERT_EQ(parse_archive_kinds(c.value, kinds, error), c.ok) << c.value;
    if (!c.ok) {
      EXPECT_NE(error.find("unknown archive kind"), std::string::npos) << error;
      // After a refusal only the message is checked, not what the array then holds.
      continue;
    }
    // Collected by rising number, so a row's expected kinds must be in that order and not in the
    // option's: "zip,LZH,tar.gz" gives 3, 7, 10.
    std::vector<int> listed;
    for (std::size_t k = 0; k < kinds.size(); ++k)
      if (kinds[k]) listed.push_back(static_cast<int>(k));
    EXPECT_EQ(listed, c.kinds) << c.value;
  }
  ArchiveKinds all;
  std::string error;
  ASSERT_TRUE(parse_archive_kinds("ALL", all, error));
  // std::count returns a signed number, and the cast keeps both sides of the comparison signed.
  EXPECT_EQ(std::count(all.begin(), all.end(), true), static_cast<long>(kArchiveKinds));
}

}  // namespace
}  // namespace vlr::index
