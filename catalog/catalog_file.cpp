/*
 * Moves a whole catalog between a stream and a CatalogFile value, and judges the order of its
 * records. Reading takes the header, volumes, subdirectory entries and file records in turn, and
 * only then compares their numbers with the tables they index, since an archive member may name a
 * record read later. Writing checks the counts but not those numbers.
 */
#include "catalog/catalog_file.h"

#include <algorithm>
#include <set>

#include "base/lineio.h"
#include "catalog/records.h"

namespace vlr {
namespace {

constexpr std::size_t kMaxText = kTextLineSize - 1;

CatalogFileStatus status_of(ReadResult r) {
  switch (r) {
    case ReadResult::ok: return CatalogFileStatus::ok;
    case ReadResult::foreign: return CatalogFileStatus::not_catalog;
    case ReadResult::no_memory: return CatalogFileStatus::no_memory;
    case ReadResult::end:
    case ReadResult::failed:
    case ReadResult::too_long: break;
  }
  return CatalogFileStatus::damaged;
}

// Every number of a record points at a record that exists; an archive's
// members point at an ordinary record. (The loader keeps a subdirectory
// word that points nowhere; the two rules side by side are in
// catalog/records.h.)
bool numbers_usable(const CatalogFile& c) {
  // Entry 0 is skipped: the root entry's owner is not held to the volume count, so a catalog
  // without volumes can pass.
  for (std::size_t i = 1; i < c.subdirs.size(); ++i)
    if (c.subdirs[i].owner >= c.volumes.size()) return false;
  for (const FileRecord& f : c.files) {
    if (f.volume_number() >= c.volumes.size()) return false;
    // The bounds test comes before the lookup in the same table. A member whose archive is itself
    // a member is refused, so one step from a member reaches an ordinary record.
    if (f.is_member() ? f.subdir >= c.files.size() || c.files[f.subdir].is_member() : f.subdir >= c.subdirs.size())
      return false;
  }
  return true;
}

CatalogFileRead read_all(InputBuffer& in, CatalogFile& out) {
  CatalogHeader h;
  if (ReadResult r = read_header(in, h); r != ReadResult::ok) return {status_of(r)};
  out.release1 = h.release1;
  out.volumes.resize(h.nv);
  for (VolumeRecord& v : out.volumes)
    if (ReadResult r = read_volume(in, v); r != ReadResult::ok) return {status_of(r)};
  // Replaces the root entry made by the constructor, so ns = 0 leaves the vector empty and is
  // refused once the file records are read.
  out.subdirs.assign(h.ns, SubdirEntry{});
  for (SubdirEntry& s : out.subdirs)
    if (ReadResult r = read_subdir(in, s.owner, s.name, out.strings); r != ReadResult::ok) return {status_of(r)};
  out.files.resize(h.nf);
  for (FileRecord& f : out.files)
    if (ReadResult r = read_file_record(in, f, h.release1, out.strings); r != ReadResult::ok) return {status_of(r)};
  if (out.subdirs.empty() || !numbers_usable(out)) return {CatalogFileStatus::damaged};
  // Indexing subdirs is in range here because numbers_usable has passed. Files in entry 0 are not
  // compared, whatever their volume.
  for (std::size_t i = 0; i < out.files.size(); ++i) {
    const FileRecord& f = out.files[i];
    if (!f.is_member() && f.subdir > 0 && out.subdirs[f.subdir].owner != f.volume)
      return {CatalogFileStatus::inconsistent, i, f.volume};
  }
  return {};
}

}  // namespace

CatalogFile::CatalogFile() { subdirs.push_back({0, strings.copy("Root")}); }

const char* CatalogFile::keep(std::string_view text) {
  if (text.empty()) return nullptr;
  return strings.copy(text.data(), std::min(text.size(), kMaxText));
}

CatalogFileRead read_catalog_file(platform::Stream& in, CatalogFile& out) {
  out = CatalogFile();
  InputBuffer buffer(in);
  if (!buffer.ok()) return {CatalogFileStatus::no_memory};
  CatalogFileRead result = read_all(buffer, out);
  if (result.status != CatalogFileStatus::ok && result.status != CatalogFileStatus::inconsistent) out = CatalogFile();
  return result;
}

bool write_catalog_file(platform::Stream& out, const CatalogFile& c) {
  // Tested before the casts to 16 bits, where 65536 records would become a count of 0.
  if (c.volumes.size() > kMaxCatalogCount || c.subdirs.size() > kMaxCatalogCount || c.files.size() > kMaxCatalogCount)
    return false;
  if (!write_header(out, static_cast<std::uint16_t>(c.volumes.size()), static_cast<std::uint16_t>(c.subdirs.size()),
                    static_cast<std::uint16_t>(c.files.size())))
    return false;
  for (const VolumeRecord& v : c.volumes)
    if (!write_volume(out, v)) return false;
  for (const SubdirEntry& s : c.subdirs)
    if (!write_subdir(out, s.owner, s.name ? s.name : "")) return false;
  for (const FileRecord& f : c.files)
    if (!write_file_record(out, f)) return false;
  return true;
}

bool in_record_order(const CatalogFile& c) {
  for (std::size_t i = 2; i < c.subdirs.size(); ++i)
    if (c.subdirs[i].owner < c.subdirs[i - 1].owner) return false;
  std::set<std::uint16_t> seen;  // subdirectories whose run has ended, in this volume
  for (std::size_t i = 0; i < c.files.size(); ++i) {
    const FileRecord& f = c.files[i];
    if (f.is_member()) {
      if (i == 0) return false;
      const FileRecord& prev = c.files[i - 1];
      // A member at i - 1 has already passed this test, so its subdir is the archive's index: with
      // an archive at 4, members 5 and 6 must both hold 4.
      const std::size_t archive = prev.is_member() ? prev.subdir : i - 1;
      if (f.subdir != archive || f.volume_number() != prev.volume_number()) return false;
      continue;
    }
    if (i == 0) continue;
    std::size_t p = i - 1;
    // Goes from a member back to its archive, because a member's subdir is a file number and
    // cannot be compared with a subdirectory.
    if (c.files[p].is_member()) p = c.files[p].subdir;
    const FileRecord& prev = c.files[p];
    if (f.volume < prev.volume) return false;
    if (f.volume > prev.volume) {
      seen.clear();
    } else if (f.subdir != prev.subdir) {
      // For subdirectories 2, 3, 2 in one volume, the change to 3 stores 2, and the return to 2
      // finds it and fails.
      seen.insert(prev.subdir);
      if (seen.count(f.subdir)) return false;
    }
  }
  return true;
}

}  // namespace vlr
