// VLRFIND's output: the groups of duplicates and the use of each disk, the
// CSV, TSV and JSON writers read back by Python's own csv and json modules,
// the aligned lines, colour, NUL-ended locations and UTF-8 text.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/host_text.h"
#include "support/scratch_dir.h"
#include "vlrfind/groups.h"
#include "vlrfind/printer.h"

namespace vlr {
namespace {

using find::Found;
using namespace std::string_literals;

// Builds small file entries by hand and checks what is made of them: groups of duplicates, the use
// of each disk, and the text in every output format. printed() sends the same two awkward files
// through a Printer as files, groups or disks, and python() reads the CSV and JSON results back
// with an independent parser. Other formats are compared byte by byte, colour and alignment
// included.
Found file(std::size_t catalog, std::uint16_t volume, std::string disk, std::string name, std::uint32_t size,
           std::uint16_t date = 0x1421, std::uint16_t time = 0x5000) {
  Found f;
  f.catalog = catalog;
  f.volume = volume;
  f.disk = std::move(disk);
  f.name = std::move(name);
  f.size = size;
  // Date and time are in the packed DOS form: 0x1421 is year 10 after 1980, month 1, day 1, and
  // 0x5000 is 10:00:00, hence the 1990-01-01 10:00 in the expected output.
  f.date = date;
  f.time = time;
  return f;
}

// The default moment is the default date of file() in the high half and its time in the low half,
// so adding 1 gives another time on the same day. A name too long for the array is cut and still
// ends in a NUL.
find::Copy copy(std::uint32_t catalog, std::uint16_t volume, const char* name, std::uint32_t size,
                std::uint32_t moment = 0x14215000) {
  find::Copy c;
  std::snprintf(c.name.data(), c.name.size(), "%s", name);
  c.catalog = catalog;
  c.volume = volume;
  c.size = size;
  c.moment = moment;
  return c;
}

TEST(VlrfindGroups, DuplicatesAreCopiesOnTwoDisksOrMore) {
  const std::vector<find::Copy> copies = {
      copy(0, 0, "README.TXT", 100),
      copy(0, 0, "README.TXT", 100),  // the same disk twice: no duplicate by itself
      copy(0, 1, "GAME.EXE", 5000),
      copy(0, 0, "GAME.EXE", 5000),
      copy(1, 0, "README.TXT", 100),             // disk 0 of another catalog is another disk
      copy(1, 0, "GAME.EXE", 5000, 0x14215001),  // another time
      copy(1, 1, "GAME.EXE", 4999),              // another size
      copy(0, 2, "", 0),                         // ".ID" entries are no files
      copy(1, 2, "", 0),
      copy(1, 3, "ONCE.TXT", 1),
      copy(1, 3, "ONCE.TXT", 1),  // twice on one disk
  };
  const std::vector<std::vector<std::uint32_t>> groups = find::group_duplicates(copies);
  // The numbers are indexes into copies. GAME.EXE at 2 and 3 sorts before README.TXT at 0, 1 and
  // 4; the repeated README.TXT on one disk is listed too, because entry 4 brings in a second disk.
  EXPECT_EQ(groups, (std::vector<std::vector<std::uint32_t>>{{2, 3}, {0, 1, 4}}));  // in name order
  // The first two entries alone are on one disk, so they form no group.
  EXPECT_TRUE(find::group_duplicates(std::vector<find::Copy>(copies.begin(), copies.begin() + 2)).empty());
}

TEST(VlrfindGroups, DiskUsageMostBytesFirstAskingForFewFiles) {
  struct File {
    std::uint32_t catalog;
    std::uint16_t volume;
    std::uint32_t size;
  } files[] = {{0, 0, 10}, {0, 1, 300}, {0, 0, 200}, {1, 0, 50}, {0, 0, 200}, {0, 0, 5}};
  find::DiskTally tally;
  int asked = 0;
  for (const File& f : files) {
    find::Copy c = copy(f.catalog, f.volume, "X", f.size);
    // The lambda is called only for a disk's first file or one larger than its largest so far. The
    // second 200 on disk 0 merely equals the largest and the 5 is smaller, so neither adds to
    // asked.
    tally.add(c, [&] {
      ++asked;
      Found full = file(f.catalog, f.volume, "D" + std::to_string(f.volume), "F" + std::to_string(f.size), f.size);
      return full;
    });
  }
  EXPECT_EQ(asked, 4);  // each disk's first file, and the 200 after the 10
  const std::vector<find::DiskUsage> usage = tally.most_bytes_first();
  ASSERT_EQ(usage.size(), 3u);
  EXPECT_EQ(usage[0].largest.disk, "D0");
  EXPECT_EQ(usage[0].files, 4u);
  // 10 + 200 + 200 + 5, the four files of disk 0 in catalog 0.
  EXPECT_EQ(usage[0].bytes, 415u);
  EXPECT_EQ(usage[0].largest.name, "F200");  // the first of the largest
  EXPECT_EQ(usage[1].bytes, 300u);
  // Disk 0 of catalog 1 has the same name, D0, but is counted apart, with its 50 bytes last.
  EXPECT_EQ(usage[2].largest.catalog, 1u);
}

// Runs a Python program on `input` (a file) and gives its output.
std::string python(const std::string& program, const std::string& input) {
  // The directory must outlive the run, as Python reads both files from it.
  testing::ScratchDir dir;
  dir.write("in", input);
  dir.write("prog.py", program);
  const std::string command = "python3 " + dir.path("prog.py") + " " + dir.path("in");
  std::FILE* p = ::popen(command.c_str(), "r");
  std::string out;
  char buf[4096];
  // Reads to the end before pclose, which waits for the program; one stuck on a full pipe would
  // not finish.
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  EXPECT_EQ(::pclose(p), 0) << out;
  return out;
}

// Fields that a CSV writer must quote, and code page 437 text.
std::vector<Found> awkward_files() {
  Found a = file(0, 0, "DISK 1", "A.TXT", 12);
  a.dir = "\\DOCS";
  a.comment = "say \"hi\", then go";
  // In code page 437 the carriage return is also the glyph ♪, and the output must show that
  // instead of a real line break.
  a.category = "line\rbreak";
  // Above 2147483647, so a size treated as a signed 32-bit number would come out negative.
  Found b = file(1, 0, "D\x81SK", "B.ZIP", 3000000000u);
  b.archive = "PKG.ZIP";
  b.comment = "caf\x82 \xDB";  // café █
  return {a, b};
}

std::string printed(find::Format format, find::Printer::Kind kind = find::Printer::Kind::files,
                    bool two_catalogs = true) {
  find::Style style;
  style.format = format;
  // The comma and the quotes in the second name make the CSV writer quote it and the JSON writer
  // escape it.
  style.catalogs = {"one.dir", two_catalogs ? "two, \"2\".dir" : "one.dir"};
  style.name_catalogs = two_catalogs;
  std::string out;
  find::Printer p(style, kind, out);
  const std::vector<Found> files = awkward_files();
  if (kind == find::Printer::Kind::groups) {
    p.group(files);
    p.group(std::vector<Found>{files[1], files[0]});
  } else if (kind == find::Printer::Kind::disks) {
    find::DiskTally tally;
    // The tally's copy is named only "X"; the name and location shown for the largest file come
    // from the lambda.
    for (const Found& f : files) tally.add(copy(static_cast<std::uint32_t>(f.catalog), f.volume, "X", f.size), [&] { return f; });
    p.disks(tally.most_bytes_first());
  } else {
    // Two calls instead of one batch: the CSV header must still come once, and the JSON array
    // needs its comma between the batches.
    p.files(std::vector<Found>{files[0]});
    p.files(std::vector<Found>{files[1]});
  }
  // Only here does the printer learn that no batch follows, so the end of a JSON array has to wait
  // for it.
  p.finish();
  return out;
}

TEST(VlrfindOutput, CsvReadBackByACsvReader) {
  const std::string csv = printed(find::Format::csv);
  // 71 characters of column names and the CR LF that ends a CSV line.
  EXPECT_EQ(csv.substr(0, 73), "catalog,disk,directory,name,archive,location,size,date,comment,category\r\n");
  const std::string back = python(
      "import csv, sys, json\n"
      "rows = list(csv.reader(open(sys.argv[1], newline='', encoding='utf-8')))\n"
      "print(json.dumps(rows))\n",
      csv);
  EXPECT_EQ(back,
            "[[\"catalog\", \"disk\", \"directory\", \"name\", \"archive\", \"location\", \"size\", \"date\", "
            "\"comment\", \"category\"], "
            "[\"one.dir\", \"DISK 1\", \"\\\\DOCS\", \"A.TXT\", \"\", \"DISK 1:\\\\DOCS\\\\A.TXT\", \"12\", "
            "\"1990-01-01T10:00:00\", \"say \\\"hi\\\", then go\", \"line\\u266abreak\"], "
            "[\"two, \\\"2\\\".dir\", \"D\\u00fcSK\", \"\", \"B.ZIP\", \"PKG.ZIP\", \"D\\u00fcSK:\\\\PKG.ZIP[B.ZIP]\", "
            "\"3000000000\", \"1990-01-01T10:00:00\", \"caf\\u00e9 \\u2588\", \"\"]]\n");
}

TEST(VlrfindOutput, JsonAndJsonLinesReadBackByAJsonReader) {
  // Takes either form, an array or one object a line. Sorted keys make the results comparable
  // whatever order the writer uses.
  const std::string program =
      "import json, sys\n"
      "text = open(sys.argv[1], encoding='utf-8').read()\n"
      "docs = json.loads(text) if text.startswith('[') else [json.loads(l) for l in text.splitlines()]\n"
      "print(json.dumps(docs, sort_keys=True))\n";
  const std::string array = python(program, printed(find::Format::json));
  const std::string lines = python(program, printed(find::Format::jsonl));
  EXPECT_NE(array.find("\"comment\": \"say \\\"hi\\\", then go\""), std::string::npos) << array;
  EXPECT_NE(array.find("\"size\": 3000000000"), std::string::npos) << array;
  EXPECT_NE(array.find("\"archive\": null"), std::string::npos) << array;
  EXPECT_NE(array.find("\"comment\": \"caf\\u00e9 \\u2588\""), std::string::npos) << array;
  // The same objects, one array or one a line.
  EXPECT_EQ(array, lines);

  const std::string groups = python(program, printed(find::Format::json, find::Printer::Kind::groups));
  EXPECT_EQ(groups.substr(0, 39), "[{\"copies\": 2, \"files\": [{\"archive\": nu");
  // With sorted keys "group" comes last in its object; the second group has number 2, so they
  // count from 1.
  EXPECT_NE(groups.find("\"group\": 2}"), std::string::npos) << groups;
  const std::string disks = python(program, printed(find::Format::json, find::Printer::Kind::disks));
  EXPECT_NE(disks.find("\"bytes\": 3000000000, \"catalog\": \"two, \\\"2\\\".dir\", \"disk\": \"D\\u00fcSK\", "
                       "\"files\": 1, \"largest\": \"D\\u00fcSK:\\\\PKG.ZIP[B.ZIP]\", \"largest_size\": 3000000000"),
            std::string::npos)
      << disks;
  // The first character of the output with a closing bracket added must parse as an empty array,
  // so the output begins with "[".
  EXPECT_EQ(python(program, printed(find::Format::json, find::Printer::Kind::files, false).substr(0, 1) + "]"),
            "[]\n");
}

TEST(VlrfindText, CatalogTextToUtf8AndTypedTextBack) {
  std::string every_byte;
  // Starts at 1, leaving NUL out of the round trip.
  for (int b = 1; b < 256; ++b) every_byte += static_cast<char>(b);
  const std::string utf8 = platform::cp437_to_utf8(every_byte);
  EXPECT_EQ(platform::utf8_text_to_cp437(utf8), every_byte);  // each glyph back to its byte
  EXPECT_EQ(platform::cp437_to_utf8("caf\x82\t"), "caf\xC3\xA9\xE2\x97\x8B");  // a tab is its glyph, never a tab
  // A cut sequence costs only its own byte: C3 becomes one question mark and the space after it
  // stays. The emoji's four bytes also give just one.
  EXPECT_EQ(platform::utf8_text_to_cp437("\xE2\x82\xAC \xC3 x\xF0\x9F\x98\x80"), "EUR ? x?");  // the euro's look-alike; cut; no emoji
}

TEST(VlrfindOutput, AlignedLinesPlainNulTsvAndColour) {
  find::Style style;
  style.catalogs = {"c.dir"};
  std::string out;
  {
    find::Printer p(style, find::Printer::Kind::files, out);
    std::vector<Found> batch = awkward_files();
    // The style lists a single catalog here, so the index 1 would lie past its end.
    batch[1].catalog = 0;
    batch[1].date = 0;  // no date (an ".ID" entry's)
    p.files(batch);
  }
  // Columns are counted in characters, not bytes: the ü takes two bytes but one column. The
  // locations are 18 and 20 characters long, so the first is padded by two more, and the missing
  // date leaves its 16 columns blank.
  EXPECT_EQ(out,
            "DISK 1:\\DOCS\\A.TXT            12  1990-01-01 10:00  say \"hi\", then go\n"
            "D\xC3\xBCSK:\\PKG.ZIP[B.ZIP]  3000000000                    caf\xC3\xA9 \xE2\x96\x88\n");
  out.clear();
  style.colour = true;
  style.format = find::Format::plain;
  {
    find::Printer p(style, find::Printer::Kind::files, out);
    p.files(std::vector<Found>{awkward_files()[0]});
  }
  // The disk is bold blue and the directory cyan, each followed by a reset, so the name stays in
  // the terminal's own colour.
  EXPECT_EQ(out, "\x1b[1;34mDISK 1:\x1b[0m\x1b[36m\\DOCS\\\x1b[0mA.TXT\n");
  // The s suffix makes a std::string that keeps the NULs inside; a plain literal would be compared
  // only up to the first one.
  EXPECT_EQ(printed(find::Format::nul), "one.dir:DISK 1:\\DOCS\\A.TXT\0two, \"2\".dir:D\xC3\xBCSK:\\PKG.ZIP[B.ZIP]\0"s);
  const std::string tsv = printed(find::Format::tsv, find::Printer::Kind::files, false);
  // The literal is split because the b of "break" would otherwise be read as another hex digit of
  // the escape.
  EXPECT_NE(tsv.find("\tline\xE2\x99\xAA" "break\n"), std::string::npos) << tsv;
  // The blank line stands between groups, with none after the last.
  EXPECT_EQ(printed(find::Format::lines, find::Printer::Kind::groups, false),
            "2 copies of A.TXT\n"
            "  DISK 1:\\DOCS\\A.TXT            12  1990-01-01 10:00  say \"hi\", then go\n"
            "  D\xC3\xBCSK:\\PKG.ZIP[B.ZIP]  3000000000  1990-01-01 10:00  caf\xC3\xA9 \xE2\x96\x88\n"
            "\n"
            "2 copies of B.ZIP\n"
            "  D\xC3\xBCSK:\\PKG.ZIP[B.ZIP]  3000000000  1990-01-01 10:00  caf\xC3\xA9 \xE2\x96\x88\n"
            "  DISK 1:\\DOCS\\A.TXT            12  1990-01-01 10:00  say \"hi\", then go\n");
}

}  // namespace
}  // namespace vlr
