// qsort of a selection of 32767 files under the file comparison with twelve
// keys (the most the question takes), and with the file name alone for
// reference; each both with the comparison itself and as the reports sort
// (query::sort_files: the keys worked out once per file beforehand, that
// work counted in the time). The twelve keys come twice: with keys 10 and
// 11 before 1 and 2 (the archive rule, which keeps the comparison of
// precomputed keys) and in the report's order 1 to 11 (ranks). The catalog
// is built in memory: 300 disks, 3000 subdirectories, every tenth file an
// archive with five members, comments and categories from small sets so
// that the first keys tie often and the comparison goes deep. Each
// iteration sorts the selection in catalog order; the counters give the
// comparisons of one sort and their cost.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "catalog/sort.h"
#include "query/compare.h"

namespace {

constexpr std::uint16_t kFiles = 32767;
constexpr std::uint16_t kSubdirs = 3000;
constexpr std::uint16_t kDisks = 300;

const char* const kComments[] = {"installed from the original disks", "backup copy", "Needs a newer version",
                                 "shareware, registered", "source and documentation"};
const char* const kCategories[] = {"GAMES", "utils", "Text", "GRAPHICS"};

void build_catalog() {
  using vlr::catalog;
  catalog = vlr::CatalogState{};
  vlr::allocate_arrays(kFiles, kSubdirs, kDisks);
  catalog.file_capacity = kFiles;
  catalog.subdir_capacity = kSubdirs;
  catalog.disk_capacity = kDisks;
  for (int v = 0; v < kDisks; ++v) std::snprintf(catalog.volumes[v].name, 12, "DISK%-7d", v);
  catalog.nv = kDisks;
  catalog.subdir_names[0] = catalog.strings.copy("Root");
  for (int s = 1; s < kSubdirs; ++s) {
    catalog.subdir_names[s] = catalog.strings.copy(("\\DIR" + std::to_string(s % 97)).c_str());
    catalog.subdir_owner[s] = static_cast<std::uint16_t>(s % kDisks);
  }
  catalog.ns = kSubdirs;
  int archive = -1;
  for (int f = 0; f < kFiles; ++f) {
    vlr::FileRecord& rec = catalog.files[f];
    const int s = f / 11 % kSubdirs;
    std::snprintf(rec.name, sizeof rec.name, "F%d", f * 7919 % 2000);
    std::snprintf(rec.ext, sizeof rec.ext, "%s", f % 10 == 0 ? "ZIP" : "TXT");
    rec.date = static_cast<std::uint16_t>((f % 12) << 9 | 1 << 5 | 1);
    rec.time = static_cast<std::uint16_t>(f % 4000);
    rec.size = static_cast<std::uint32_t>(f % 500) * 1024;
    rec.volume = catalog.subdir_owner[s];
    rec.subdir = static_cast<std::uint16_t>(s);
    if (f % 10 == 0) archive = f;
    if (f % 10 >= 1 && f % 10 <= 5 && archive >= 0) {
      rec.volume |= vlr::kArchiveMemberBit;
      rec.subdir = static_cast<std::uint16_t>(archive);
    }
    if (f % 3) rec.comment = kComments[f % 5];
    if (f % 4) rec.category = kCategories[f % 4];
  }
  catalog.nf = kFiles;
  catalog.selected = kFiles;
}

const vlr::query::SortKeyList kTwelveKeys = vlr::query::SortKeyList::of({8, 9, 4, 3, 5, 10, 11, 1, 2, 6, -7, 0});
const vlr::query::SortKeyList kReportKeys = vlr::query::SortKeyList::of({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0});
const vlr::query::SortKeyList kByName = vlr::query::SortKeyList::of({1});

long comparisons = 0;

// One sort of the selection in catalog order; `precomputed` chooses the
// reports' sort (whose comparisons are not counted: they are the same).
void sort_once(const vlr::query::SortKeyList& keys, bool precomputed) {
  std::uint16_t* files = vlr::catalog.selection.get();
  if (precomputed) {
    vlr::query::sort_files(std::span<std::uint16_t>(files, kFiles), keys);
    return;
  }
  vlr::qsort(files, kFiles, [&](const std::uint16_t* a, const std::uint16_t* b) {
    ++comparisons;
    return vlr::query::compare_files(keys, *a, *b);
  });
}

void run_sort(benchmark::State& state, const vlr::query::SortKeyList& keys, bool precomputed) {
  build_catalog();
  std::vector<std::uint16_t> catalog_order(kFiles);
  for (std::uint16_t i = 0; i < kFiles; ++i) catalog_order[i] = i;
  long total = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::copy(catalog_order.begin(), catalog_order.end(), vlr::catalog.selection.get());
    comparisons = 0;
    state.ResumeTiming();
    sort_once(keys, precomputed);
    benchmark::ClobberMemory();
    total += comparisons;
  }
  if (precomputed) return;
  const double per_sort = static_cast<double>(total) / static_cast<double>(state.iterations());
  state.counters["comparisons"] = per_sort;
  state.counters["per_file"] = per_sort / kFiles;
}

void BM_SortTwelveKeys(benchmark::State& state) { run_sort(state, kTwelveKeys, false); }
BENCHMARK(BM_SortTwelveKeys)->Unit(benchmark::kMillisecond);

void BM_SortTwelveKeysPrecomputed(benchmark::State& state) { run_sort(state, kTwelveKeys, true); }
BENCHMARK(BM_SortTwelveKeysPrecomputed)->Unit(benchmark::kMillisecond);

void BM_SortReportKeys(benchmark::State& state) { run_sort(state, kReportKeys, false); }
BENCHMARK(BM_SortReportKeys)->Unit(benchmark::kMillisecond);

void BM_SortReportKeysPrecomputed(benchmark::State& state) { run_sort(state, kReportKeys, true); }
BENCHMARK(BM_SortReportKeysPrecomputed)->Unit(benchmark::kMillisecond);

void BM_SortByName(benchmark::State& state) { run_sort(state, kByName, false); }
BENCHMARK(BM_SortByName)->Unit(benchmark::kMillisecond);

void BM_SortByNamePrecomputed(benchmark::State& state) { run_sort(state, kByName, true); }
BENCHMARK(BM_SortByNamePrecomputed)->Unit(benchmark::kMillisecond);

}  // namespace
