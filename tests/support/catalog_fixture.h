// A test base for catalog tests: a temporary directory mapped as drive C:
// and the catalog arrays allocated to given capacities.
#pragma once

#include <cstdint>
#include <string>

#include "vpc.h"

namespace vlr::testing {

// Sets the three limits and allocates the catalog arrays with those
// capacities, as the start-up configuration step does, holding the empty
// catalog with its root entry; false when the root entry could not be made.
bool size_catalog_arrays(std::uint16_t files, std::uint16_t subdirs, std::uint16_t disks);
// Loads the catalog file with that DOS name without the name prompt;
// getvlr's result.
std::uint16_t load_catalog_file(const std::string& dos_name);

class CatalogTest : public VirtualPcTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The host path of a file in the directory that C:\ maps to.
  std::string host(const std::string& file) const;
  // Sets the three limits and allocates the arrays with those capacities,
  // holding the empty catalog with its root entry.
  void size_arrays(std::uint16_t files, std::uint16_t subdirs, std::uint16_t disks);
  // Loads C:\<file> without the name prompt; getvlr's result.
  std::uint16_t load(const std::string& file);
  // The first row containing text, or -1.
  int find_row(const std::string& text) const;

 private:
  std::string dir_;
};

}  // namespace vlr::testing
