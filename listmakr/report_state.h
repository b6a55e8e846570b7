// LISTMAKR's own program-wide state: file selection, the printer
// definition, the output state, the report settings and the volume
// listing's sort option.
#pragma once

namespace vlr::listmakr {

// Puts all of it back as at program start.
void reset_report_state();

// Makes reset_program_state() reset it too (called once at start-up, and
// by the tests).
void register_report_state();

}  // namespace vlr::listmakr
