// VLRINDEX, the suite's own indexer: adds volumes to a catalog, or
// refreshes them, from directories and disk images.
#include <cstdio>
#include <string>

#include "config/startup.h"
#include "platform/machine.h"
#include "vlrindex/indexer.h"
#include "vlrindex/options.h"

int main(int argc, char** argv) {
  vlr::index::Options options;
  std::string error;
  if (!vlr::index::parse_options(argc, argv, options, error)) {
    std::fprintf(stderr, "vlrindex: %s\n%s", error.c_str(), vlr::index::usage_text);
    return 2;
  }
  if (options.help) {
    std::fputs(vlr::index::usage_text, stdout);
    return 0;
  }
  if (options.version) {
    std::printf("vlrindex (VOLARIUM) %s, catalog version %s\n", vlr::version_table[vlr::kVersionUtilities],
                vlr::version_table[vlr::kVersionCatalog]);
    return 0;
  }
  vlr::platform::boot_host();
  vlr::platform::exit_program(vlr::index::run_indexer(options));
}
