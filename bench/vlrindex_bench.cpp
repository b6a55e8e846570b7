// The real vlrindex binary against the tool a Linux user would list the
// same source with, each iteration running both (warm caches, output
// discarded); the counters are the medians of both and their ratio:
//  - a generated tree of 30000 files in 2000 directories against
//    `find DIR -printf '%s %T@\n'` (the aim: within 1.3);
//  - a FAT16 image of 20000 files against `mdir -/ -a` (within 2);
//  - an ISO 9660 image of 30000 files with Rock Ridge and Joliet names
//    against `isoinfo -R -l` (within 2).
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

std::string index_command(const std::string& source) {
  return "cd " + bench_dir().string() + " && rm -f VOLARIUM.DIR && VLRNOPAUSE=1 " VLR_BIN_DIR
         "/vlrindex --batch " + source + " </dev/null >/dev/null 2>&1";
}

// Runs the indexer on `source` and `reference` in turn, timing the indexer.
void index_against(benchmark::State& state, const std::string& source, const std::string& reference) {
  const std::string index = index_command(source);
  const std::string other = reference + " >/dev/null 2>&1";
  seconds(other);  // warm the caches
  seconds(index);
  std::vector<double> index_times, other_times;
  for (auto _ : state) {
    const double o = seconds(other);
    const double i = seconds(index);
    if (o < 0 || i < 0) {
      state.SkipWithError("a command failed");
      return;
    }
    other_times.push_back(o);
    index_times.push_back(i);
    state.SetIterationTime(i);
  }
  state.counters["index_ms"] = median(index_times) * 1000;
  state.counters["reference_ms"] = median(other_times) * 1000;
  state.counters["ratio"] = median(index_times) / median(other_times);
}

void BM_IndexAgainstFind(benchmark::State& state) {
  make_tree();
  const std::string tree = (bench_dir() / "tree").string();
  index_against(state, "tree", "find " + tree + " -printf '%s %T@\\n'");
}
BENCHMARK(BM_IndexAgainstFind)->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);


constexpr int kImageDirs = 40;
constexpr int kFatFiles = 20000;
constexpr int kIsoFiles = 30000;

// `files` small files with long names in 40 directories below `root`.
void make_files(const std::filesystem::path& root, int files) {
  for (int d = 0; d < kImageDirs; ++d) {
    const std::filesystem::path sub = root / ("Folder number " + std::to_string(d));
    std::filesystem::create_directories(sub);
    for (int f = 0; f < files / kImageDirs; ++f)
      std::ofstream(sub / ("Some long file name " + std::to_string(f) + ".text")) << f;
  }
}

// Made once and kept between runs, as the tree is.
std::string made_once(const std::string& name, int files, const std::string& make) {
  const std::filesystem::path image = bench_dir() / name;
  if (std::filesystem::exists(image)) return image.string();
  const std::filesystem::path from = bench_dir() / (name + ".files");
  std::filesystem::remove_all(from);
  make_files(from, files);
  const std::string command = "cd " + bench_dir().string() + " && " + make + " >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) std::filesystem::remove(image);
  std::filesystem::remove_all(from);
  return image.string();
}

void BM_FatImageAgainstMdir(benchmark::State& state) {
  const std::string image = made_once("fat16.img", kFatFiles,
                                      "mkfs.fat -F 16 -C fat16.img 131072 && mcopy -s -i fat16.img "
                                      "fat16.img.files/* ::/");
  index_against(state, "fat16.img", "mdir -/ -a -i " + image + " ::/");
}

void BM_IsoImageAgainstIsoinfo(benchmark::State& state) {
  const std::string image =
      made_once("cd.iso", kIsoFiles, "xorriso -as mkisofs -quiet -J -R -o cd.iso cd.iso.files");
  index_against(state, "cd.iso", "isoinfo -R -l -i " + image);
}

BENCHMARK(BM_FatImageAgainstMdir)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IsoImageAgainstIsoinfo)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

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
