// The colour editor ("Set Colors").
#pragma once

namespace vlr {

void set_colours();

}  // namespace vlr
