// Loading the largest catalog the limits allow (32767 files, each with a
// comment and a category) against reading the same file with one read
// call.
//
// BM_FirstLoad times what a user waits for: the first load in a new
// process. Each iteration forks a child that runs the configuration step
// (settings reset, configuration file read, arrays allocated to its limits)
// and then the load, on memory the process has never touched; the reported
// time is the load's.
//
// BM_RepeatedLoad loads the same file again and again in one process, on
// memory that earlier loads have already used.
//
// Both report the medians of the load and of a plain read of the file into
// a buffer already in use (read_ms, timed in the benchmark's own process
// next to the loads), their ratio, and the peak resident memory;
// BM_FirstLoad also the 95th percentile of the load and its ratio to the
// median.
//
// BM_StartToMenu starts the real LISTMAKR binary in a pseudo-terminal on
// the same files and times it until its main menu shows, against `cat` of
// the catalog (to /dev/null) started the same way, until it ends.
#include <benchmark/benchmark.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <stdexcept>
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
#include "pty_program.h"
#include "timing.h"

namespace {

using vlr::bench::median;
using vlr::bench::percentile;
using vlr::bench::seconds_of;

constexpr std::uint16_t kFiles = 32767;
constexpr std::uint16_t kSubdirs = 16383;
constexpr std::uint16_t kDisks = 300;
constexpr const char* kCatalogName = "C:\\BIG.DIR";
constexpr const char* kConfigName = "C:\\BIG.CNF";

void write_catalog() {
  write_bench_catalog(
      kCatalogName, {kDisks, kSubdirs, kFiles},
      [](int v) {
        char disk[16];
        std::snprintf(disk, sizeof disk, "DISK%-7d", v);
        return std::string(disk);
      },
      [](int f, vlr::FileRecord& rec) { std::snprintf(rec.name, sizeof rec.name, "F%07d", f); });
}

// The directory holding BIG.DIR and BIG.CNF, written once.
const std::string& data_dir() {
  static const OwnDirectory own;
  static const std::string dir = [] {
    const std::string d = own.path.string();
    boot_in(d);
    write_catalog();
    write_limits_config(kConfigName, kFiles, kSubdirs, kDisks);
    return d;
  }();
  return dir;
}

// The start-up configuration step in the mode without a load: it reads
// BIG.CNF and allocates the arrays to its limits.
void configure() {
  std::strcpy(vlr::config_file.name, kConfigName);
  std::uint16_t mode = vlr::kConfigNoLoad;
  vlr::config_step(mode);
}

void load() {
  std::strcpy(vlr::catalog.name, kCatalogName);
  vlr::catalog.name_given = true;
  std::uint16_t how = 0;
  vlr::getvlr(how);
}

// One read call of the whole file into a buffer that earlier reads filled.
// The buffer is kept out of forked children, so that forking leaves its
// pages as they were.
class PlainRead {
 public:
  PlainRead() : size_(std::filesystem::file_size(data_dir() + "/BIG.DIR")) {
    void* p = mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    bytes_ = static_cast<char*>(p);
    madvise(bytes_, size_, MADV_DONTFORK);
    seconds();
  }
  ~PlainRead() { munmap(bytes_, size_); }
  PlainRead(const PlainRead&) = delete;
  PlainRead& operator=(const PlainRead&) = delete;

  double seconds() {
    return seconds_of([&] {
      auto in = vlr::platform::machine().dos.open(kCatalogName, vlr::platform::OpenMode::read_binary);
      benchmark::DoNotOptimize(in->read(bytes_, size_));
      benchmark::ClobberMemory();
    });
  }
  std::size_t size() const { return size_; }

