// A whole multi-column listing of 32767 files: select all, sort by twelve
// key places (the eleven keys and a trailing 0) and write three columns to
// a disk file, through LISTMAKR's own report procedure on the virtual PC
// with its answers typed ahead. The reference is one write call of a file
// of the listing's size; the counters give the ratio and the comparisons
// that qsort makes for the same sort.
//
// BM_ScreenListing writes the same listing to the screen (the page of the
// virtual PC, by the DOS method and by the CGA method).
//
// BM_ListingProcess runs the real LISTMAKR binary in a pseudo-terminal on
// the same catalog, saved to disk, and answers its questions as a user
// would; the time is from the last answer to the listing's file taking its
// name, with the keyboard polled as on a terminal and the screen drawn.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "base/settings.h"
#include "catalog/catalog.h"
#include "catalog/saver.h"
#include "catalog/sort.h"
#include "config/configfile.h"
#include "config/program_state.h"
#include "console/screen.h"
#include "listmakr/file_report.h"
#include "listmakr/report_state.h"
#include "platform/machine.h"
#include "pty_program.h"
#include "query/compare.h"
#include "timing.h"

namespace {

using vlr::bench::median;
using vlr::bench::seconds_of;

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
  vlr::allocate_arrays(kFiles, kDirs, kDisks);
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
  vlr::listmakr::register_report_state();
  vlr::reset_program_state();
  std::filesystem::create_directories(work_dir());
  vlr::platform::machine().dos.map_drive(2, work_dir().string());
  std::string def = "----\nprinter\nbench\nid\nbench\n";
  for (int k = 0; k < 20; ++k) def += "item\n0\n";
  std::ofstream(work_dir() / "VLRPRINT.DEF", std::ios::binary) << def;
  vlr::settings.word(vlr::kWordPaperWidth) = 132;  // three columns of 42
  fill_catalog();
}

double one_write(const std::string& data, const std::string& path) {
  return seconds_of([&] {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return;
    std::fwrite(data.data(), 1, data.size(), f);
    std::fclose(f);
  });
}

// The listing, with every answer typed ahead: definition file, 3 columns,
// disk file (replacing the last one), headers, all files, the keys, no
// blank lines.
void run_report() {
  vlr::platform::ScriptedKeys& keys = *vlr::platform::machine().scripted_keys;
  keys.clear();
  const bool exists = std::filesystem::exists(work_dir() / "OUT.TXT");
  keys.push_text(std::string(vlr::listmakr::printer_def.loaded ? "" : "\r") + "3\rDOUT.TXT\r" + (exists ? "Y" : "") +
                 "\r\r" + kKeys + "\r\r");
  vlr::listmakr::file_report(vlr::listmakr::kReportListing);
}

long comparisons = 0;

// The median time of one write call of `bytes` bytes to a new file.
double one_write_seconds(std::size_t bytes, int times) {
  const std::string data(bytes, 'x');
  const std::string path = (work_dir() / "PLAIN.TXT").string();
  std::vector<double> write_times;
  for (int k = 0; k < times; ++k) write_times.push_back(one_write(data, path));
  return median(write_times);
}

