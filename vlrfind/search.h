// A whole run of VLRFIND after its command line: the catalogs searched one
// after the other, the output written as it comes, the exit status as
// grep's: 0 something found, 1 nothing, 2 an error (reported on the
// error side naming the option or file; the other catalogs are still
// searched).
#pragma once

#include <functional>
#include <string_view>

#include "vlrfind/options.h"

namespace vlr::find {

struct Sinks {
  std::function<void(std::string_view)> out;  // results
  std::function<void(std::string_view)> err;  // messages, each a whole line
  bool out_is_terminal = false;                // for --color=auto
};

int run_find(const Options& options, const Sinks& sinks);

}  // namespace vlr::find
