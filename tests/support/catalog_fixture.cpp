/*
 * Sizing the arrays, loading a file and tearing down work on the global catalog, so they share one
 * state between them. Set-up prepares the virtual PC first, then maps the drive and sizes the
 * arrays, so that a load can go through the mapped drive into arrays of known capacity. Teardown
 * puts an empty catalog in place of the test's own.
 */
#include "catalog_fixture.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "base/settings.h"
#include "catalog/catalog.h"
#include "config/config_step.h"

namespace vlr::testing {

bool size_catalog_arrays(std::uint16_t files, std::uint16_t subdirs, std::uint16_t disks) {
  settings.word(kWordMaxFiles) = files;
  settings.word(kWordMaxSubdirs) = subdirs;
  settings.word(kWordMaxDisks) = disks;
  // The reset has to precede the capacity assignments below, which a fresh state would wipe out.
  catalog = CatalogState{};
  allocate_arrays(files, subdirs, disks);
  catalog.file_capacity = files;
  catalog.subdir_capacity = subdirs;
  catalog.disk_capacity = disks;
  catalog.old_max_files = files;
  catalog.old_max_subdirs = subdirs;
  catalog.old_max_disks = disks;
  return make_root_entry();
}

std::uint16_t load_catalog_file(const std::string& dos_name) {
  std::strncpy(catalog.name, dos_name.c_str(), sizeof catalog.name - 1);
  catalog.name_given = true;
  std::uint16_t how = 0;
  return getvlr(how);
}

void CatalogTest::SetUp() {
  VirtualPcTest::SetUp();
  // mkdtemp replaces the six X's in place, so afterwards the string holds the real directory name.
  std::string pattern = (std::filesystem::temp_directory_path() / "vlrcatXXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  dir_ = pattern;
  // Drives count from A: as 0, so 2 is C:.
  pc().dos.map_drive(2, dir_);
  size_arrays(3000, 600, 300);
}

void CatalogTest::TearDown() {
  catalog = CatalogState{};
  std::filesystem::remove_all(dir_);
}

std::string CatalogTest::host(const std::string& file) const { return dir_ + "/" + file; }

void CatalogTest::size_arrays(std::uint16_t files, std::uint16_t subdirs, std::uint16_t disks) {
  ASSERT_TRUE(size_catalog_arrays(files, subdirs, disks));
}

std::uint16_t CatalogTest::load(const std::string& file) { return load_catalog_file("C:\\" + file); }

int CatalogTest::find_row(const std::string& text) const {
  for (int r = 0; r < platform::TextPage::kRows; ++r)
    if (row_text(r).find(text) != std::string::npos) return r;
  return -1;
}

}  // namespace vlr::testing
