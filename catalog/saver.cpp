/*
 * Streams the in-memory catalog to a file under a name the user confirms. save_catalog first
 * settles the name, backup, drive and overwriting, then opens a replacing stream, has
 * write_catalog fill it, and closes it; the old file gives way only at that close. Both work on
 * the global catalog, whose name is edited in place and whose modified flag is cleared only after
 * a successful close.
 */
#include "catalog/saver.h"

#include <cstdint>
#include <memory>

#include "base/settings.h"
#include "catalog/catalog.h"
#include "catalog/records.h"
#include "console/dialog.h"
#include "console/filenames.h"
#include "console/name_prompt.h"
#include "console/screen.h"
#include "platform/ascii.h"
#include "platform/machine.h"
#include "platform/notices.h"

namespace vlr {

using platform::ReplaceFailure;

bool write_catalog(platform::Stream& out) {
  // The counts go out ahead of the records, and each loop below must write exactly that many,
  // since a reader has only the counts to tell where one kind of record ends.
  if (!write_header(out, catalog.nv, catalog.ns, catalog.nf)) return false;
  for (std::uint16_t i = 0; i < catalog.nv; ++i)
    if (!write_volume(out, catalog.volumes[i])) return false;
  for (std::uint16_t i = 0; i < catalog.ns; ++i)
    if (!write_subdir(out, catalog.subdir_owner[i], catalog.subdir_names[i])) return false;
  for (std::uint16_t i = 0; i < catalog.nf; ++i)
    if (!write_file_record(out, catalog.files[i])) return false;
  return true;
}

namespace {

// DOS names are equal without regard to the case of their letters.
bool same_name(const char* a, const char* b) {
  for (; *a && platform::upper_ascii(*a) == platform::upper_ascii(*b); ++a, ++b) {}
  // The loop stops at the first difference or at the end of a, so this is true only when both
  // names ended together: CAT against CATS compares NUL with S and fails.
  return platform::upper_ascii(*a) == platform::upper_ascii(*b);
}

void show_close_failure(ReplaceFailure failure, const char* backup) {
  switch (failure) {
    case ReplaceFailure::erase_backup: message("Unable to erase old .BAK file, new file not saved", 0); break;
    case ReplaceFailure::make_backup:
      message(format_message("Unable to rename %s as %s, new file not saved", catalog.name, backup), 0);
      break;
    default: message("Error closing file", 0); break;
  }
}

}  // namespace

bool save_catalog() {
  if (catalog.nv == 0) {
    message("No disks in database", kMsgNoWait);
    return false;
  }
  next_message_line();
  if (!edit_file_name("output", "database", catalog.name)) return false;
  if (blank_in_name(catalog.name) == Outcome::abandoned) return false;  // trims the trailing blanks first

  char backup[kNameSize];
  merge_name(".BAK", catalog.name, backup);
  const bool keep_backup = settings.flag(kFlagCreateBak) != 0;
  if (keep_backup && same_name(catalog.name, backup)) {
    message("You don't really want to use .BAK as the file extension do you?", 0);
    return false;
  }
  if (check_drive(catalog.name) == Outcome::abandoned) return false;

  platform::DosFs& dos = platform::machine().dos;
  // Both answers are taken before the stream opens, since a successful close changes which files
  // exist and the closing messages need the earlier state.
  const bool replaces = dos.exists(catalog.name);
  const bool replaces_backup = keep_backup && replaces && dos.exists(backup);
  if (replaces && !keep_backup) {
    put_strs(kToScreen, {catalog.name, " already exists, OK to overwrite it (Y/N)? "});
    if (!yes_no(YesNoDefault::none)) {
      message("Database not saved", kMsgNoAlarm);
      return false;
    }
  }

  // Handed by address to the open and read once close has failed, so it is declared before the
  // stream and outlives it.
  ReplaceFailure failure = ReplaceFailure::none;
  platform::StreamPtr out = dos.open_replacing_keeping(catalog.name, keep_backup ? backup : "", &failure);
  if (!out) {
    message(format_message("Unable to open file %s for output", catalog.name), 0);
    return false;
  }
  put_strs(kToScreen, {"\nSaving to file ", catalog.name, "..."});
  show_cursor();
  if (!write_catalog(*out)) {
    message("Error writing file", 0);
    return false;  // the partly written file goes with the stream
  }
  if (!out->close()) {
    show_close_failure(failure, backup);
    return false;
  }
  if (replaces_backup) put_str("\nErasing old .BAK file", kToScreen);
  if (keep_backup && replaces) put_strs(kToScreen, {"\nOld file renamed ", backup, "\n"});
  put_line("\nReady", kToScreen);
  platform::queue_saved_notice({catalog.name}, keep_backup && replaces ? backup : "");
  catalog.modified = false;
  return true;
}

}  // namespace vlr
