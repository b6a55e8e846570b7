#include "vlrfind/groups.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace vlr::find {
namespace {

// The compared fields in order: name (bytes as unsigned), size, moment.
int compare_copies(const Copy& a, const Copy& b) {
  if (const int names = std::memcmp(a.name.data(), b.name.data(), a.name.size()); names != 0) return names;
  if (a.size != b.size) return a.size < b.size ? -1 : 1;
  if (a.moment != b.moment) return a.moment < b.moment ? -1 : 1;
  return 0;
}

std::uint64_t hash_of(const Copy& c) {
  std::uint64_t h = 14695981039346656037ull;  // FNV-1a
  auto mix = [&](std::uint8_t byte) { h = (h ^ byte) * 1099511628211ull; };
  for (char ch : c.name) mix(static_cast<std::uint8_t>(ch));
  for (int shift = 0; shift < 32; shift += 8) {
    mix(static_cast<std::uint8_t>(c.size >> shift));
    mix(static_cast<std::uint8_t>(c.moment >> shift));
  }
  return h | 1;  // 0 marks a free slot
}

// Which hashes occur more than once: an open-addressing table of hashes
// with a count that stops at 2.
class SeenTwice {
 public:
  explicit SeenTwice(std::size_t entries) {
    std::size_t size = 16;
    while (size < 2 * entries) size *= 2;
    hashes_.assign(size, 0);
    counts_.assign(size, 0);
  }
  void add(std::uint64_t h) {
    std::uint8_t& slot_count = counts_[slot(h)];
    if (slot_count < 2) ++slot_count;
  }
  bool twice(std::uint64_t h) { return counts_[slot(h)] >= 2; }

 private:
  std::size_t slot(std::uint64_t h) {
    std::size_t i = static_cast<std::size_t>(h) & (hashes_.size() - 1);
    while (hashes_[i] != 0 && hashes_[i] != h) i = (i + 1) & (hashes_.size() - 1);
    hashes_[i] = h;
    return i;
  }
  std::vector<std::uint64_t> hashes_;
  std::vector<std::uint8_t> counts_;
};

}  // namespace

std::vector<std::vector<std::uint32_t>> group_duplicates(std::span<const Copy> copies) {
  // Only files whose hash occurs twice can have a copy: the others are
  // passed over before anything is sorted.
  std::vector<std::uint64_t> hashes(copies.size());
  SeenTwice seen(copies.size());
  for (std::size_t i = 0; i < copies.size(); ++i)
    if (copies[i].is_file()) seen.add(hashes[i] = hash_of(copies[i]));
  std::vector<std::uint32_t> order;
  for (std::uint32_t i = 0; i < copies.size(); ++i)
    if (copies[i].is_file() && seen.twice(hashes[i])) order.push_back(i);
  std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    const int c = compare_copies(copies[a], copies[b]);
    return c < 0 || (c == 0 && a < b);
  });
  std::vector<std::vector<std::uint32_t>> groups;
  for (std::size_t start = 0, end = 0; start < order.size(); start = end) {
    const Copy& first = copies[order[start]];
    bool other_disk = false;
    for (end = start + 1; end < order.size() && compare_copies(copies[order[end]], first) == 0; ++end)
      other_disk = other_disk || copies[order[end]].catalog != first.catalog || copies[order[end]].volume != first.volume;
    if (other_disk)
      groups.emplace_back(order.begin() + static_cast<std::ptrdiff_t>(start),
                          order.begin() + static_cast<std::ptrdiff_t>(end));
  }
  return groups;
}

std::vector<DiskUsage> DiskTally::most_bytes_first() const {
  std::vector<DiskUsage> disks = disks_;
  std::stable_sort(disks.begin(), disks.end(), [](const DiskUsage& a, const DiskUsage& b) { return a.bytes > b.bytes; });
  return disks;
}

}  // namespace vlr::find
