// How a dialogue step ended: it did its work, or it was left (Esc, a
// refusal the user has been told about, nothing found) and changed nothing
// the caller must undo.
#pragma once

namespace vlr {

enum class Outcome { done, abandoned };

}  // namespace vlr
