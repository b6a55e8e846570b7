#include "vlrsplit/dialogue.h"

#include <cstring>
#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "catalog/copy.h"
#include "config/config_step.h"
#include "config/startup.h"
#include "console/dialog.h"
#include "console/filenames.h"
#include "console/name_prompt.h"
#include "console/screen.h"
#include "platform/dosfs.h"
#include "platform/notices.h"
#include "vlrsplit/split.h"
#include "vlrsplit/volume_list.h"

namespace vlr::split {
namespace {

constexpr int kParameters = 4;  // configuration file, input, first output, second output
constexpr const char* kOutputDefaults[2] = {"1ST_HALF.DIR", "2ND_HALF.DIR"};

// An error: its message where the cursor is, the console as it was, and
// the last screen left to be seen.
int fail(const char* text) {
  put_str(text, kToScreen);
  raw_mode(RawMode::restore);
  return 1;
}

struct Outputs {
  char name[2][kNameSize] = {};
  std::string parameter[2];  // DOS names from the command line, or empty
};

int open_input(CatalogInput& in) {
  next_message_line();
  if (!edit_file_name("input", "database", catalog.name)) return fail("");
  switch (in.open(catalog.name)) {
    case InputStatus::ok: return -1;
    case InputStatus::not_found: return fail("Can't open file\n");
    case InputStatus::no_memory: return fail("\nNot enough memory for I/O buffers\n");
    case InputStatus::foreign: return fail("Not a VOLARIUM database!\n");
    case InputStatus::release1: put_strs(kToScreen, {"This", release1_explanation, "\n"}); return fail("Bad version\n");
    case InputStatus::failed: break;
  }
  return fail("\nError reading input file\n");
}

// Asks for output k's name until it is one that may be written: not the
// input, not the other output, and an existing file only after Yes. False
// when the user gave up.
bool ask_output(int k, Outputs& out, const char* input) {
  char* name = out.name[k];
  merge_name(kOutputDefaults[k], input, name);
  if (!out.parameter[k].empty()) {
    char merged[kNameSize];
    merge_name(out.parameter[k].c_str(), name, merged);
    std::strcpy(name, merged);
  }
  for (;;) {
    put_str(format_message("\nEnter/edit name for output database number %d:\n", k + 1), kToScreen);
    if (!edit_name_here(name)) return false;
    if (blank_in_name(name) == Outcome::abandoned) continue;
    if (same_file(name, input)) {
      put_strs(kToScreen, {name, " is the input database, choose another name\n"});
      continue;
    }
    if (k == 1 && same_file(name, out.name[0])) {
      put_strs(kToScreen, {name, " is the first output database, choose another name\n"});
      continue;
    }
    return may_overwrite(name) == Outcome::done;
  }
}

int report(CopyResult r) {
  switch (r) {
    case CopyResult::ok: return -1;
    case CopyResult::read_failed: return fail("\nError reading input file\n");
    case CopyResult::no_memory: return fail("Not enough memory\n");
    case CopyResult::seek_failed: put_str("\nError positioning to patch number of files\n", kToScreen); break;
    default: break;
  }
  return fail("\nError writing output file\n");
}

// Writes both outputs (created when their names were accepted) and puts
// them in place: both complete on the disk before either takes its name.
int write_outputs(CatalogInput& in, const std::vector<VolumeRecord>& volumes, const Marks& marks,
                  CatalogOutput (&out)[2], const Outputs& names) {
  gotoxy(0, screen_rows() - 1);
  put_str("\nWriting...", kToScreen);
  if (int status = report(write_split(in, volumes, marks, out[0], out[1])); status >= 0) return status;
  in.close();
  bool closed = true;
  {
    // Their directory is synced once, after both have taken their names.
    platform::SavedTogether together;
    for (CatalogOutput& o : out)
      if (!o.commit()) {
        put_str("\nError closing output file\n", kToScreen);
        closed = false;
      }
  }
  if (!closed) return fail("");
  platform::queue_saved_notice({names.name[0], names.name[1]});
  return end_utility(0, "\n** Done **\n");
}

}  // namespace

int run(int argc, const char* const* argv) {
  begin_startup();
  put_str("\n\n", kToScreen);
  show_banner("VLRSPLIT - VOLARIUM database splitting utility version %s - %s", kVersionUtilities, MakerLine::with);
  new_line(kToScreen);
  compose_default_names();
  Outputs outputs;
  const int used = scan_command_line(argc, argv, kParameters);
  for (int k = 0; k < 2 && 3 + k <= used; ++k)
    if (std::strcmp(argv[3 + k], "*") != 0) outputs.parameter[k] = startup_name(argv[3 + k], ".DIR");
  banner_pause();
  if (!utility_config_step()) return fail("");

  CatalogInput in;
  if (int status = open_input(in); status >= 0) return status;
  const CatalogHeader& h = in.header();
  put_str(format_message("%d disks, %d subdirectories, %d files\n", h.nv, h.ns, h.nf), kToScreen);
  std::vector<VolumeRecord> volumes(h.nv);
  for (VolumeRecord& v : volumes)
    if (!in.next_volume(v)) return fail("\nError reading input file\n");
  char input[kNameSize];
  std::strcpy(input, catalog.name);
  // Each output is created as soon as its name is accepted, so that a
  // name that cannot be written is told before the list; it takes its
  // name only after W.
  CatalogOutput out[2];
  for (int k = 0; k < 2; ++k) {
    if (!ask_output(k, outputs, input)) return fail("");
    if (!out[k].create(outputs.name[k])) return fail("Can't open output file\n");
  }

  Marks marks(h.nv, 0);
  if (choose_volumes(volumes, marks) == ListChoice::abort) {
    end_utility(1, nullptr);
    put_str("\nAborting, no output files written\n", kToScreen);
    return 1;
  }
  return write_outputs(in, volumes, marks, out, outputs);
}

}  // namespace vlr::split
