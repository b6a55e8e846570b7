/*
 * Leads the user through copying one catalog into a new one with .ID entries added. Control runs
 * straight through run: configuration, input, output name, copy, commit; a helper that fails or is
 * given up ends it early with status 1. The names pass through the shared catalog.name, which
 * holds the input's name first and the output's afterwards, so the input name is saved before the
 * output is asked for. The output is committed only after the copy has succeeded and the input is
 * closed.
 */
#include "vlrstubs/dialogue.h"

#include <cstdint>
#include <cstring>

#include "catalog/catalog.h"
#include "catalog/copy.h"
#include "config/config_step.h"
#include "config/startup.h"
#include "console/dialog.h"
#include "console/filenames.h"
#include "console/name_prompt.h"
#include "console/screen.h"
#include "platform/notices.h"
#include "vlrstubs/id_entries.h"

namespace vlr::stubs {
namespace {

constexpr int kParameters = 2;  // configuration file, catalog file
constexpr const char* kOutputBase = "ID-ADDED";

constexpr const char* kDone = "** Done **\n";

int finish(int status) { return end_utility(status, kDone); }
// Esc at a question: the end, "** Done **" included, with status 1.
int give_up() {
  end_utility(0, kDone);
  return 1;
}

enum class Opened { ok, gave_up, refused };

// Asks for the input (unless the command line named it) until it opens,
// the user gives up, or the file is no catalog this program can copy.
Opened open_input(CatalogInput& in, bool ask) {
  // Only a file that was not found leads to another round; the other failures end the program.
  // Since `ask` is set after the first look, a wrong name from the command line is tried once and
  // then offered for editing.
  for (;;) {
    if (ask) {
      next_message_line();
      if (!edit_file_name("input", "database", catalog.name)) return Opened::gave_up;
    }
    ask = true;
    switch (in.open(catalog.name)) {
      case InputStatus::ok: return Opened::ok;
      case InputStatus::not_found: message(format_message("Can't open file %s", catalog.name), kMsgNoWait); break;
      case InputStatus::foreign: message("Not a VOLARIUM database!", 0); return Opened::refused;
      case InputStatus::release1:
        next_message_line();
        put_strs(kToScreen, {"This", release1_explanation, "\n"});
        message("Bad version", 0);
        return Opened::refused;
      case InputStatus::no_memory: message("Out of memory!", 0); return Opened::refused;
      case InputStatus::failed: message("Error reading input file", 0); return Opened::refused;
    }
  }
}

// Asks for the output name, proposing ID-ADDED beside the input, until a
// file of that name can be created. False when the user gave up.
bool create_output(CatalogOutput& out, const char* input) {
  for (;;) {
    // Built anew in each round, so a refused name is not proposed again. This overwrites
    // catalog.name, so `input` must be a separate buffer.
    merge_name(kOutputBase, input, catalog.name);
    next_message_line();
    if (!edit_file_name("output", "database", catalog.name)) return false;
    // Comes before the checks, so that the comparison, the overwrite question and the creation all
    // see the same name.
    trim_blanks(catalog.name);
    if (same_file(catalog.name, input)) {
      message(format_message("%s is the input database, choose another output name", catalog.name), 0);
      continue;
    }
    // A refused overwrite leads back to the name question and does not end the program.
    if (may_overwrite(catalog.name) == Outcome::abandoned) continue;
    if (out.create(catalog.name)) return true;
    message(format_message("Can't open output file %s", catalog.name), kMsgNoWait);
  }
}

void report_failure(CopyResult r) {
  switch (r) {
    case CopyResult::ok: break;
    case CopyResult::read_failed: message("Error reading input file", 0); break;
    case CopyResult::seek_failed:
      // Gives two messages: this one names the step that failed, and the fall-through adds the
      // general write error.
      message("Error positioning to patch number of files", kMsgNoAlarm | kMsgNoWait);
      [[fallthrough]];
    case CopyResult::write_failed: message("Error writing output file", 0); break;
    case CopyResult::too_large:
      message(
          format_message("Too many file records with the .ID entries (at most %zu), nothing written", kMaxCatalogCount),
          0);
      break;
    case CopyResult::no_memory: message("Out of memory!", 0); break;
  }
}

}  // namespace

int run(int argc, const char* const* argv) {
  begin_startup();
  put_str("\n\n", kToScreen);
  show_banner("VLRSTUBS - VOLARIUM database modification utility version %s - %s", kVersionUtilities);
  new_line(kToScreen);
  banner_pause();
  compose_default_names();
  scan_command_line(argc, argv, kParameters);
  // Read before the configuration step, so nothing that step does to the flag can change whether
  // the input is asked for.
  const bool name_given = catalog.name_given;
  if (!utility_config_step()) return finish(1);

  CatalogInput in;
  switch (open_input(in, !name_given)) {
    case Opened::ok: break;
    case Opened::gave_up: return give_up();
    case Opened::refused: return finish(1);
  }
  const CatalogHeader& h = in.header();
  next_message_line();
  put_line(format_message("%d disks, %d subdirectories, %d files", h.nv, h.ns, h.nf), kToScreen);

  char input[kNameSize];
  // create_output replaces catalog.name with the output's name, yet still needs the input's to
  // build its proposal and to refuse the input itself.
  std::strcpy(input, catalog.name);
  CatalogOutput out;
  if (!create_output(out, input)) return give_up();
  put_strs(kToScreen, {"\nWriting to ", catalog.name, "..."});
  show_cursor();

  std::uint16_t entries = 0;
  const CopyResult r = write_id_added(in, out, entries);
  // A failed seek can come only from patching the count, after the last record was written, so the
  // number of entries is complete in that case too.
  if (entries > 0 && (r == CopyResult::ok || r == CopyResult::seek_failed)) {
    next_message_line();
    put_line(format_message("%d .ID entries made", entries), kToScreen);
  }
  // Returning here skips the commit, so an incomplete copy is not put in place under the output
  // name.
  if (r != CopyResult::ok) {
    report_failure(r);
    return finish(1);
  }
  in.close();
  if (!out.commit()) {
    message("Error closing output file", 0);
    return finish(1);
  }
  // Queued only once the commit has succeeded; catalog.name holds the output's name by now.
  platform::queue_saved_notice({catalog.name});
  return finish(0);
}

}  // namespace vlr::stubs
