// Properties of the streaming utilities over a few hundred generated
// catalogs (random disks, empty disks and subdirectories, archives with
// members, comments and categories): a split by a random mark set merged
// back holds the same files with the same disks, subdirectories, archives,
// comments and categories; every output is consistent and in record order;
// VLRSTUBS puts an entry before every disk and subdirectory run, and
// applied twice gives what it gives once.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "catalog/catalog_file.h"
#include "platform/machine.h"
#include "support/utility_fixture.h"
#include "vlrmerge/merge.h"
#include "vlrsplit/split.h"
#include "vlrstubs/id_entries.h"

namespace vlr {
namespace {

using testing::CatalogBuilder;
using testing::ResolvedFile;
using testing::TestFile;

constexpr int kCatalogs = 300;

class Generator {
 public:
  explicit Generator(unsigned seed) : random_(seed) {}

  CatalogBuilder catalog() {
    CatalogBuilder c;
    const int nv = pick(0, 6);
    std::vector<std::vector<std::uint16_t>> runs(static_cast<std::size_t>(nv));
    for (int v = 0; v < nv; ++v) {
      // Names repeat now and then: the split and merge must not mind.
      c.volumes.push_back({"DISK" + std::to_string(pick(0, 9))});
      c.volumes.back().free = static_cast<std::uint32_t>(pick(0, 100000));
      runs[v].push_back(0);
      for (int s = pick(0, 3); s > 0; --s) {
        runs[v].push_back(static_cast<std::uint16_t>(c.subdirs.size()));
        c.subdirs.push_back({static_cast<std::uint16_t>(v), "\\DIR" + std::to_string(c.subdirs.size())});
      }
    }
    for (int v = 0; v < nv; ++v) {
      std::shuffle(runs[v].begin(), runs[v].end(), random_);
      for (std::uint16_t subdir : runs[v])
        for (int n = pick(0, 4); n > 0; --n) add_file(c, static_cast<std::uint16_t>(v), subdir);
    }
    return c;
  }
  split::Marks marks(std::size_t n) {
    split::Marks m(n);
    for (auto& x : m) x = static_cast<std::uint16_t>(pick(0, 1));
    return m;
  }

 private:
  int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random_); }
  std::optional<std::string> text(const char* kind) {
    if (pick(0, 2) != 0) return std::nullopt;
    return std::string(kind) + " " + std::to_string(pick(0, 99));
  }
  TestFile record(const std::string& ext, std::uint16_t volume, std::uint16_t subdir) {
    TestFile f = testing::test_file("F" + std::to_string(pick(0, 999)), ext, volume, subdir);
    f.size = static_cast<std::uint32_t>(pick(0, 1 << 20));
    f.comment = text("comment");
    f.category = text("category");
    if (pick(0, 9) == 0) f.comment_flag = 'X';
    return f;
  }
  void add_file(CatalogBuilder& c, std::uint16_t volume, std::uint16_t subdir) {
    const bool archive = pick(0, 3) == 0;
    c.files.push_back(record(archive ? "ZIP" : "TXT", volume, subdir));
    if (!archive) return;
    const auto index = static_cast<std::uint16_t>(c.files.size() - 1);
    for (int m = pick(0, 3); m > 0; --m)
      c.files.push_back(record("MEM", static_cast<std::uint16_t>(volume | kArchiveMemberBit), index));
  }

  std::mt19937 random_;
};

class Utilities : public testing::UtilityTest {
 protected:
  std::string label;

  static std::string dos(const std::string& name) { return "C:\\" + name; }

  bool open(CatalogInput& in, const std::string& name) {
    const InputStatus status = in.open(dos(name).c_str());
    EXPECT_EQ(status, InputStatus::ok) << label << " " << name;
    return status == InputStatus::ok;
  }
  void split(const std::string& input, const split::Marks& marks, const std::string& a, const std::string& b) {
    CatalogInput in;
    if (!open(in, input)) return;
    std::vector<VolumeRecord> volumes(in.header().nv);
    for (VolumeRecord& v : volumes) ASSERT_TRUE(in.next_volume(v)) << label;
    CatalogOutput first, second;
    ASSERT_TRUE(first.create(dos(a).c_str()) && second.create(dos(b).c_str()));
    ASSERT_EQ(split::write_split(in, volumes, marks, first, second), CopyResult::ok) << label;
    ASSERT_TRUE(first.commit() && second.commit());
  }
  void merge(const std::string& a, const std::string& b, const std::string& output) {
    CatalogInput in[2];
    if (!open(in[0], a) || !open(in[1], b)) return;
    merge::VolumeNames names;
    ASSERT_TRUE(names.allocate(std::size_t{in[0].header().nv} + in[1].header().nv));
    CatalogOutput out;
    ASSERT_TRUE(out.create(dos(output).c_str()));
    ASSERT_EQ(merge::write_head(in[0], in[1], out, names), CopyResult::ok) << label;
    ASSERT_EQ(merge::write_rest(in[0], in[1], out, nullptr, nullptr), CopyResult::ok) << label;
    ASSERT_TRUE(out.commit());
  }
  void stubs(const std::string& input, const std::string& output) {
    CatalogInput in;
    if (!open(in, input)) return;
    CatalogOutput out;
    ASSERT_TRUE(out.create(dos(output).c_str()));
    std::uint16_t entries = 0;
    ASSERT_EQ(stubs::write_id_added(in, out, entries), CopyResult::ok) << label;
    ASSERT_TRUE(out.commit());
  }

