// The mouse as a second keyboard: the part of the key reader that runs
// when the type-ahead buffer is empty and "Use Mouse" is on.
#pragma once

namespace vlr {

// A key byte from the keyboard or a mouse button, or -1 after a mouse
// movement has put an arrow key (0 and its scan code) into the type-ahead
// buffer.
int mouse_key_byte();

}  // namespace vlr
