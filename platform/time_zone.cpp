#include "platform/time_zone.h"

#include <cstdlib>
#include <ctime>

namespace vlr::platform {

// The zone the C library takes when TZ is unset.
constexpr const char* kDefaultZone = ":/etc/localtime";

void fix_time_zone() {
  if (!std::getenv("TZ")) ::setenv("TZ", kDefaultZone, 1);
  ::tzset();
}

}  // namespace vlr::platform
