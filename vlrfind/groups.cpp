/*
 * Finds files that occur on more than one disk and ranks disks by the bytes found on them.
 * group_duplicates hashes every file, sorts by hash, and compares fields only inside runs of one
 * hash, so a hash collision costs time but never makes a false group. Results are positions in the
 * caller's span, valid only as long as that span keeps its order.
 */
#include "vlrfind/groups.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace vlr::find {
namespace {

// Has to stay a multiple of 16: sort_by_hash makes 48 / 16 = 3 passes.
constexpr int kHashBits = 48;
constexpr std::uint64_t kHashMask = (std::uint64_t{1} << kHashBits) - 1;

// The compared fields in order: name (bytes as unsigned), size, moment.
int compare_copies(const Copy& a, const Copy& b) {
  if (const int names = std::memcmp(a.name.data(), b.name.data(), a.name.size()); names != 0) return names;
  if (a.size != b.size) return a.size < b.size ? -1 : 1;
  if (a.moment != b.moment) return a.moment < b.moment ? -1 : 1;
  return 0;
}

// The compared fields mixed into 48 bits (equal fields, equal hashes).
std::uint64_t hash_of(const Copy& c) {
  // Sixteen bytes for a 13-byte name; the last three stay zero, so equal names give equal words.
  std::uint64_t words[2] = {};
  std::memcpy(words, c.name.data(), c.name.size());
  std::uint64_t h = words[0] * 0x9E3779B97F4A7C15ull;
  h = (h ^ (h >> 29) ^ words[1]) * 0xBF58476D1CE4E5B9ull;
  h = (h ^ (h >> 32) ^ (std::uint64_t{c.size} << 32 | c.moment)) * 0x94D049BB133111EBull;
  return (h ^ (h >> 31)) & kHashMask;
}

struct Hashed {
  std::uint64_t hash;
  std::uint32_t position;
};

// Sorted by hash, a radix sort of 16 bits a pass: the order of positions
// with the same hash is kept.
void sort_by_hash(std::vector<Hashed>& items) {
  // Passes go from the lowest 16 bits to the highest; each must keep the order of the one before,
  // or the earlier passes would be lost.
  std::vector<Hashed> spare(items.size());
  std::vector<std::size_t> starts(1 << 16);
  for (int shift = 0; shift < kHashBits; shift += 16) {
    std::fill(starts.begin(), starts.end(), 0);
    for (const Hashed& h : items) ++starts[(h.hash >> shift) & 0xFFFF];
    std::size_t at = 0;
    // Turns counts into start offsets: counts 2, 0, 3 become 0, 2, 2, and `at` ends at 5.
    for (std::size_t& start : starts) at += std::exchange(start, at);
    for (const Hashed& h : items) spare[starts[(h.hash >> shift) & 0xFFFF]++] = h;
    items.swap(spare);
  }
}

}  // namespace

std::vector<std::vector<std::uint32_t>> group_duplicates(std::span<const Copy> copies) {
  // Copies have equal hashes: the files are sorted by hash, and only runs
  // of one hash are compared field by field.
  std::vector<Hashed> hashed;
  hashed.reserve(copies.size());
  for (std::uint32_t i = 0; i < copies.size(); ++i)
    if (copies[i].is_file()) hashed.push_back({hash_of(copies[i]), i});
  sort_by_hash(hashed);
  std::vector<std::vector<std::uint32_t>> groups;
  std::vector<std::uint32_t> run;
  for (std::size_t start = 0, end = 0; start < hashed.size(); start = end) {
    end = start + 1;
    while (end < hashed.size() && hashed[end].hash == hashed[start].hash) ++end;
    if (end - start < 2) continue;
    run.clear();
    for (std::size_t k = start; k < end; ++k) run.push_back(hashed[k].position);
    // Different files may share a hash, so equal ones are brought together here. A stable sort
    // keeps them in the order given.
    std::stable_sort(run.begin(), run.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return compare_copies(copies[a], copies[b]) < 0; });
    for (std::size_t first = 0, last = 0; first < run.size(); first = last) {
      const Copy& head = copies[run[first]];
      // One file differing from the head in catalog or volume is enough; repeats on a single disk
      // make no group.
      bool other_disk = false;
      for (last = first + 1; last < run.size() && compare_copies(copies[run[last]], head) == 0; ++last)
        other_disk = other_disk || copies[run[last]].catalog != head.catalog || copies[run[last]].volume != head.volume;
      if (other_disk)
        groups.emplace_back(run.begin() + static_cast<std::ptrdiff_t>(first),
                            run.begin() + static_cast<std::ptrdiff_t>(last));
    }
  }
  // No two groups compare equal, since equal files share a hash and land in one group, so a plain
  // sort gives a fixed order.
  std::sort(groups.begin(), groups.end(), [&](const auto& a, const auto& b) {
    return compare_copies(copies[a[0]], copies[b[0]]) < 0;
  });
  return groups;
}

std::vector<DiskUsage> DiskTally::most_bytes_first() const {
  std::vector<DiskUsage> disks = disks_;
  std::stable_sort(disks.begin(), disks.end(), [](const DiskUsage& a, const DiskUsage& b) { return a.bytes > b.bytes; });
  return disks;
}

}  // namespace vlr::find
