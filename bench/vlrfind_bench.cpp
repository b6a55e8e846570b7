// VLRFIND over ten catalogs of 32767 files each (300 disks, comments and
// categories on every file, one file in 50 also in the next catalog with
// the same size, date and time).
//
// BM_SearchProcess runs the real binaries, output to /dev/null: vlrfind
// with a pattern and two criteria against `cat` of the ten files (the aim:
// within 2x). BM_SearchInProcess runs the same search inside this process
// against LISTMAKR's own load (getvlr) of the ten catalogs, one after the
// other (the aim: within 1.2x). BM_Duplicates runs --duplicates over all
// ten in this process against a plain read of the ten files (the aim:
// within 3x). The counters are the medians and their ratios, of the time
// on the clock and (the *_cpu_* ones) of the processor time used, which a
// busy machine disturbs less.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/settings.h"
#include "bench_catalog.h"
#include "catalog/catalog.h"
#include "catalog/records.h"
#include "config/config_step.h"
#include "config/configfile.h"
#include "own_directory.h"
#include "platform/machine.h"
#include "timing.h"
#include "vlrfind/options.h"
#include "vlrfind/search.h"

namespace {

using vlr::bench::median;
using vlr::bench::seconds_of;

constexpr int kCatalogs = 10;
constexpr std::uint16_t kFiles = 32767;
constexpr std::uint16_t kSubdirs = 2000;
constexpr std::uint16_t kDisks = 300;
const std::vector<const char*> kSearch = {"F020*", "--size", "+1k", "--newer", "1995-01-01"};

std::string catalog_name(int k) { return "CAT" + std::to_string(k) + ".DIR"; }

void write_catalog(int k) {
  const std::string name = "C:\\" + catalog_name(k);
  write_bench_catalog(
      name.c_str(), {kDisks, kSubdirs, kFiles},
      [k](int v) {
        char disk[16];
        std::snprintf(disk, sizeof disk, "C%dDISK%-4d", k, v);
        return std::string(disk);
      },
      [k](int f, vlr::FileRecord& rec) {
        const bool shared = f % 50 == 0;  // the same file in every catalog
        std::snprintf(rec.name, sizeof rec.name, "F%07d", shared ? f : f + k * kFiles);
        rec.size = static_cast<std::uint32_t>(f * 37 % 100000);
        rec.date = static_cast<std::uint16_t>(((10 + f % 30) << 9) | (1 + f % 12) << 5 | (1 + f % 28));
        rec.time = static_cast<std::uint16_t>(f % 0xBF7F);
      });
}

const std::string& data_dir() {
  static const OwnDirectory own;
  static const std::string dir = [] {
    const std::string d = own.path.string();
    boot_in(d);
    for (int k = 0; k < kCatalogs; ++k) write_catalog(k);
    write_limits_config("C:\\BIG.CNF", kFiles, kSubdirs, kDisks);
    return d;
  }();
  return dir;
}

std::vector<std::string> catalog_paths() {
  std::vector<std::string> paths;
  for (int k = 0; k < kCatalogs; ++k) paths.push_back(data_dir() + "/" + catalog_name(k));
  return paths;
}

// The search in this process, its output counted and dropped.
std::size_t search(std::vector<const char*> args) {
  const std::vector<std::string> paths = catalog_paths();
  for (const std::string& p : paths) args.insert(args.end(), {"-d", p.c_str()});
  args.insert(args.begin(), "vlrfind");
  vlr::find::Options options;
  std::string error;
  if (!vlr::find::parse_options(static_cast<int>(args.size()), args.data(), options, error)) return 0;
  std::size_t bytes = 0;
  vlr::find::Sinks sinks;
  sinks.out = [&](std::string_view t) { bytes += t.size(); };
  sinks.err = [](std::string_view) {};
  vlr::find::run_find(options, sinks);
  return bytes;
}

double children_cpu_seconds() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

struct Times {
  double wall = 0;
  double cpu = 0;
};

// A command's times; it must end with status 0 or 1 (vlrfind: nothing
// found).
Times run(const std::string& command) {
  const double cpu_before = children_cpu_seconds();
  const double wall = seconds_of([&] {
    const int status = std::system((command + " >/dev/null").c_str());
    if (!WIFEXITED(status) || WEXITSTATUS(status) > 1) std::abort();
  });
  return {wall, children_cpu_seconds() - cpu_before};
}

// The processor time of fn() in this process.
double cpu_seconds_of(auto&& fn) {
  const std::clock_t before = std::clock();
  fn();
  return static_cast<double>(std::clock() - before) / CLOCKS_PER_SEC;
}

std::string all_files() {
  std::string out;
  for (const std::string& p : catalog_paths()) out += " " + p;
  return out;
}

// Each catalog read whole into one buffer.
void plain_read() {
  static std::vector<char> buffer(8 << 20);
  for (const std::string& p : catalog_paths()) {
    std::FILE* f = std::fopen(p.c_str(), "rb");
    benchmark::DoNotOptimize(std::fread(buffer.data(), 1, buffer.size(), f));
    std::fclose(f);
  }
}

void BM_SearchProcess(benchmark::State& state) {
  const std::string files = all_files();
  std::string find = std::string(VLR_BIN_DIR) + "/vlrfind";
  for (const char* a : kSearch) find += std::string(" '") + a + "'";
  for (const std::string& p : catalog_paths()) find += " -d " + p;
  std::vector<double> cat, found, cat_cpu, found_cpu;
  for (auto _ : state) {
    const Times c = run("cat" + files), f = run(find);
    cat.push_back(c.wall);
    cat_cpu.push_back(c.cpu);
    found.push_back(f.wall);
    found_cpu.push_back(f.cpu);
    state.SetIterationTime(f.wall);
  }
  state.counters["vlrfind_ms"] = median(found) * 1e3;
  state.counters["cat_ms"] = median(cat) * 1e3;
  state.counters["to_cat_ratio"] = median(found) / median(cat);
  state.counters["to_cat_cpu_ratio"] = median(found_cpu) / median(cat_cpu);
}
BENCHMARK(BM_SearchProcess)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

void BM_SearchInProcess(benchmark::State& state) {
  boot_in(data_dir());
  std::strcpy(vlr::config_file.name, "C:\\BIG.CNF");
  std::uint16_t mode = vlr::kConfigNoLoad;
  vlr::config_step(mode);
  std::vector<double> loads, found, loads_cpu, found_cpu;
  const auto load_all = [] {
    for (int k = 0; k < kCatalogs; ++k) {
      std::strcpy(vlr::catalog.name, ("C:\\" + catalog_name(k)).c_str());
      vlr::catalog.name_given = true;
      std::uint16_t how = 0;
      vlr::getvlr(how);
      if (vlr::catalog.nf != kFiles) std::abort();
    }
  };
  const auto find_all = [] { benchmark::DoNotOptimize(search(kSearch)); };
  for (auto _ : state) {
    loads.push_back(seconds_of(load_all));
    found.push_back(seconds_of(find_all));
    loads_cpu.push_back(cpu_seconds_of(load_all));
    found_cpu.push_back(cpu_seconds_of(find_all));
    state.SetIterationTime(found.back());
  }
  state.counters["vlrfind_ms"] = median(found) * 1e3;
  state.counters["listmakr_load_ms"] = median(loads) * 1e3;
  state.counters["to_load_ratio"] = median(found) / median(loads);
  state.counters["to_load_cpu_ratio"] = median(found_cpu) / median(loads_cpu);
}
BENCHMARK(BM_SearchInProcess)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

void BM_Duplicates(benchmark::State& state) {
  boot_in(data_dir());
  std::vector<double> reads, found, reads_cpu, found_cpu;
  std::size_t bytes = 0;
  const auto duplicates = [&] { bytes = search({"--duplicates"}); };
  for (auto _ : state) {
    reads.push_back(seconds_of(plain_read));
    found.push_back(seconds_of(duplicates));
    reads_cpu.push_back(cpu_seconds_of(plain_read));
    found_cpu.push_back(cpu_seconds_of(duplicates));
    state.SetIterationTime(found.back());
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["duplicates_ms"] = median(found) * 1e3;
  state.counters["read_ms"] = median(reads) * 1e3;
  state.counters["to_read_ratio"] = median(found) / median(reads);
  state.counters["to_read_cpu_ratio"] = median(found_cpu) / median(reads_cpu);
  state.counters["output_bytes"] = static_cast<double>(bytes);
  state.counters["peak_rss_kb"] = static_cast<double>(usage.ru_maxrss);
}
BENCHMARK(BM_Duplicates)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
