#include "vlrfind/catalogs.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "catalog/catalog.h"
#include "platform/hostdir.h"
#include "vlrfind/host_files.h"

namespace vlr::find {
namespace {

constexpr const char* kDefaultName = "VOLARIUM.DIR";
constexpr char kMagicLine[] = "VOLARIUM\n";

std::string joined(const std::string& dir, const std::string& name) {
  return dir.empty() || dir.back() == '/' ? dir + name : dir + "/" + name;
}

// Whether a host file starts with the catalog's magic line.
bool is_catalog_file(const std::string& path) {
  int error = 0;
  std::FILE* file = platform::open_host_file(path, &error);
  if (!file) return false;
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
  std::sort(entries.begin(), entries.end(),
            [](const platform::HostEntry& a, const platform::HostEntry& b) { return a.name < b.name; });
  const std::size_t before = out.size();
  for (const platform::HostEntry& e : entries)
    if (e.kind == platform::HostEntry::file && is_catalog_file(joined(dir, e.name))) out.push_back(joined(dir, e.name));
  if (out.size() == before) errors.push_back(dir + ": a directory without catalog files");
}

// The records of `file` as the program-wide catalog, whose arrays are made
// to fit them.
void make_current(CatalogFile& file) {
  free_catalog_strings();
  const auto nv = static_cast<std::uint16_t>(file.volumes.size());
  const auto ns = static_cast<std::uint16_t>(file.subdirs.size());
  const auto nf = static_cast<std::uint16_t>(file.files.size());
  if (catalog.disk_capacity < nv || !catalog.volumes) {
    catalog.volumes = std::make_unique<VolumeRecord[]>(nv + 1u);
    catalog.disk_capacity = nv;
  }
  if (catalog.subdir_capacity < ns || !catalog.subdir_names) {
    catalog.subdir_names = std::make_unique<const char*[]>(ns + 1u);
    catalog.subdir_owner = std::make_unique<std::uint16_t[]>(ns + 1u);
    catalog.subdir_capacity = ns;
  }
  if (catalog.file_capacity < nf || !catalog.files) {
    catalog.files = std::make_unique<FileRecord[]>(nf + 1u);
    catalog.selection = std::make_unique<std::uint16_t[]>(nf + 1u);
    catalog.file_capacity = nf;
  }
  std::copy(file.volumes.begin(), file.volumes.end(), catalog.volumes.get());
  for (std::uint16_t i = 0; i < ns; ++i) {
    catalog.subdir_names[i] = file.subdirs[i].name;
    catalog.subdir_owner[i] = file.subdirs[i].owner;
  }
  std::copy(file.files.begin(), file.files.end(), catalog.files.get());
  catalog.strings = std::move(file.strings);  // the texts stay where they are
  catalog.nv = nv;
  catalog.ns = ns;
  catalog.nf = nf;
}

}  // namespace

std::vector<std::string> catalog_paths(const std::vector<std::string>& given, std::vector<std::string>& errors) {
  std::vector<std::string> out;
  if (given.empty()) {
    out.push_back(suite_file("VLRIDIR", kDefaultName));
    return out;
  }
  for (const std::string& path : given) {
    if (platform::host_path_kind(path) == platform::HostEntry::directory)
      add_directory(path, out, errors);
    else
      out.push_back(path);
  }
  return out;
}

bool load_catalog_at(const std::string& path, std::string& error, std::string& warning) {
  platform::StreamPtr in = open_host_path(path, error);
  if (!in) return false;
  CatalogFile file;
  const CatalogFileRead r = read_catalog_file(*in, file);
  switch (r.status) {
    case CatalogFileStatus::ok: break;
    case CatalogFileStatus::inconsistent:
      warning = "inconsistent subdirectory info found starting at disk " +
                std::string(file.volumes[r.bad_volume].name, 11) + "; searched as it is";
      break;
    case CatalogFileStatus::not_catalog: error = "not a VOLARIUM catalog"; return false;
    case CatalogFileStatus::damaged: error = "damaged catalog (short, or a record pointing outside it)"; return false;
    case CatalogFileStatus::no_memory: error = "out of memory reading the catalog"; return false;
  }
  make_current(file);
  return true;
}

}  // namespace vlr::find
