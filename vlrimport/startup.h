// VLRIMPORT's start-up: everything before the first pass.
#pragma once

#include "vlrimport/import.h"

namespace vlr::import {

// Banner, pause, date, break handler, file names, the command line (the
// third parameter names the comment file: "*" and "=" name none), macros,
// the start-up configuration step with the first catalog load, then the
// load again until a catalog with files is in memory. `comment_file`
// (kCommentFileNameChars + 1 bytes) gets the comment file's name, or ""
// when none was given. False when the user gave up at a catalog name
// prompt.
bool vlrimport_startup(int argc, const char* const* argv, char* comment_file);

// Clears the screen, gives the console its saved state back and ends the
// program with `status`.
[[noreturn]] void end_import(int status);

}  // namespace vlr::import
