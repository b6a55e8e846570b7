#include "vlrfind/groups.h"

#include <algorithm>
#include <map>
#include <tuple>
#include <utility>

namespace vlr::find {
namespace {

using CopyKey = std::tuple<std::string, std::uint32_t, std::uint16_t, std::uint16_t>;
using DiskKey = std::pair<std::size_t, std::uint16_t>;

CopyKey copy_key(const Found& f) { return {f.name, f.size, f.date, f.time}; }

}  // namespace

std::vector<std::vector<Found>> group_duplicates(std::vector<Found> files) {
  // Group numbers by key in the order of first appearance.
  std::map<CopyKey, std::size_t> group_of;
  std::vector<std::vector<Found>> groups;
  for (Found& f : files) {
    if (f.name.empty()) continue;  // ".ID" entries are no files
    auto [it, added] = group_of.try_emplace(copy_key(f), groups.size());
    if (added) groups.emplace_back();
    groups[it->second].push_back(std::move(f));
  }
  std::erase_if(groups, [](const std::vector<Found>& g) {
    return std::all_of(g.begin(), g.end(),
                       [&](const Found& f) { return f.catalog == g[0].catalog && f.volume == g[0].volume; });
  });
  return groups;
}

std::vector<DiskUsage> disk_usage(std::span<const Found> files) {
  std::map<DiskKey, std::size_t> index;
  std::vector<DiskUsage> disks;
  for (const Found& f : files) {
    auto [it, added] = index.try_emplace(DiskKey{f.catalog, f.volume}, disks.size());
    if (added) disks.push_back({f.catalog, f.volume, f.disk, 0, 0, f});
    DiskUsage& d = disks[it->second];
    ++d.files;
    d.bytes += f.size;
    if (f.size > d.largest.size) d.largest = f;
  }
  std::stable_sort(disks.begin(), disks.end(), [](const DiskUsage& a, const DiskUsage& b) { return a.bytes > b.bytes; });
  return disks;
}

}  // namespace vlr::find
