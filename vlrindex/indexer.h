// One run of VLRINDEX: start-up as every program of the suite, the
// catalog read, each source scanned and put into it, the questions the
// settings ask for, the save and the summary.
#pragma once

#include "vlrindex/options.h"

namespace vlr::index {

// The exit status: 0 when the catalog was saved, 1 on any failure (the
// previous catalog then stays as it was).
int run_indexer(const Options& options);

}  // namespace vlr::index
