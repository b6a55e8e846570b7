// Letters of DOS names: DOS compares names without regard to the case of
// ASCII letters.
#pragma once

#include <string_view>

#include "platform/ascii.h"

namespace vlr::platform {

constexpr bool same_dos_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (upper_ascii(a[i]) != upper_ascii(b[i])) return false;
  return true;
}

}  // namespace vlr::platform
