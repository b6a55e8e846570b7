// The list editor: a list of file specifications edited line by line below
// a question or in a full-screen display of up to 100 entries.
#pragma once

#include "base/filespecs.h"

namespace vlr {

// The entry with 0-based index n, or nullptr past the end. A negative n
// is reported and gives the first entry.
SpecEntry* find_list(int n, const SpecList& list);

// Edits the list held by `list_var` and returns the new list; the caller
// stores it back (`list = GET_LIST(list, 1)`). The editor takes the old
// entries over: they are kept when edited in place and freed when a list
// typed from scratch replaces them. full_screen non-zero starts in the
// full-screen display, 0 in the line form at the cursor. The screen is
// cleared on return; the escape flag tells whether Esc (or a lack of
// memory) ended the editing.
SpecList GET_LIST(SpecList& list_var, int full_screen);

}  // namespace vlr
