/*
 * Joins two catalogs by writing the records of the second behind those of the first and moving its
 * record numbers to match. The caller checks fits_one_catalog, allocates the name table, then
 * calls write_head and write_rest in that order, because both write to the same output stream:
 * header, volumes, subdirectories, files. Between the two calls the table filled by write_head can
 * be searched for duplicate names.
 */
#include "vlrmerge/merge.h"

#include <cstring>
#include <new>

#include "catalog/hugesort.h"

namespace vlr::merge {
namespace {

int compare_names(const void* a, const void* b) {
  return std::strcmp(static_cast<const char*>(a), static_cast<const char*>(b));
}

// What the records of one input are moved by in the output.
struct Shift {
  // With 3 volumes, 5 subdirectory entries and 100 files in the first catalog, the second is moved
  // by 3, 4 and 100. The first catalog's own shift stays all zero.
  std::uint16_t volumes = 0;
  std::uint16_t subdirs = 0;  // entries after the root entry
  std::uint16_t files = 0;
};

CopyResult copy_subdirs(CatalogInput& in, platform::Stream& out, const Shift& shift, bool drop_root) {
  for (std::uint16_t j = 0; j < in.header().ns; ++j) {
    std::uint16_t owner = 0;
    const char* name = nullptr;
    if (!in.next_subdir(owner, name)) return CopyResult::read_failed;
    // The second root is read, so that the next call gets the entry after it, but not written: the
    // output has one root entry, the first catalog's.
    if (j == 0 && drop_root) continue;
    if (!write_subdir(out, static_cast<std::uint16_t>(owner + shift.volumes), name)) return CopyResult::write_failed;
  }
  return CopyResult::ok;
}

CopyResult copy_files(CatalogInput& in, platform::Stream& out, const Shift& shift, const char* category) {
  for (std::uint16_t i = 0; i < in.header().nf; ++i) {
    FileRecord f;
    if (!in.next_file(f)) return CopyResult::read_failed;
    f.volume = static_cast<std::uint16_t>(f.volume + shift.volumes);
    // For an archive member, subdir refers to a file record, so it moves by the file count: 7
    // becomes 107 behind 100 files. Otherwise it is a subdirectory number, and 0, the shared root,
    // must stay 0.
    if (f.is_member())
      f.subdir = static_cast<std::uint16_t>(f.subdir + shift.files);
    else if (f.subdir > 0)
      f.subdir = static_cast<std::uint16_t>(f.subdir + shift.subdirs);
    // A category already in the record wins; a null common category leaves the record without one.
    if (!f.category) f.category = category;
    if (!write_file_record(out, f)) return CopyResult::write_failed;
  }
  return CopyResult::ok;
}

Shift shift_of_second(const CatalogHeader& first) {
  return {first.nv, static_cast<std::uint16_t>(first.ns - 1), first.nf};
}

}  // namespace

// One is taken off the subdirectories for the dropped root. This has to hold before write_head
// runs, which narrows the same sums to 16 bits.
bool fits_one_catalog(const CatalogHeader& first, const CatalogHeader& second) {
  return std::size_t{first.nv} + second.nv <= kMaxVolumes &&
         std::size_t{first.ns} + second.ns - 1 <= kMaxCatalogCount &&
         std::size_t{first.nf} + second.nf <= kMaxCatalogCount;
}

bool VolumeNames::allocate(std::size_t count) {
  names_.reset(new (std::nothrow) char[count * kWidth + 1]);
  count_ = static_cast<std::uint16_t>(count);
  return names_ != nullptr;
}

// Sorts the table in place, so the names lose their volume order. The returned pointers lead into
// the table and last no longer than it does.
std::vector<const char*> VolumeNames::duplicates() {
  hugesort(names_.get(), count_, kWidth, compare_names);
  std::vector<const char*> found;
  // Comparing with the name two back reports each name once: of three equal names, the second is
  // added and the third is not.
  for (std::uint16_t i = 1; i < count_; ++i)
    if (std::strcmp(at(i), at(i - 1)) == 0 && (i == 1 || std::strcmp(at(i), at(i - 2)) != 0)) found.push_back(at(i));
  return found;
}

CopyResult write_head(CatalogInput& first, CatalogInput& second, CatalogOutput& out, VolumeNames& names) {
  const CatalogHeader &a = first.header(), &b = second.header();
  platform::Stream& s = out.stream();
  if (!write_header(s, static_cast<std::uint16_t>(a.nv + b.nv), static_cast<std::uint16_t>(a.ns + b.ns - 1),
                    static_cast<std::uint16_t>(a.nf + b.nf)))
    return CopyResult::write_failed;
  // Runs on across both inputs, so the second catalog's names follow the first's in the table.
  std::size_t k = 0;
  for (CatalogInput* in : {&first, &second}) {
    for (std::uint16_t v = 0; v < in->header().nv; ++v, ++k) {
      VolumeRecord volume;
      if (!in->next_volume(volume)) return CopyResult::read_failed;
      if (!write_volume(s, volume)) return CopyResult::write_failed;
      std::memcpy(names.at(k), volume.name, VolumeNames::kWidth);
    }
  }
  return CopyResult::ok;
}

CopyResult write_rest(CatalogInput& first, CatalogInput& second, CatalogOutput& out, const char* first_category,
                      const char* second_category) {
  platform::Stream& s = out.stream();
  const Shift second_shift = shift_of_second(first.header());
  CopyResult r = copy_subdirs(first, s, Shift{}, false);
  if (r == CopyResult::ok) r = copy_subdirs(second, s, second_shift, true);
  if (r == CopyResult::ok) r = copy_files(first, s, Shift{}, first_category);
  if (r == CopyResult::ok) r = copy_files(second, s, second_shift, second_category);
  if (r != CopyResult::ok) return r;
  return out.complete() ? CopyResult::ok : CopyResult::write_failed;
}

}  // namespace vlr::merge
