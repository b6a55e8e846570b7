// A pass of VLRIMPORT over a 10000-line comment file against a catalog of
// 32767 files: the name order built
// with the suite's qsort, then every line read, taken apart and looked up.
// The references are reading both files once, each with one read call, and
// the catalog's load and its save through the safe writer; the counters
// give the times, the ratios, and the part of the pass that the name order
// takes (with the keys worked out once per file, as the pass does, and with
// the comparison itself, for reference).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/settings.h"
#include "catalog/catalog.h"
#include "catalog/saver.h"
#include "catalog/sort.h"
#include "own_directory.h"
#include "platform/machine.h"
#include "query/compare.h"
#include "vlrimport/import.h"
#include "vlrimport/name_index.h"

namespace {

constexpr std::uint16_t kFiles = 32767;
constexpr int kLines = 10000;
constexpr const char* kCatalogName = "C:\\BIG.DIR";
constexpr const char* kCommentName = "C:\\NOTES.TXT";
constexpr const char* kSavedName = "C:\\SAVED.DIR";
const char* const kExtensions[] = {"TXT", "DOC", "EXE", "ZIP", "C"};

// A name for file number i: two letters and digits, so that the first
// characters spread as in a real catalog.
std::string name_of(int i) {
  char name[9];
  std::snprintf(name, sizeof name, "%c%c%05d", 'A' + i % 26, 'A' + i / 26 % 26, i % 100000);
  return name;
}

// The catalog in memory, its file, and the comment file: a line for every
// third file (in another order than the catalog's) and one line in ten for
// a name the catalog does not have.
void make_data(const OwnDirectory& dir) {
  vlr::platform::boot_virtual();
  vlr::platform::machine().dos.map_drive(2, dir.path.string());
  vlr::catalog = vlr::CatalogState{};
  vlr::allocate_arrays(kFiles, 1, 1);
  vlr::make_root_entry();
  std::strcpy(vlr::catalog.volumes[0].name, "DISK1      ");
  vlr::catalog.nv = 1;
  for (int f = 0; f < kFiles; ++f) {
    vlr::FileRecord& rec = vlr::catalog.files[f];
    const int n = static_cast<int>(static_cast<long>(f) * 7919 % kFiles);  // a permutation of 0..kFiles-1
    std::strcpy(rec.name, name_of(n).c_str());
    std::strcpy(rec.ext, kExtensions[n % 5]);
  }
  vlr::catalog.nf = kFiles;
  vlr::catalog.file_capacity = kFiles;
  vlr::catalog.subdir_capacity = 1;
  vlr::catalog.disk_capacity = 1;
  vlr::settings.word(vlr::kWordMaxFiles) = kFiles;
  vlr::settings.word(vlr::kWordMaxSubdirs) = 1;
  vlr::settings.word(vlr::kWordMaxDisks) = 1;
  std::strcpy(vlr::catalog.name, kCatalogName);
  auto out = vlr::platform::machine().dos.open(kCatalogName, vlr::platform::OpenMode::write_binary);
  vlr::write_catalog(*out);
  out->close();

  std::string text;
  for (int line = 0; line < kLines; ++line) {
    const int n = line % 10 == 9 ? kFiles + line : (line * 3 * 101) % kFiles;
    char buf[128];
    std::snprintf(buf, sizeof buf, "%s.%s\tcomment number %d from the comment file\n", name_of(n).c_str(),
                  kExtensions[n % 5], line);
    text += buf;
  }
  auto notes = vlr::platform::machine().dos.open(kCommentName, vlr::platform::OpenMode::write_binary);
  notes->write(text.data(), text.size());
  notes->close();
}

double seconds_of(auto&& fn) {
  const auto t0 = std::chrono::steady_clock::now();
  fn();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

double read_whole(const char* name, std::vector<char>& buffer) {
  return seconds_of([&] {
    auto in = vlr::platform::machine().dos.open(name, vlr::platform::OpenMode::read_binary);
    benchmark::DoNotOptimize(in->read(buffer.data(), buffer.size()));
    benchmark::ClobberMemory();
  });
}

// The catalog loaded as the programs load it, and saved through the safe
// writer.
double load_and_save() {
  vlr::catalog.name_given = true;  // no name question
  vlr::catalog.modified = false;   // no question about the pass's changes
  return seconds_of([] {
    if (vlr::load_catalog() != 0) throw std::runtime_error("the benchmark's catalog does not load");
    auto out = vlr::platform::machine().dos.open_replacing(kSavedName, vlr::platform::OpenMode::write_binary);
    if (!vlr::write_catalog(*out) || !out->close()) throw std::runtime_error("the benchmark's catalog is not saved");
  });
}

// The name order with the file comparison itself.
double name_sort_by_comparison() {
  const vlr::query::SortKeyList keys = vlr::query::SortKeyList::of({vlr::query::kKeyName, vlr::query::kKeyExt});
  for (std::uint16_t i = 0; i < kFiles; ++i) vlr::catalog.selection[i] = i;
  return seconds_of([&] {
    vlr::qsort(vlr::catalog.selection.get(), kFiles,
               [&](const std::uint16_t* a, const std::uint16_t* b) { return vlr::query::compare_files(keys, *a, *b); });
  });
}

void BM_ImportPass(benchmark::State& state) {
  const OwnDirectory dir;
  make_data(dir);
  std::vector<char> buffer(std::filesystem::file_size(dir.path / "BIG.DIR") +
                           std::filesystem::file_size(dir.path / "NOTES.TXT"));
  vlr::import::PassSettings pass;
  pass.format = vlr::import::LineFormat{true, 0, 9, 13};
  pass.replace = true;
  double pass_seconds = 0;
  double sort_seconds = 0;
  double read_seconds = 0;
  double load_save_seconds = 0;
  double comparison_sort_seconds = 0;
  vlr::import::PassCounts counts;
  for (auto _ : state) {
    for (int f = 0; f < kFiles; ++f) vlr::catalog.files[f].comment = nullptr;
    vlr::catalog.strings.clear();
    vlr::make_root_entry();
    counts = vlr::import::PassCounts{};
    vlr::import::NameIndex index;
    const double sort = seconds_of([&] { index.build(); });
    const double t = sort + seconds_of([&] {
                       auto in = vlr::platform::machine().dos.open(kCommentName, vlr::platform::OpenMode::read_text);
                       vlr::import::import_lines(*in, pass, index, counts);
                     });
    sort_seconds += sort;
    state.SetIterationTime(t);
    pass_seconds += t;
    read_seconds += read_whole(kCatalogName, buffer) + read_whole(kCommentName, buffer);
    load_save_seconds += load_and_save();
    comparison_sort_seconds += name_sort_by_comparison();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["pass_ms"] = pass_seconds / n * 1e3;
  state.counters["sort_ms"] = sort_seconds / n * 1e3;
  state.counters["read_ms"] = read_seconds / n * 1e3;
  state.counters["pass_to_read_ratio"] = read_seconds > 0 ? pass_seconds / read_seconds : 0;
  state.counters["load_save_ms"] = load_save_seconds / n * 1e3;
  state.counters["pass_to_load_save_ratio"] = load_save_seconds > 0 ? pass_seconds / load_save_seconds : 0;
  state.counters["comparison_sort_ms"] = comparison_sort_seconds / n * 1e3;
  state.counters["records_changed"] = counts.changed;
  state.counters["lines_matched"] = counts.matched;
  vlr::catalog = vlr::CatalogState{};
}
BENCHMARK(BM_ImportPass)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
