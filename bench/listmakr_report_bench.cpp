// A whole multi-column listing of 32767 files: select all, sort by twelve
// key places (the eleven keys and a trailing 0) and write three columns to
// a disk file, through LISTMAKR's own report procedure on the virtual PC
// with its answers typed ahead. The reference is one write call of a file
// of the listing's size; the counters give the ratio and the comparisons
// that qsort makes for the same sort.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "base/settings.h"
#include "catalog/catalog.h"
#include "catalog/sort.h"
#include "config/program_state.h"
#include "listmakr/file_report.h"
#include "listmakr/report_state.h"
#include "platform/machine.h"
#include "query/compare.h"

namespace {

constexpr std::uint16_t kFiles = 32767;
constexpr std::uint16_t kDisks = 200;
constexpr std::uint16_t kDirs = 1000;
const char* const kKeys = "1,2,3,4,5,6,7,8,9,10,11,0";

const char* const kRemarks[] = {"original distribution disk", "copied from the BBS", nullptr, "needs EGA",
                                "version 2.1"};
const char* const kGroups[] = {"UTIL", nullptr, "games", "Word processing"};

std::filesystem::path work_dir() { return std::filesystem::temp_directory_path() / "vlr-report-bench"; }

// The catalog in memory: 200 disks of 5 directories, every eighth file an
// archive followed by three members.
void fill_catalog() {
  using vlr::catalog;
  catalog = vlr::CatalogState{};
  catalog.volumes = std::make_unique<vlr::VolumeRecord[]>(kDisks);
  catalog.subdir_names = std::make_unique<const char*[]>(kDirs);
  catalog.subdir_owner = std::make_unique<std::uint16_t[]>(kDirs);
  catalog.files = std::make_unique<vlr::FileRecord[]>(kFiles);
  catalog.selection = std::make_unique<std::uint16_t[]>(kFiles);
  catalog.disk_capacity = kDisks;
  catalog.subdir_capacity = kDirs;
  catalog.file_capacity = kFiles;
  for (std::uint16_t v = 0; v < kDisks; ++v) std::snprintf(catalog.volumes[v].name, 12, "BACKUP %-4u", v);
  for (std::uint16_t s = 0; s < kDirs; ++s) {
    const std::string name = s == 0 ? "Root" : "\\WORK\\D" + std::to_string(s % 37);
    catalog.subdir_names[s] = catalog.strings.copy(name.c_str());
    catalog.subdir_owner[s] = static_cast<std::uint16_t>(s / 5);
  }
  std::uint16_t archive = 0;
  for (std::uint16_t n = 0; n < kFiles; ++n) {
    vlr::FileRecord& f = catalog.files[n];
    const std::uint16_t dir = static_cast<std::uint16_t>(n / 33 % kDirs);
    std::snprintf(f.name, sizeof f.name, "P%05u", static_cast<unsigned>(n * 131u % 9000u));
    std::snprintf(f.ext, sizeof f.ext, "%s", n % 8 == 0 ? "ZIP" : n % 3 ? "EXE" : "DOC");
    f.date = static_cast<std::uint16_t>((n % 14) << 9 | (n % 12 + 1) << 5 | (n % 28 + 1));
    f.time = static_cast<std::uint16_t>(n % 24 << 11 | n % 60 << 5);
    f.size = static_cast<std::uint32_t>(n) * 37u % 900000u;
    f.volume = catalog.subdir_owner[dir];
    f.subdir = dir;
    if (n % 8 == 0) archive = n;
    if (n % 8 >= 1 && n % 8 <= 3) {
      f.volume = static_cast<std::uint16_t>(f.volume | vlr::kArchiveMemberBit);
      f.subdir = archive;
    }
    const char* remark = kRemarks[n % 5];
    const char* group = kGroups[n % 4];
    f.comment = remark != nullptr ? catalog.strings.copy(remark) : nullptr;
    f.category = group != nullptr ? catalog.strings.copy(group) : nullptr;
  }
  catalog.nv = kDisks;
  catalog.ns = kDirs;
  catalog.nf = kFiles;
  std::snprintf(catalog.name, sizeof catalog.name, "C:\\BENCH.DIR");
}

void set_up() {
  vlr::register_report_state();
  vlr::reset_program_state();
  std::filesystem::create_directories(work_dir());
  vlr::platform::machine().dos.map_drive(2, work_dir().string());
  std::string def = "----\nprinter\nbench\nid\nbench\n";
  for (int k = 0; k < 20; ++k) def += "item\n0\n";
  std::ofstream(work_dir() / "VLRPRINT.DEF", std::ios::binary) << def;
  vlr::settings.word(vlr::kWordPaperWidth) = 132;  // three columns of 42
  fill_catalog();
}

// The listing, with every answer typed ahead: definition file, 3 columns,
// disk file (replacing the last one), headers, all files, the keys, no
// blank lines.
void run_report() {
  vlr::platform::ScriptedKeys& keys = *vlr::platform::machine().scripted_keys;
  keys.clear();
  const bool exists = std::filesystem::exists(work_dir() / "OUT.TXT");
  keys.push_text(std::string(vlr::printer_def.loaded ? "" : "\r") + "3\rDOUT.TXT\r" + (exists ? "Y" : "") + "\r\r" +
                 kKeys + "\r\r");
  vlr::file_report(vlr::kReportListing);
}

long comparisons = 0;

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

template <class F>
double seconds(F&& f) {
  const auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The report's time, and against it the median time of one write call of a
// file of the same size (`ratio`, the aim is 5 or less).
void BM_ThreeColumnListing(benchmark::State& state) {
  set_up();
  run_report();
  const auto bytes = static_cast<std::size_t>(std::filesystem::file_size(work_dir() / "OUT.TXT"));
  std::vector<double> report_times;
  for (auto _ : state) report_times.push_back(seconds(run_report));
  const std::string data(bytes, 'x');
  const std::string path = (work_dir() / "PLAIN.TXT").string();
  std::vector<double> write_times;
  for (int k = 0; k < 50; ++k)
    write_times.push_back(seconds([&] {
      std::FILE* f = std::fopen(path.c_str(), "wb");
      if (f == nullptr) return;
      std::fwrite(data.data(), 1, data.size(), f);
      std::fclose(f);
    }));
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["write_ms"] = median(write_times) * 1000;
  state.counters["ratio"] = median(report_times) / median(write_times);
  // The same sort once more, counted.
  for (std::uint16_t n = 0; n < kFiles; ++n) vlr::catalog.selection[n] = n;
  comparisons = 0;
  const vlr::query::SortKeyList keys = vlr::query::parse_sort_keys(kKeys).keys;
  vlr::qsort(vlr::catalog.selection.get(), kFiles, [&](const std::uint16_t* a, const std::uint16_t* b) {
    ++comparisons;
    return vlr::query::compare_files(keys, *a, *b);
  });
  state.counters["comparisons"] = static_cast<double>(comparisons);
  std::filesystem::remove_all(work_dir());
}
BENCHMARK(BM_ThreeColumnListing)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
