// VLRSTUBS, VLRSPLIT and VLRMERGE on a catalog of 65534 file records (300
// disks, 3000 subdirectories, a comment and a category on every file, the
// ".ID" entries already in place so that VLRSTUBS copies it whole), each
// against copying the same file with one read and one write through the
// same safe writer (a temporary file beside the target, synced and renamed).
// Each iteration times one copy and one run of the utility; the counters
// are the medians of both and their ratio, and the medians of the
// processor time of both. VLRMERGE merges the two halves
// that VLRSPLIT wrote.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "catalog/copy.h"
#include "catalog/records.h"
#include "own_directory.h"
#include "platform/dosfs.h"
#include "platform/machine.h"
#include "timing.h"
#include "vlrmerge/merge.h"
#include "vlrsplit/split.h"
#include "vlrstubs/id_entries.h"

namespace {

using vlr::bench::cpu_seconds_of;
using vlr::bench::median;
using vlr::bench::seconds_of;

constexpr std::uint16_t kFiles = 65534;
constexpr std::uint16_t kSubdirs = 3000;
constexpr std::uint16_t kDisks = 300;
constexpr const char* kCatalog = "C:\\BIG.DIR";

// Every disk's records start with its entry, every subdirectory's run
// with the subdirectory's entry.
void write_catalog() {
  vlr::CatalogOutput out;
  out.create(kCatalog);
  vlr::platform::Stream& s = out.stream();
  vlr::write_header(s, kDisks, kSubdirs, kFiles);
  for (int v = 0; v < kDisks; ++v) {
    vlr::VolumeRecord vol;
    std::snprintf(vol.name, sizeof vol.name, "DISK%-7d", v);
    vlr::write_volume(s, vol);
  }
  vlr::write_subdir(s, 0, "Root");
  for (int k = 1; k < kSubdirs; ++k)
    vlr::write_subdir(s, static_cast<std::uint16_t>((k - 1) / 10), ("\\DIR" + std::to_string(k)).c_str());
  // 10 subdirectories per disk (the last disk's run short); files spread
  // over them in runs.
  int written = 0;
  for (int k = 1; k < kSubdirs && written < kFiles; ++k) {
    const auto volume = static_cast<std::uint16_t>((k - 1) / 10);
    const int run = kFiles / (kSubdirs - 1) + 1;
    for (int i = 0; i < run && written < kFiles; ++i, ++written) {
      vlr::FileRecord rec;
      rec.volume = volume;
      rec.subdir = static_cast<std::uint16_t>(k);
      if (i == 0 && (k - 1) % 10 == 0) {
        rec.subdir = 0;  // the disk's entry
        std::memcpy(rec.ext, "ID", 3);
      } else if (i <= 1) {
        std::memcpy(rec.ext, "ID", 3);  // the subdirectory's entry
      } else {
        std::snprintf(rec.name, sizeof rec.name, "F%07d", written);
        std::memcpy(rec.ext, "TXT", 4);
      }
      rec.comment = "a comment of a typical length, some forty characters";
      rec.category = "category text";
      vlr::write_file_record(s, rec);
    }
  }
  out.patch_file_count(static_cast<std::uint16_t>(written));
  out.complete();
  out.commit();
}

// The whole catalog read with one read and written with one write.
void plain_copy() {
  auto& dos = vlr::platform::machine().dos;
  auto in = dos.open(kCatalog, vlr::platform::OpenMode::read_binary);
  static std::vector<char> bytes(std::filesystem::file_size(*dos.host_path(kCatalog)));
  in->read(bytes.data(), bytes.size());
  auto out = dos.open_replacing("C:\\COPY.DIR", vlr::platform::OpenMode::write_binary);
  out->write(bytes.data(), bytes.size());
  out->close();
}

bool stubs() {
  vlr::CatalogInput in;
  vlr::CatalogOutput out;
  std::uint16_t entries = 0;
  return in.open(kCatalog) == vlr::InputStatus::ok && out.create("C:\\STUBS.DIR") &&
         vlr::stubs::write_id_added(in, out, entries) == vlr::CopyResult::ok && entries == 0 && out.commit();
}

bool split() {
  vlr::CatalogInput in;
  if (in.open(kCatalog) != vlr::InputStatus::ok) return false;
  std::vector<vlr::VolumeRecord> volumes(in.header().nv);
  for (auto& v : volumes)
    if (!in.next_volume(v)) return false;
  vlr::split::Marks marks(volumes.size());
  for (std::size_t v = 0; v < marks.size(); ++v) marks[v] = v % 2;
  vlr::CatalogOutput first, second;
  if (!first.create("C:\\ONE.DIR") || !second.create("C:\\TWO.DIR") ||
      vlr::split::write_split(in, volumes, marks, first, second) != vlr::CopyResult::ok)
    return false;
  vlr::platform::SavedTogether together;  // as VLRSPLIT commits them
  return first.commit() && second.commit();
}

bool merge() {
  vlr::CatalogInput in[2];
  if (in[0].open("C:\\ONE.DIR") != vlr::InputStatus::ok || in[1].open("C:\\TWO.DIR") != vlr::InputStatus::ok)
    return false;
  vlr::merge::VolumeNames names;
  vlr::CatalogOutput out;
  return names.allocate(kDisks) && out.create("C:\\MERGED.DIR") &&
         vlr::merge::write_head(in[0], in[1], out, names) == vlr::CopyResult::ok &&
         vlr::merge::write_rest(in[0], in[1], out, nullptr, nullptr) == vlr::CopyResult::ok && out.commit();
}

void run(benchmark::State& state, bool (*utility)()) {
  OwnDirectory scratch;
  vlr::platform::boot_virtual();
  vlr::platform::machine().dos.map_drive(2, scratch.path.string());
  write_catalog();
  if (!split()) state.SkipWithError("split failed");  // the inputs of the merge
  plain_copy();
  std::vector<double> copy_times, utility_times, copy_cpu, utility_cpu;
  for (auto _ : state) {
    copy_cpu.push_back(cpu_seconds_of([&] { copy_times.push_back(seconds_of(plain_copy)); }));
    bool ok = true;
    utility_cpu.push_back(cpu_seconds_of([&] { utility_times.push_back(seconds_of([&] { ok = utility(); })); }));
    state.SetIterationTime(utility_times.back());
    if (!ok) state.SkipWithError("the utility failed");
  }
  const double copy_time = median(copy_times), utility_time = median(utility_times);
  state.counters["utility_ms"] = utility_time * 1e3;
  state.counters["copy_ms"] = copy_time * 1e3;
  state.counters["utility_to_copy_ratio"] = copy_time > 0 ? utility_time / copy_time : 0;
  // The same for the processor time alone: the disk's waits (the sync of
  // each file written) vary far more than the work.
  state.counters["utility_cpu_ms"] = median(utility_cpu) * 1e3;
  state.counters["copy_cpu_ms"] = median(copy_cpu) * 1e3;
  state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(scratch.path.string() + "/BIG.DIR"));
}

void BM_Vlrstubs(benchmark::State& state) { run(state, stubs); }
void BM_Vlrsplit(benchmark::State& state) { run(state, split); }
void BM_Vlrmerge(benchmark::State& state) { run(state, merge); }
BENCHMARK(BM_Vlrstubs)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(BM_Vlrsplit)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(BM_Vlrmerge)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

}  // namespace
