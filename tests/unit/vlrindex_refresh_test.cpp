// A refresh tells the same file from another: the names a volume had
// (EarlierNames) and the notes carried by add_volume.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalog/catalog_file.h"
#include "vlrindex/catalog_update.h"
#include "vlrindex/earlier_names.h"

namespace vlr::index {
namespace {

IndexedFile file(const char* name, const char* host, std::uint32_t size, std::uint16_t time) {
  IndexedFile f;
  f.name = name;
  f.ext = "TXT";
  f.host = host;
  f.long_name = true;
  f.comment = host;
  f.size = size;
  f.date = 0x5A21;
  f.time = time;
  return f;
}

// DOCS: \ with REPORT~1 (alpha), REPORT~2 (beta, its comment replaced by
// the user), REPORT~3 (gamma, its long name kept) and \MYPROJ~1.
CatalogFile indexed_before() {
  IndexedVolume v;
  v.label = "DOCS       ";
  v.dirs = {{"",
             {file("REPORT~1", "report alpha.txt", 10, 1), file("REPORT~2", "report beta.txt", 20, 2),
              file("REPORT~3", "report gamma.txt", 30, 3)},
             ""},
            {"\\MYPROJ~1", {}, "My Projects"}};
  CatalogFile out;
  AddCounts counts;
  std::string error;
  EXPECT_TRUE(add_volume(CatalogFile(), v, -1, AddOptions{}, out, counts, error)) << error;
  for (FileRecord& f : out.files)
    if (std::string(f.name) == "REPORT~2") {
      f.comment = out.keep("beta notes");
      f.category = out.keep("USER");
    }
  return out;
}

TEST(EarlierNames, ByLongNameElseByAUniqueSizeDateAndTime) {
  const CatalogFile before = indexed_before();
  const EarlierNames earlier(before, 0);
  struct Case {
    const char* what;
    std::vector<ListedEntry> listed;
    std::vector<std::string> expected;  // the earlier names, "" for none
  };
  const Case cases[] = {
      {"all there again",
       {{"report alpha.txt", false, 10, 0x5A21, 1},
        {"report beta.txt", false, 20, 0x5A21, 2},
        {"My Projects", true, 0, 0, 0}},
       {"REPORT~1.TXT", "REPORT~2.TXT", "MYPROJ~1"}},
      {"beta changed: no longer known", {{"report beta.txt", false, 21, 0x5A21, 2}}, {""}},
      {"a new file with gamma's stamp: gamma's comment is a long name",
       {{"report delta.txt", false, 30, 0x5A21, 3}},
       {""}},
      {"two new files with beta's stamp: neither",
       {{"report b1.txt", false, 20, 0x5A21, 2}, {"report b2.txt", false, 20, 0x5A21, 2}},
       {"", ""}},
      {"a directory is no file", {{"report alpha.txt", true, 0, 0, 0}}, {""}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> got;
    for (const platform::ShortName& n : earlier.names("", c.listed)) got.push_back(n.name.empty() ? "" : dos_name(n));
    EXPECT_EQ(got, c.expected) << c.what;
  }
  EXPECT_EQ(earlier.names("\\ELSEWHERE", {{"report alpha.txt", false, 10, 0x5A21, 1}})[0].name, "");
}

// A new file under a number the old volume gave a file now gone is not
// that file: nothing of the old one comes to it.
TEST(CatalogUpdate, NotesGoOnlyToTheSameFile) {
  const CatalogFile before = indexed_before();
  IndexedVolume v;
  v.label = "DOCS       ";
  IndexedFile beta = file("REPORT~2", "report beta.txt", 20, 2);
  IndexedFile newcomer = file("REPORT~1", "report aardvark.txt", 10, 1);  // alpha's number and stamp
  v.dirs = {{"", {newcomer, beta}, ""}};
  CatalogFile out;
  AddCounts counts;
  std::string error;
  ASSERT_TRUE(add_volume(before, v, 0, AddOptions{}, out, counts, error)) << error;
  EXPECT_EQ(counts.kept, 1u);
  EXPECT_EQ(counts.by_stamp, 1u);
  EXPECT_EQ(counts.added, 1u);
  EXPECT_EQ(counts.removed, 2u);  // alpha and gamma
  for (const FileRecord& f : out.files) {
    const std::string name = f.name;
    if (name == "REPORT~1") {
      EXPECT_STREQ(f.comment, "report aardvark.txt");
      EXPECT_EQ(f.category, nullptr);
    }
    if (name == "REPORT~2") {
      EXPECT_STREQ(f.comment, "beta notes");
      EXPECT_STREQ(f.category, "USER");
    }
  }
}

// The same for a directory: the ".ID" notes under \MYPROJ~1 go to the
// directory "My Projects", or one whose comment the user wrote, not to a
// new "My Pictures" that takes the name.
TEST(CatalogUpdate, DirectoryNotesGoOnlyToTheSameDirectory) {
  struct Case {
    const char* user_comment;  // on \MYPROJ~1's ".ID" entry, or none
    const char* now;           // the long name under \MYPROJ~1 now
    const char* expected;      // the comment of its ".ID" entry
  };
  const Case cases[] = {
      {nullptr, "My Projects", "My Projects"},
      {nullptr, "My Pictures", "My Pictures"},
      {"work of 2024", "My Projects", "work of 2024"},
  };
  for (const Case& c : cases) {
    CatalogFile old = indexed_before();
    for (FileRecord& f : old.files)
      if (f.name[0] == '\0' && f.subdir == 1 && c.user_comment) f.comment = old.keep(c.user_comment);
    IndexedVolume v;
    v.label = "DOCS       ";
    v.dirs = {{"", {}, ""}, {"\\MYPROJ~1", {}, c.now}};
    CatalogFile out;
    AddCounts counts;
    std::string error;
    ASSERT_TRUE(add_volume(old, v, 0, AddOptions{}, out, counts, error)) << error;
    const FileRecord* id = nullptr;
    for (const FileRecord& f : out.files)
      if (f.name[0] == '\0' && f.subdir == 1) id = &f;
    ASSERT_NE(id, nullptr);
    EXPECT_STREQ(id->comment, c.expected) << c.now;
  }
}

}  // namespace
}  // namespace vlr::index
