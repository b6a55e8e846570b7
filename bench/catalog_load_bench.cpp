// Loading the largest catalog the limits allow (32767 files, each with a
// comment and a category) against reading the same file with one read
// call. Each iteration times one plain read and one load of the same file,
// both warmed up first; the reported time is the load's, the counters the
// medians of both, their ratio and the peak resident memory.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base/settings.h"
#include "catalog/catalog.h"
#include "catalog/records.h"
#include "config/config_step.h"
#include "platform/machine.h"

namespace {

constexpr std::uint16_t kFiles = 32767;
constexpr std::uint16_t kSubdirs = 16383;
constexpr std::uint16_t kDisks = 300;

std::string setup() {
  vlr::platform::boot_virtual();
  static std::string dir = (std::filesystem::temp_directory_path() / "vlr_bench_catalog").string();
  std::filesystem::create_directories(dir);
  vlr::platform::machine().dos.map_drive(2, dir);
  vlr::settings.word(vlr::kWordMaxFiles) = kFiles;
  vlr::settings.word(vlr::kWordMaxSubdirs) = kSubdirs;
  vlr::settings.word(vlr::kWordMaxDisks) = kDisks;
  vlr::catalog = vlr::CatalogState{};
  vlr::catalog.files = std::make_unique<vlr::FileRecord[]>(kFiles);
  vlr::catalog.selection = std::make_unique<std::uint16_t[]>(kFiles);
  vlr::catalog.subdir_names = std::make_unique<const char*[]>(kSubdirs);
  vlr::catalog.subdir_owner = std::make_unique<std::uint16_t[]>(kSubdirs);
  vlr::catalog.volumes = std::make_unique<vlr::VolumeRecord[]>(kDisks);
  vlr::catalog.file_capacity = kFiles;
  vlr::catalog.subdir_capacity = kSubdirs;
  vlr::catalog.disk_capacity = kDisks;

  auto out = vlr::platform::machine().dos.open("C:\\BIG.DIR", vlr::platform::OpenMode::write_binary);
  vlr::write_header(*out, kDisks, kSubdirs, kFiles);
  for (int v = 0; v < kDisks; ++v) {
    vlr::VolumeRecord vol;
    std::snprintf(vol.name, sizeof vol.name, "DISK%-7d", v);
    vlr::write_volume(*out, vol);
  }
  vlr::write_subdir(*out, 0, "Root");
  for (int s = 1; s < kSubdirs; ++s)
    vlr::write_subdir(*out, static_cast<std::uint16_t>(s % kDisks), ("\\DIR" + std::to_string(s)).c_str());
  for (int f = 0; f < kFiles; ++f) {
    vlr::FileRecord rec;
    std::snprintf(rec.name, sizeof rec.name, "F%07d", f);
    std::memcpy(rec.ext, "TXT", 4);
    const int s = 1 + f % (kSubdirs - 1);
    rec.subdir = static_cast<std::uint16_t>(s);
    rec.volume = static_cast<std::uint16_t>(s % kDisks);
    rec.comment = "a comment of a typical length, some forty characters";
    rec.category = "category text";
    vlr::write_file_record(*out, rec);
  }
  out->close();
  return dir + "/BIG.DIR";
}

double seconds_of(auto&& fn) {
  auto t0 = std::chrono::steady_clock::now();
  fn();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

double median(std::vector<double> times) {
  if (times.empty()) return 0;
  auto mid = times.begin() + static_cast<std::ptrdiff_t>(times.size() / 2);
  std::nth_element(times.begin(), mid, times.end());
  return *mid;
}

void BM_LoadLargestCatalog(benchmark::State& state) {
  const std::string host_path = setup();
  const auto size = std::filesystem::file_size(host_path);
  std::vector<char> raw(size);
  const auto plain_read = [&] {
    auto in = vlr::platform::machine().dos.open("C:\\BIG.DIR", vlr::platform::OpenMode::read_binary);
    benchmark::DoNotOptimize(in->read(raw.data(), raw.size()));
    benchmark::ClobberMemory();
  };
  const auto load = [] {
    std::strcpy(vlr::catalog.name, "C:\\BIG.DIR");
    vlr::catalog.name_given = true;
    std::uint16_t how = 0;
    vlr::getvlr(how);
  };
  plain_read();
  load();
  std::vector<double> read_times, load_times;
  for (auto _ : state) {
    read_times.push_back(seconds_of(plain_read));
    load_times.push_back(seconds_of(load));
    state.SetIterationTime(load_times.back());
    if (vlr::catalog.nf != kFiles) state.SkipWithError("catalog did not load");
  }
  const double read_time = median(read_times), load_time = median(load_times);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["load_ms"] = load_time * 1e3;
  state.counters["read_ms"] = read_time * 1e3;
  state.counters["load_to_read_ratio"] = read_time > 0 ? load_time / read_time : 0;
  state.counters["peak_rss_kb"] = static_cast<double>(usage.ru_maxrss);
  state.counters["file_bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_LoadLargestCatalog)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
