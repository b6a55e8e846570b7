#include "vlrmerge/dialogue.h"

#include <cstring>
#include <string>

#include "base/settings.h"
#include "catalog/copy.h"
#include "config/config_step.h"
#include "config/startup.h"
#include "console/dialog.h"
#include "console/filenames.h"
#include "console/lineedit.h"
#include "console/name_prompt.h"
#include "console/screen.h"
#include "platform/machine.h"
#include "platform/notices.h"
#include "platform/services.h"
#include "vlrmerge/merge.h"

namespace vlr::merge {
namespace {

constexpr int kParameters = 6;
constexpr int kCategoryLength = 64;
constexpr const char* kOrdinal[2] = {"first", "second"};

// A name of the dialogue and whether the command line gave it.
struct Name {
  char text[kNameSize] = {};
  bool given = false;
};

struct Category {
  char text[kCategoryLength + 1] = {};
  bool given = false;
  const char* value() const { return text[0] != '\0' ? text : nullptr; }
  // Up to kCategoryLength characters of `from`, ending before its first
  // control character (0x00-0x1F, 0x7F or 0xFF): a line feed or the end
  // mark would break the line in the catalog.
  void take(const char* from) {
    std::size_t n = 0;
    for (; n < kCategoryLength && from[n] != '\0'; ++n) {
      const auto c = static_cast<unsigned char>(from[n]);
      if (c < 0x20 || c == 0x7F || c == 0xFF) break;
    }
    std::memcpy(text, from, n);
    text[n] = '\0';
  }
};

struct Names {
  Name input[2];
  Name output;
  Category category[2];
};

int finish(int status) { return end_utility(status, "** Done **\n"); }

// A failure while the inputs are read: the message, then the end.
int fail(const char* text) {
  message(text, 0);
  return finish(1);
}

// The defaults: inputs from VLRIDIR and the current directory with the
// extension .DIR, the output MERGED.DIR where the inputs are.
void compose_defaults(Names& n) {
  compose_default_names();
  const std::string dir = current_dos_directory();
  const std::optional<std::string> idir = startup_variable("VLRIDIR", ".DIR");
  const OwnedText input = compose_name(idir ? idir->c_str() : nullptr, dir.c_str(), ".DIR");
  for (Name& in : n.input) std::strcpy(in.text, input ? input.get() : "");
  merge_name("MERGED.DIR", n.input[0].text, n.output.text);
}

// "*" keeps the default; "=" as the first input takes the configuration
// file's name with .DIR.
void take_name(const char* parameter, Name& name, bool first_input) {
  name.given = true;
  if (std::strcmp(parameter, "*") == 0) return;
  char merged[kNameSize];
  if (first_input && std::strcmp(parameter, "=") == 0)
    merge_name(".DIR", config_file.name, merged);
  else
    merge_name(startup_name(parameter, ".DIR").c_str(), name.text, merged);
  std::strcpy(name.text, merged);
}

void take_category(const char* parameter, Category& category) {
  category.given = true;
  if (std::strcmp(parameter, "-") == 0) return;
  category.take(parameter);
}

void take_parameters(int argc, const char* const* argv, Names& n) {
  Name* names[] = {&n.input[0], &n.input[1], &n.output};
  for (int i = 1; i < argc; ++i) {
    if (i > kParameters) {
      report_extra_parameter(argv[i]);
      return;
    }
    if (i == 1) apply_config_parameter(argv[i]);
    if (i >= 2 && i <= 4) take_name(argv[i], *names[i - 2], i == 2);
    if (i >= 5) take_category(argv[i], n.category[i - 5]);
  }
}

// Asks for a name until it is not empty. False after Esc.
bool ask_name(const char* prompt, const char* empty_message, Name& name) {
  for (;;) {
    put_str(prompt, kToScreen);
    if (!edit_name_here(name.text)) return false;
    if (trim_blanks(name.text) > 0) return true;
    message(empty_message, 0);
  }
}

// Opens input k and shows its counts; the exit status of a failure, or -1.
int open_input(CatalogInput& in, int k, Name& name) {
  const std::string prompt = std::string("\nEnter/edit name of ") + kOrdinal[k] + " input database:";
  if (!name.given && !ask_name(prompt.c_str(), "Need a file name!", name)) return finish(1);
  switch (in.open(name.text)) {
    case InputStatus::ok: break;
    case InputStatus::not_found: return fail(format_message("Can't open file %s", name.text));
    case InputStatus::foreign: return fail(format_message("%s is not a VOLARIUM database!", name.text));
    case InputStatus::release1:
      next_message_line();
      put_strs(kToScreen, {name.text, release1_explanation, "\n"});
      return fail("Bad version");
    case InputStatus::no_memory: return fail("Out of memory!");
    case InputStatus::failed: return fail(format_message("Error reading input file %s", name.text));
  }
  const CatalogHeader& h = in.header();
  next_message_line();
  put_line(format_message("%s: %d disks, %d subdirectories, %d files", name.text, h.nv, h.ns, h.nf), kToScreen);
  return -1;
}

// Names and creates the output. False when the user gave up or it cannot
// be created (after the message).
bool create_output(CatalogOutput& out, Names& n) {
  for (;;) {
    if (!n.output.given && !ask_name("\nEnter/edit name for merged database:", "Need an output file name", n.output))
      return false;
    n.output.given = false;
    trim_blanks(n.output.text);
    if (same_file(n.output.text, n.input[0].text) || same_file(n.output.text, n.input[1].text)) {
      message(format_message("%s is an input database, choose another output name", n.output.text), 0);
      continue;
    }
    if (may_overwrite(n.output.text) == Outcome::abandoned) return false;
    if (out.create(n.output.text)) return true;
    message(format_message("Can't open output file %s\n", n.output.text), 0);
    return false;
  }
}

// The common categories not given on the command line. False after Esc.
bool ask_categories(Names& n) {
  if (!n.category[0].given)
    put_str(
        "\nYou may specify common categories to be assigned to all files from\n"
        "each database, or just hit return if you do not want to do this.\n"
        "In any case, existing categories will not be overwritten",
        kToScreen);
  for (int k = 0; k < 2; ++k) {
    Category& c = n.category[k];
    if (c.given) continue;
    put_strs(kToScreen, {"\nEnter common category for files from ", kOrdinal[k], " database:"});
    const OwnedText answer = getname(kCategoryLength, 0, "");
    if (edit.escape) return false;
    if (answer) c.take(answer.get());
  }
  return true;
}

int report(CopyResult r, CatalogInput (&in)[2], const Names& n) {
  switch (r) {
    case CopyResult::ok: return -1;
    case CopyResult::read_failed:
      return fail(format_message("Error reading input file %s", n.input[in[0].failed() ? 0 : 1].text));
    case CopyResult::no_memory: return fail("Out of memory!");
    default: return fail("Error writing output file");
  }
}

}  // namespace

int run(int argc, const char* const* argv) {
  begin_startup();
  show_banner("VOLARIUM database merging utility version %s - %s", kVersionUtilities, MakerLine::with);
  Names n;
  compose_defaults(n);
  take_parameters(argc, argv, n);
  banner_pause();
  utility_config_step();

  CatalogInput in[2];
  for (int k = 0; k < 2; ++k)
    if (int status = open_input(in[k], k, n.input[k]); status >= 0) return status;
  if (!fits_one_catalog(in[0].header(), in[1].header()))
    return fail(format_message("Too many records for one database (at most %zu disks and %zu of the others)",
                               kMaxVolumes, kMaxCatalogCount));
  VolumeNames names;
  if (!names.allocate(std::size_t{in[0].header().nv} + in[1].header().nv)) return fail("Out of memory!");
  CatalogOutput out;
  if (!create_output(out, n)) return finish(1);
  if (!ask_categories(n)) return finish(1);

  if (int status = report(write_head(in[0], in[1], out, names), in, n); status >= 0) return status;
  for (const char* name : names.duplicates()) message(format_message("Error: duplicate volume name %s", name), 0);
  const CopyResult r = write_rest(in[0], in[1], out, n.category[0].value(), n.category[1].value());
  if (int status = report(r, in, n); status >= 0) return status;
  in[0].close();
  in[1].close();
  if (!out.commit()) return fail("Error closing output file");
  platform::queue_saved_notice({n.output.text});
  return finish(0);
}

}  // namespace vlr::merge
