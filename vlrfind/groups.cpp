#include "vlrfind/groups.h"

#include <algorithm>
#include <tuple>
#include <utility>

namespace vlr::find {
namespace {

auto key_of(const Copy& c) { return std::tie(c.name, c.size, c.moment); }

}  // namespace

std::vector<std::vector<std::uint32_t>> group_duplicates(std::span<const Copy> copies) {
  // Positions sorted by the compared fields, each run in the order given.
  std::vector<std::uint32_t> order;
  order.reserve(copies.size());
  for (std::uint32_t i = 0; i < copies.size(); ++i)
    if (copies[i].is_file()) order.push_back(i);
  std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    const auto ka = key_of(copies[a]), kb = key_of(copies[b]);
    return ka < kb || (ka == kb && a < b);
  });
  std::vector<std::vector<std::uint32_t>> groups;
  for (std::size_t start = 0, end = 0; start < order.size(); start = end) {
    const Copy& first = copies[order[start]];
    bool other_disk = false;
    for (end = start + 1; end < order.size() && key_of(copies[order[end]]) == key_of(first); ++end)
      other_disk = other_disk || copies[order[end]].catalog != first.catalog || copies[order[end]].volume != first.volume;
    if (other_disk) groups.emplace_back(order.begin() + static_cast<std::ptrdiff_t>(start), order.begin() + static_cast<std::ptrdiff_t>(end));
  }
  std::sort(groups.begin(), groups.end(), [](const auto& a, const auto& b) { return a[0] < b[0]; });
  return groups;
}

std::vector<DiskUsage> DiskTally::most_bytes_first() const {
  std::vector<DiskUsage> disks = disks_;
  std::stable_sort(disks.begin(), disks.end(), [](const DiskUsage& a, const DiskUsage& b) { return a.bytes > b.bytes; });
  return disks;
}

}  // namespace vlr::find
