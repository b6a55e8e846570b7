// Indexing a generated tree of 30000 files in 2000 directories with the
// real vlrindex binary, against `find DIR -printf '%s %T@\n'` over the same
// tree. Each iteration runs both (warm caches, output discarded); the
// counters are the medians of both and their ratio (the aim: within 2).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kDirs = 2000;
constexpr int kFiles = 30000;

const std::filesystem::path& bench_dir() {
  static const std::filesystem::path dir = std::filesystem::temp_directory_path() / "vlr_bench_index";
  return dir;
}

// 2000 directories, some nested, 15 files each with names long and short.
void make_tree() {
  const std::filesystem::path tree = bench_dir() / "tree";
  if (std::filesystem::exists(tree / "done")) return;
  std::filesystem::remove_all(bench_dir());
  for (int d = 0; d < kDirs; ++d) {
    const std::filesystem::path sub =
        tree / ("group " + std::to_string(d / 50)) / ("Directory number " + std::to_string(d));
    std::filesystem::create_directories(sub);
    for (int f = 0; f < kFiles / kDirs; ++f) {
      const std::string name =
          f % 3 == 0 ? "FILE" + std::to_string(f) + ".TXT" : "A long file name " + std::to_string(f) + ".document";
      std::ofstream(sub / name) << std::string(static_cast<std::size_t>(f * 17), 'x');
    }
  }
  std::ofstream(tree / "done");
}

double seconds(const std::string& command) {
  const auto start = std::chrono::steady_clock::now();
  if (std::system(command.c_str()) != 0) return -1;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

void BM_IndexAgainstFind(benchmark::State& state) {
  make_tree();
  const std::string tree = (bench_dir() / "tree").string();
  const std::string index = "cd " + bench_dir().string() +
                            " && rm -f VOLARIUM.DIR && VLRNOPAUSE=1 " VLR_BIN_DIR
                            "/vlrindex --batch tree </dev/null >/dev/null 2>&1";
  const std::string find = "find " + tree + " -printf '%s %T@\\n' >/dev/null";
  seconds(find);  // warm the caches
  seconds(index);
  std::vector<double> index_times, find_times;
  for (auto _ : state) {
    const double f = seconds(find);
    const double i = seconds(index);
    if (f < 0 || i < 0) {
      state.SkipWithError("a command failed");
      return;
    }
    find_times.push_back(f);
    index_times.push_back(i);
    state.SetIterationTime(i);
  }
  state.counters["index_ms"] = median(index_times) * 1000;
  state.counters["find_ms"] = median(find_times) * 1000;
  state.counters["ratio"] = median(index_times) / median(find_times);
}
BENCHMARK(BM_IndexAgainstFind)->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);

// 20000 files with long names in one folder, all of one BASE ("Holiday
// photo 00001.jpeg" ... : HOLIDA~1.JPE up to HOL~9999 and beyond), the
// case that costs the most short-name numbers. The aim: under 2 s a run.
constexpr int kFolderFiles = 20000;

const std::filesystem::path& long_folder_dir() {
  static const std::filesystem::path dir = std::filesystem::temp_directory_path() / "vlr_bench_long_folder";
  return dir;
}

void make_long_folder() {
  const std::filesystem::path folder = long_folder_dir() / "one folder";
  if (std::filesystem::exists(long_folder_dir() / "done")) return;
  std::filesystem::remove_all(long_folder_dir());
  std::filesystem::create_directories(folder);
  for (int f = 0; f < kFolderFiles; ++f) {
    char name[64];
    std::snprintf(name, sizeof name, "Holiday photo %05d.jpeg", f);
    std::ofstream(folder / name);
  }
  std::ofstream(long_folder_dir() / "done");
}

void BM_IndexOneLongFolder(benchmark::State& state) {
  make_long_folder();
  const std::string index =
      "cd " + long_folder_dir().string() +
      " && rm -f FOLDER.DIR && VLRNOPAUSE=1 " VLR_BIN_DIR
      "/vlrindex --batch --keep-limits --catalog FOLDER.DIR 'one folder' </dev/null >/dev/null 2>&1";
  seconds(index);  // warm the caches
  std::vector<double> times;
  for (auto _ : state) {
    const double t = seconds(index);
    if (t < 0) {
      state.SkipWithError("vlrindex failed");
      return;
    }
    times.push_back(t);
    state.SetIterationTime(t);
  }
  state.counters["index_ms"] = median(times) * 1000;
}
BENCHMARK(BM_IndexOneLongFolder)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
