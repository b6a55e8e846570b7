/*
 * Selects files, sorts them so that copies of one name lie together, and walks the list once. For
 * each file on the tested disk, has_current_backup() judges the next entry from another disk. The
 * position of that entry is carried from step to step, so the walk must go upward through an
 * unchanged list.
 */
#include "query/backup.h"

#include <cstring>

#include "catalog/catalog.h"
#include "query/compare.h"

namespace vlr::query {

bool has_current_backup(std::span<const std::uint16_t> sorted, std::uint16_t disk, std::uint32_t k,
                        std::uint32_t& next_other) {
  const std::size_t count = sorted.size();
  auto file = [&](std::size_t position) -> const FileRecord& { return catalog.files[sorted[position]]; };
  const FileRecord& f = file(k);
  if (next_other <= k) next_other = k + 1;
  while (next_other < count && file(next_other).volume_number() == disk) ++next_other;
  if (next_other >= count) return false;
  const FileRecord& g = file(next_other);
  // Copies on other disks come newest first, so this one entry settles it: if it is older, so are
  // the rest.
  if (std::strcmp(g.name, f.name) != 0 || std::strcmp(g.ext, f.ext) != 0) return false;
  return g.date > f.date || (g.date == f.date && g.time >= f.time);
}

std::vector<std::uint16_t> files_not_backed_up(std::uint16_t disk, Criteria criteria) {
  criteria.backup_disk = disk;
  std::vector<std::uint16_t> sorted = select_files(criteria);
  sort_files(sorted, SortKeyList::backup_check(disk));
  std::vector<std::uint16_t> listed;
  std::uint32_t next_other = 0;
  for (std::uint32_t k = 0; k < sorted.size(); ++k) {
    const FileRecord& f = catalog.files[sorted[k]];
    if (f.volume_number() == disk && !is_id_entry(f) && !has_current_backup(sorted, disk, k, next_other))
      listed.push_back(sorted[k]);
  }
  return listed;
}

}  // namespace vlr::query
