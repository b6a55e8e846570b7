// The host's local time zone, fixed for the rest of the run.
//
// With TZ unset the C library looks at the zone file again at every local
// time conversion (a file status query each time, in every library that
// converts dates); naming the same file in TZ once makes it read the zone
// once. A TZ that is set is left as it is: the library reads it once.
#pragma once

namespace vlr::platform {

void fix_time_zone();

}  // namespace vlr::platform
