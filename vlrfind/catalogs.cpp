/*
 * Turns the --catalog values into a list of host paths, reads one catalog file at a time and puts
 * its records in the program-wide `catalog`. catalog_paths fills the list, expanding directories
 * by way of add_directory. Each path can then go through LoadedCatalog::load, which keeps the
 * records in `file_`, and make_current, which copies them into the shared arrays. make_current
 * relies on an earlier successful load of the same object.
 */
#include "vlrfind/catalogs.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "catalog/catalog.h"
#include "platform/hostdir.h"
#include "vlrfind/host_files.h"

namespace vlr::find {
namespace {

constexpr const char* kDefaultName = "VOLARIUM.DIR";
constexpr char kMagicLine[] = "VOLARIUM\n";

// Whether a host file starts with the catalog's magic line.
bool is_catalog_file(const std::string& path) {
  int error = 0;
  std::FILE* file = platform::open_host_file(path, &error);
  if (!file) return false;
  // `sizeof - 1` leaves out the terminating NUL, so nine bytes are compared. A shorter file fails
  // the fread count and is no catalog.
  char head[sizeof kMagicLine - 1] = {};
  const bool magic = std::fread(head, 1, sizeof head, file) == sizeof head && std::memcmp(head, kMagicLine, sizeof head) == 0;
  std::fclose(file);
  return magic;
}

void add_directory(const std::string& dir, std::vector<std::string>& out, std::vector<std::string>& errors) {
  std::vector<platform::HostEntry> entries;
  int error = 0;
  if (!platform::list_host_directory(dir, entries, &error)) {
    errors.push_back(dir + ": " + platform::host_error_text(error));
    return;
  }
  // Sorted here so that the search order does not depend on how the host lists its directory.
  std::sort(entries.begin(), entries.end(),
            [](const platform::HostEntry& a, const platform::HostEntry& b) { return a.name < b.name; });
  // `out` may already hold paths from earlier arguments, so an empty directory shows as an
  // unchanged size, not as an empty list.
  const std::size_t before = out.size();
  for (const platform::HostEntry& e : entries)
    if (e.kind == platform::HostEntry::file && is_catalog_file(host_path_in(dir, e.name)))
      out.push_back(host_path_in(dir, e.name));
  if (out.size() == before) errors.push_back(dir + ": a directory without catalog files");
}

}  // namespace

std::vector<std::string> catalog_paths(const std::vector<std::string>& given, std::vector<std::string>& errors) {
  std::vector<std::string> out;
  if (given.empty()) {
    out.push_back(suite_file("VLRIDIR", kDefaultName));
    return out;
  }
  // A path that is not a directory goes on unchecked; if it cannot be opened, that comes to light
  // in LoadedCatalog::load.
  for (const std::string& path : given) {
    if (platform::host_path_kind(path) == platform::HostEntry::directory)
      add_directory(path, out, errors);
    else
      out.push_back(path);
  }
  return out;
}

bool LoadedCatalog::load(const std::string& path, std::string& error, std::string& warning) {
  platform::StreamPtr in = open_host_path(path, error);
  if (!in) return false;
  const CatalogFileRead r = read_catalog_file(*in, file_);
  switch (r.status) {
    case CatalogFileStatus::ok: return true;
    case CatalogFileStatus::inconsistent:
      // The name is taken by length, 11 characters, so it needs no terminator. The records stay
      // usable, hence true with a warning.
      warning = path + ": inconsistent subdirectory info found starting at disk " +
                std::string(file_.volumes[r.bad_volume].name, 11) + "; searched as it is";
      return true;
    case CatalogFileStatus::not_catalog: error = path + ": not a VOLARIUM catalog"; break;
    case CatalogFileStatus::damaged: error = path + ": damaged catalog (short, or a record pointing outside it)"; break;
    case CatalogFileStatus::no_memory: error = path + ": out of memory reading the catalog"; break;
  }
  return false;
}

// The arrays are made to fit; the records are copied, their texts stay in
// the catalog file's store.
void LoadedCatalog::make_current() const {
  catalog.strings.clear();
  const auto nv = static_cast<std::uint16_t>(file_.volumes.size());
  const auto ns = static_cast<std::uint16_t>(file_.subdirs.size());
  const auto nf = static_cast<std::uint16_t>(file_.files.size());
  // The test for null `files` matters on a first call with an empty catalog: no capacity is below
  // 0 then, yet the arrays must exist.
  if (catalog.disk_capacity < nv || catalog.subdir_capacity < ns || catalog.file_capacity < nf || !catalog.files) {
    // Capacities only grow, so that searching the catalogs one after the
    // other reallocates seldom.
    catalog.disk_capacity = std::max(catalog.disk_capacity, nv);
    // One call allocates all arrays, so each capacity keeps its maximum. After 100 files and 20
    // directories, a catalog of 250 and 5 gives 250 and 20.
    catalog.subdir_capacity = std::max(catalog.subdir_capacity, ns);
    catalog.file_capacity = std::max(catalog.file_capacity, nf);
    if (!allocate_arrays(catalog.file_capacity + 1u, catalog.subdir_capacity + 1u, catalog.disk_capacity + 1u))
      throw std::bad_alloc();
  }
  std::copy(file_.volumes.begin(), file_.volumes.end(), catalog.volumes.get());
  for (std::uint16_t i = 0; i < ns; ++i) {
    catalog.subdir_names[i] = file_.subdirs[i].name;
    catalog.subdir_owner[i] = file_.subdirs[i].owner;
  }
  std::copy(file_.files.begin(), file_.files.end(), catalog.files.get());
  // The counts, not the capacities, bound the valid entries; slots past them may hold records of a
  // larger catalog shown before.
  catalog.nv = nv;
  catalog.ns = ns;
  catalog.nf = nf;
  catalog.selected = 0;
}

}  // namespace vlr::find
