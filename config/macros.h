// Keyboard macros: 26 strings, one per letter, typed with Alt+letter.
#pragma once

namespace vlr {

// mode 0: make every macro empty (start-up); 1: run the macro editor;
// 2: show the macro table from row 14.
void macros(int mode);

}  // namespace vlr
