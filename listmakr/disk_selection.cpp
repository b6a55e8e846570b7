// Disk selection: the option line, the disk name and date questions and
// the disk test over the files.
#include "listmakr/disk_selection.h"

#include <cstdint>

#include "catalog/catalog.h"
#include "catalog/records.h"
#include "console/dialog.h"
#include "console/keyboard.h"
#include "console/lineedit.h"
#include "console/screen.h"
#include "listmakr/selection.h"

namespace vlr::listmakr {
namespace {

constexpr int kOptionLineLength = 19;
constexpr int kOptionAll = 0, kOptionName = 1, kOptionDate = 2;

// The subscript is not checked here, so the option must already lie within kOptionAll to
// kOptionDate; ask_options sees to that.
bool& chosen(int option) { return selection.chosen[option - kLowestOption]; }

// A refused answer: its message with the alarm and a wait.
Outcome refuse(const char* text) {
  message(text, 0);
  return Outcome::abandoned;
}

// Reads the option line into the option list.
Outcome take_options() {
  put_strs(kToScreen, {"\nAvailable selection options (* and ? wildcards allowed in names):\n"
                       "   1 - disk name\n"
                       "   2 - date indexed\n"
                       "Enter list of desired options, 0 or RETURN for all disks, ",
                       abort_key_text, "\n"});
  // Cleared beforehand so that the test after getname tells an abandoned answer from an empty one,
  // which goes on to select all disks.
  edit.escape = false;
  OwnedText line = getname(kOptionLineLength, 1, nullptr);
  if (edit.escape) return Outcome::abandoned;
  selection.option_count = 0;
  char token[kOptionLineLength + 1];
  for (const char* p = line ? line.get() : ""; next_option_token(p, token, sizeof token);) {
    if (selection.option_count == kMaxDiskOptions) return refuse("Too many selection options");
    int value = 0;
    if (!read_option_number(token, value)) return refuse(format_message("Error, bad selection option %s", token));
    // Clamped because a bare cast could wrap into a valid option: 65537 would become 1, the disk
    // name. Stored as 32767 it is refused in ask_options.
    selection.options[selection.option_count++] = static_cast<std::int16_t>(value < INT16_MIN   ? INT16_MIN
                                                                            : value > INT16_MAX ? INT16_MAX
                                                                                                : value);
  }
  // Option 0 sets a flag that disk_passes does not test, so it filters nothing; typed together
  // with 1, the name still decides.
  if (selection.option_count == 0) selection.options[selection.option_count++] = kOptionAll;
  return Outcome::done;
}

// The disk name pattern; false when the answer is empty or abandoned.
bool ask_disk_name() {
  put_str("Enter disk name: ", kToScreen);
  OwnedText typed = getname(kVolumeNameLength, 1, nullptr);
  if (!typed) return false;
  selection.disk = padded_disk_name(std::move(typed));
  return selection.disk != nullptr;
}

// Takes the options in the order typed.
Outcome ask_options() {
  for (bool& c : selection.chosen) c = false;
  // Option 1 typed twice asks for the name twice, and the later pattern replaces the earlier.
  for (int k = 0; k < selection.option_count; ++k) {
    const int option = selection.options[k];
    if (option < kOptionAll || option > kOptionDate)
      return refuse(format_message("Illegal selection option %d", option));
    chosen(option) = true;
    if (option == kOptionName && !ask_disk_name()) return Outcome::abandoned;
    if (option == kOptionDate && !ask_date_range(selection.earliest, selection.latest)) return Outcome::abandoned;
  }
  return Outcome::done;
}

// A disk must pass each chosen test, and both ends of the date range count as inside. The volume
// number is checked first because it indexes the volumes array.
bool disk_passes(std::uint16_t volume) {
  if (volume >= catalog.nv) return false;
  const VolumeRecord& v = catalog.volumes[volume];
  if (chosen(kOptionName) && !pattern_match(selection.disk.get(), v.name)) return false;
  if (chosen(kOptionDate) && (v.date < selection.earliest || v.date > selection.latest)) return false;
  return true;
}

Outcome run_disk_selection() {
  if (take_options() == Outcome::abandoned || ask_options() == Outcome::abandoned) return Outcome::abandoned;
  put_str("Selecting...", kToScreen);
  std::uint16_t count = 0;
  // Numbers go straight into the selection index, but catalog.selected is set only after a match:
  // when nothing matches, index and count stay as they were.
  for (std::uint16_t file = 0; file < catalog.nf; ++file)
    if (disk_passes(catalog.files[file].volume_number())) catalog.selection[count++] = file;
  new_line(kToScreen);
  if (count == 0) {
    message("No disks match selection criteria", kMsgNoAlarm);
    return Outcome::abandoned;
  }
  catalog.selected = count;
  return Outcome::done;
}

}  // namespace

// The name pattern lives only for this call: it is dropped at the start and again after either
// outcome, so run_disk_selection can return early without freeing it.
Outcome disk_selection() {
  selection.disk.reset();
  catalog.previous_subset = false;
  const Outcome result = run_disk_selection();
  selection.disk.reset();
  return result;
}

}  // namespace vlr::listmakr