// The report's time, and against it the median time of one write call of a
// file of the same size (`ratio`, the aim is 3 or less).
void BM_ThreeColumnListing(benchmark::State& state) {
  set_up();
  run_report();
  const auto bytes = static_cast<std::size_t>(std::filesystem::file_size(work_dir() / "OUT.TXT"));
  std::vector<double> report_times;
  for (auto _ : state) report_times.push_back(seconds_of(run_report));
  const double write_time = one_write_seconds(bytes, 50);
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["write_ms"] = write_time * 1000;
  state.counters["ratio"] = median(report_times) / write_time;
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

// The same listing on the screen: 3 columns, the screen, all files, the
// keys, a key at the end.
void BM_ScreenListing(benchmark::State& state) {
  set_up();
  vlr::settings.word(vlr::kWordScreenMethod) = static_cast<std::uint16_t>(state.range(0));
  vlr::platform::ScriptedKeys& keys = *vlr::platform::machine().scripted_keys;
  for (auto _ : state) {
    keys.clear();
    keys.push_text(std::string(vlr::listmakr::printer_def.loaded ? "" : "\r") + "3\rS\r" + kKeys + "\r ");
    vlr::listmakr::file_report(vlr::listmakr::kReportListing);
    if (keys.pending() != 0 || keys.exhausted() != 0) state.SkipWithError("the listing asked other questions");
  }
  std::filesystem::remove_all(work_dir());
}
BENCHMARK(BM_ScreenListing)
    ->ArgName("method")
    ->Arg(vlr::kMethodDos)
    ->Arg(vlr::kMethodCga)
    ->Unit(benchmark::kMillisecond);

// The catalog of fill_catalog() and a configuration with limits that fit
// it and paper for three columns, saved in the work directory.
void save_catalog_and_configuration() {
  set_up();
  vlr::settings.word(vlr::kWordMaxFiles) = kFiles;
  vlr::settings.word(vlr::kWordMaxSubdirs) = kDirs;
  vlr::settings.word(vlr::kWordMaxDisks) = kDisks;
  auto& dos = vlr::platform::machine().dos;
  auto config = dos.open("C:\\BENCH.CNF", vlr::platform::OpenMode::write_binary);
  vlr::write_config(*config);
  config->close();
  auto out = dos.open("C:\\BENCH.DIR", vlr::platform::OpenMode::write_binary);
  vlr::write_catalog(*out);
  out->close();
}

// One run of the real program up to the last answer; the seconds from it
// to the listing's file, or a negative number when the program did not go
// as expected.
double listing_in_the_program() {
  const std::filesystem::path listing = work_dir() / "OUT.TXT";
  std::filesystem::remove(listing);
  PtyProgram program(std::string(VLR_BIN_DIR) + "/listmakr", {"BENCH.CNF", "BENCH.DIR"}, work_dir().string(),
                     {"VLRNOPAUSE=1", "VLRESCDELAY=5", "VLRDRIVES=", "VLRPRINT="});
  // A word of each question, as it shows in the terminal's input (a frame
  // may move the cursor over cells that stay as they were, even between
  // two words).
  const std::pair<const char*, std::string> dialogue[] = {
      {"Main", "M"},         {"configuration", "\r"}, {"columns", "3\r"}, {"(P/S/D)?", "D"},
      {"disk", "OUT.TXT\r"}, {"headers", "\r"},       {"desired", "\r"},  {"commas", std::string(kKeys) + "\r"},
  };
  for (const auto& [question, answer] : dialogue) {
    if (!program.wait_for(question)) return -1;
    program.type(answer);
  }
  if (!program.wait_for("blank")) return -1;
  const auto start = PtyProgram::Clock::now();
  program.type("\r");
  struct stat st {};
  while (stat(listing.c_str(), &st) != 0) {
    if (!program.read_some(0)) return -1;
    if (PtyProgram::Clock::now() - start > std::chrono::seconds(20)) return -1;
  }
  return std::chrono::duration<double>(PtyProgram::Clock::now() - start).count();
}

void BM_ListingProcess(benchmark::State& state) {
  save_catalog_and_configuration();
  std::vector<double> report_times, write_times;
  std::size_t bytes = 0;
  for (auto _ : state) {
    const double t = listing_in_the_program();
    if (t < 0) {
      state.SkipWithError("the program did not run the listing");
      break;
    }
    report_times.push_back(t);
    state.SetIterationTime(t);
    if (bytes == 0) bytes = static_cast<std::size_t>(std::filesystem::file_size(work_dir() / "OUT.TXT"));
    write_times.push_back(one_write_seconds(bytes, 3));
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["write_ms"] = median(write_times) * 1000;
  state.counters["ratio"] = median(write_times) > 0 ? median(report_times) / median(write_times) : 0;
  std::filesystem::remove_all(work_dir());
}
BENCHMARK(BM_ListingProcess)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

}  // namespace