  // The files of a catalog, resolved and sorted.
  std::vector<ResolvedFile> files_of(const std::string& name) {
    std::optional<CatalogBuilder> c = get(name);
    if (!c) return {};
    std::string error;
    std::optional<std::vector<ResolvedFile>> files = testing::resolve_files(*c, &error);
    EXPECT_TRUE(files) << label << " " << name << ": " << error;
    std::vector<ResolvedFile> out = files.value_or(std::vector<ResolvedFile>{});
    std::sort(out.begin(), out.end());
    return out;
  }
  // Read by the library as the loader reads it: complete, every reference
  // in range and no file in another disk's subdirectory; optionally in the
  // order the streaming utilities rely on.
  void expect_consistent(const std::string& name, bool in_order) {
    platform::StreamPtr file = platform::machine().dos.open(dos(name), platform::OpenMode::read_binary);
    ASSERT_TRUE(file) << label << " " << name;
    CatalogFile c;
    EXPECT_EQ(read_catalog_file(*file, c).status, CatalogFileStatus::ok) << label << " " << name;
    if (in_order) {
      EXPECT_TRUE(in_record_order(c)) << label << " " << name;
    }
  }
};

TEST_F(Utilities, ASplitMergedBackHoldsTheSameFiles) {
  Generator generate(1990);
  for (int n = 0; n < kCatalogs; ++n) {
    label = "catalog " + std::to_string(n);
    const CatalogBuilder input = generate.catalog();
    put("IN.DIR", input);
    split("IN.DIR", generate.marks(input.volumes.size()), "ONE.DIR", "TWO.DIR");
    merge("ONE.DIR", "TWO.DIR", "BACK.DIR");
    for (const char* name : {"IN.DIR", "ONE.DIR", "TWO.DIR", "BACK.DIR"}) expect_consistent(name, true);
    EXPECT_EQ(files_of("BACK.DIR"), files_of("IN.DIR")) << label;
    if (HasFailure()) break;
  }
}

TEST_F(Utilities, IdEntriesTwiceAreIdEntriesOnce) {
  Generator generate(2);
  for (int n = 0; n < kCatalogs; ++n) {
    label = "catalog " + std::to_string(n);
    put("IN.DIR", generate.catalog());
    stubs("IN.DIR", "ONCE.DIR");
    stubs("ONCE.DIR", "TWICE.DIR");
    expect_consistent("ONCE.DIR", false);
    EXPECT_EQ(dir.read("TWICE.DIR"), dir.read("ONCE.DIR")) << label;
    // Every disk and every run of a subdirectory's files starts with an
    // entry; the files are those of the input.
    std::vector<ResolvedFile> files;
    std::uint16_t volume = 0xFFFF, subdir = 0xFFFF;
    const std::optional<CatalogBuilder> once = get("ONCE.DIR");
    ASSERT_TRUE(once);
    for (const ResolvedFile& f : files_of("ONCE.DIR"))
      if (!f.name.empty()) files.push_back(f);
    for (const TestFile& f : once->files) {
      const bool member = (f.volume & kArchiveMemberBit) != 0;
      if ((f.volume & 0x7FFF) != volume) {
        volume = f.volume & 0x7FFF;
        subdir = 0xFFFF;
        EXPECT_EQ(f.name, "") << label << ": disk " << volume;
      }
      if (!member && f.subdir > 0 && f.subdir != subdir) {
        subdir = f.subdir;
        EXPECT_EQ(f.name, "") << label << ": subdirectory " << subdir;
      }
    }
    EXPECT_EQ(files, files_of("IN.DIR")) << label;
    if (HasFailure()) break;
  }
}

}  // namespace
}  // namespace vlr
