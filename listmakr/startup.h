// LISTMAKR's start-up: everything from the program's start until its main
// menu runs.
#pragma once

namespace vlr::listmakr {

// A DOS date before 1990 asks whether to go on; No (the default) ends the
// program with exit status 0. Returns when the program goes on.
void check_date();

// Banner, pause, date check, break handling, file names, command line,
// macros and the start-up configuration step with the first catalog load.
void listmakr_startup(int argc, const char* const* argv);

}  // namespace vlr::listmakr