 private:
  std::size_t size_;
  char* bytes_;
};

void report(benchmark::State& state, double load_time, double read_time, std::size_t file_bytes) {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["load_ms"] = load_time * 1e3;
  state.counters["read_ms"] = read_time * 1e3;
  state.counters["load_to_read_ratio"] = read_time > 0 ? load_time / read_time : 0;
  state.counters["peak_rss_kb"] = static_cast<double>(usage.ru_maxrss);
  state.counters["file_bytes"] = static_cast<double>(file_bytes);
}

// What the child of BM_FirstLoad sends back.
struct FirstLoad {
  double configure_seconds = 0;
  double load_seconds = 0;
  std::uint16_t files_loaded = 0;
};

FirstLoad first_load_in_new_process() {
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    close(pipe_ends[0]);
    boot_in(data_dir());
    FirstLoad result;
    result.configure_seconds = seconds_of(configure);
    result.load_seconds = seconds_of(load);
    result.files_loaded = vlr::catalog.nf;
    const bool sent = write(pipe_ends[1], &result, sizeof result) == sizeof result;
    _exit(sent ? 0 : 1);
  }
  close(pipe_ends[1]);
  FirstLoad result;
  if (child < 0 || read(pipe_ends[0], &result, sizeof result) != sizeof result) result = {};
  close(pipe_ends[0]);
  if (child > 0) waitpid(child, nullptr, 0);
  return result;
}

void BM_FirstLoad(benchmark::State& state) {
  boot_in(data_dir());
  PlainRead plain;
  std::vector<double> read_times, load_times, startup_times;
  for (auto _ : state) {
    read_times.push_back(plain.seconds());
    const FirstLoad first = first_load_in_new_process();
    if (first.files_loaded != kFiles) {
      state.SkipWithError("catalog did not load");
      return;
    }
    load_times.push_back(first.load_seconds);
    startup_times.push_back(first.configure_seconds + first.load_seconds);
    state.SetIterationTime(first.load_seconds);
  }
  report(state, median(load_times), median(read_times), plain.size());
  const double p95 = percentile(load_times, 0.95);
  state.counters["load_p95_ms"] = p95 * 1e3;
  state.counters["p95_to_median"] = median(load_times) > 0 ? p95 / median(load_times) : 0;
  // The whole start-up step: configuration read, allocation and load.
  state.counters["startup_ms"] = median(startup_times) * 1e3;
}
BENCHMARK(BM_FirstLoad)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(300);

// Seconds from starting `program` in a pseudo-terminal until it shows
// `text` (empty: until it ends); negative when it does neither.
double seconds_to(const std::string& program, const std::vector<std::string>& args, const std::string& text) {
  const auto start = PtyProgram::Clock::now();
  PtyProgram run(program, args, data_dir(), {"VLRNOPAUSE=1", "VLRDRIVES="}, text.empty());
  const bool reached = text.empty() ? run.wait_for_exit() == 0 : run.wait_for(text);
  const double seconds = std::chrono::duration<double>(PtyProgram::Clock::now() - start).count();
  return reached ? seconds : -1;
}

void BM_StartToMenu(benchmark::State& state) {
  data_dir();
  const std::string listmakr = std::string(VLR_BIN_DIR) + "/listmakr";
  std::vector<double> menu_times, cat_times;
  for (auto _ : state) {
    const double cat = seconds_to("/bin/cat", {"BIG.DIR"}, "");
    const double menu = seconds_to(listmakr, {"BIG.CNF", "BIG.DIR"}, "Main");
    if (cat < 0 || menu < 0) {
      state.SkipWithError("the program did not reach its menu");
      return;
    }
    cat_times.push_back(cat);
    menu_times.push_back(menu);
    state.SetIterationTime(menu);
  }
  state.counters["menu_ms"] = median(menu_times) * 1e3;
  state.counters["cat_ms"] = median(cat_times) * 1e3;
  state.counters["menu_to_cat_ratio"] = median(cat_times) > 0 ? median(menu_times) / median(cat_times) : 0;
}
BENCHMARK(BM_StartToMenu)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_RepeatedLoad(benchmark::State& state) {
  boot_in(data_dir());
  configure();
  PlainRead plain;
  load();
  std::vector<double> read_times, load_times;
  for (auto _ : state) {
    read_times.push_back(plain.seconds());
    load_times.push_back(seconds_of(load));
    state.SetIterationTime(load_times.back());
    if (vlr::catalog.nf != kFiles) state.SkipWithError("catalog did not load");
  }
  report(state, median(load_times), median(read_times), plain.size());
}
BENCHMARK(BM_RepeatedLoad)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
