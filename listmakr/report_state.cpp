/*
 * Gathers the resets of the selection, printer definition, output, report settings and volume list
 * into one function, and registers it with the program-wide state reset.
 */
#include "listmakr/report_state.h"

#include "config/program_state.h"
#include "listmakr/file_report.h"
#include "listmakr/output.h"
#include "listmakr/printer_def.h"
#include "listmakr/selection.h"
#include "listmakr/vollist.h"

namespace vlr::listmakr {

void reset_report_state() {
  reset_selection();
  reset_printer_def();
  reset_output();
  reset_report_settings();
  reset_volume_list();
}

void register_report_state() { register_program_state_reset(reset_report_state); }

}  // namespace vlr::listmakr
