// The file report procedure and the listing kinds 0 and 1.
#include "listmakr/file_report.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <span>

#include "base/settings.h"
#include "catalog/catalog.h"
#include "catalog/records.h"
#include "catalog/statistics.h"
#include "console/dialog.h"
#include "console/keyboard.h"
#include "console/lineedit.h"
#include "listmakr/covers.h"
#include "listmakr/entry.h"
#include "listmakr/output.h"
#include "listmakr/selection.h"
#include "listmakr/sort_question.h"
#include "query/backup.h"
#include "query/compare.h"

namespace vlr::listmakr {

ReportSettings report_settings;

void reset_report_settings() { report_settings = ReportSettings{}; }

namespace {

// "How many ..." with the default shown in 2 columns and the cursor on it.
long ask_small_number(const char* question, long default_value) {
  char shown[24];
  std::snprintf(shown, sizeof shown, "%-2ld", default_value);
  put_strs(kToScreen, {question, shown});
  put_spaces(-2, kToScreen);
  edit.escape = false;
  const long value = get_number(default_value, 2);
  new_line(kToScreen);
  return value;
}

// The column count; 0 when abandoned.
int ask_columns(const char* kind_name) {
  for (;;) {
    char question[80];
    std::snprintf(question, sizeof question, "How many columns for %s: ", kind_name);
    const long columns = ask_small_number(question, report_settings.columns);
    if (edit.escape) return 0;
    if (columns >= 1 && columns <= kMaxColumns) {
      report_settings.columns = static_cast<std::uint16_t>(columns);
      return static_cast<int>(columns);
    }
    message("The number of columns must be at least 1", kMsgNoWait);
    new_line(kToScreen);  // the question again on a row of its own
  }
}

// ---- kind 0: multi-column listing

// Grouped by the first key.
bool choose_listing_files(ReportRun& run) {
  if (file_selection() != Outcome::done) return false;
  const std::optional<query::SortKeyList> keys = sort_files(kSortAsk);
  if (!keys) return false;
  run.group_keys = keys->first(1);
  return true;
}

bool skip_nothing(ReportRun&, std::uint32_t) { return false; }

// ---- kind 1: files not backed up

bool choose_unbacked_files(ReportRun& run) {
  put_str("\nEnter name (no wildcards) of disk to check for backups: ", kToScreen);
  OwnedText typed = getname(kVolumeNameLength, 1, nullptr);
  new_line(kToScreen);
  if (!typed) return false;
  char name[kVolumeNameLength + 1];
  pad_volume_name(typed.get(), name);
  std::uint16_t disk = 0;
  while (disk < catalog.nv && std::memcmp(catalog.volumes[disk].name, name, kVolumeNameLength) != 0) ++disk;
  if (disk == catalog.nv) {
    message("Disk not found in database", 0);
    return false;
  }
  run.disk_under_test = disk;
  const BackupCheckScope backup_check_mode(disk);
  if (file_selection() != Outcome::done) return false;
  const std::optional<query::SortKeyList> keys = sort_files(kSortAsSet, query::SortKeyList::backup_check(disk));
  if (!keys) return false;
  run.group_keys = keys->without_grouping().first(1);
  return true;
}

bool skip_backed_up(ReportRun& run, std::uint32_t k) {
  const FileRecord& f = catalog.files[catalog.selection[k]];
  const std::span<const std::uint16_t> sorted(catalog.selection.get(), catalog.selected);
  return f.volume_number() != run.disk_under_test || is_id_entry(f) ||
         query::has_current_backup(sorted, run.disk_under_test, k, run.next_other_disk);
}

bool no_group_handling(ReportRun&, std::uint16_t) { return false; }

const ReportKindSpec kReportKinds[] = {
    {"multi-column listing", nullptr, choose_listing_files, skip_nothing, start_listing_page, print_listing_page,
     no_group_handling},
    {"files not backed up", nullptr, choose_unbacked_files, skip_backed_up, start_listing_page, print_listing_page,
     no_group_handling},
    {"disk covers", cover_geometry, choose_cover_files, skip_disk_id_entry, start_cover_page, print_cover_page,
     finish_cover_at_new_disk},
};
constexpr std::uint16_t kKindCount = sizeof kReportKinds / sizeof kReportKinds[0];

// ---- laying out the pages

int body_lines(const ReportRun& run) { return output.lines_per_page - run.heading_lines; }

// Prints the page (its columns in use); the next entry starts a new one.
void finish_page(ReportRun& run, const ReportKindSpec& spec) {
  spec.print_page(run);
  run.page_open = false;
  run.lines_used = 0;
}

// Starts a page at selection position k; false when the report must stop.
bool open_page(ReportRun& run, const ReportKindSpec& spec, std::uint32_t k) {
  run.position = k;
  run.buffer.start_page();
  run.page_open = true;
  run.lines_used = 0;
  spec.start_page(run);
  if (run.stop) return false;
  if (body_lines(run) >= 1) return true;
  message("The page has no room for entries below its headings", 0);
  return false;
}

// The group's blank lines before an entry.
void add_group_lines(ReportRun& run) {
  for (int k = 0; k < run.group_blank_lines && run.lines_used <= output.lines_per_page; ++k) {
    run.buffer.append_empty_line();
    ++run.lines_used;
  }
}

// Builds the entry of `file` at the page's write place; its lines.
int build_at_write_place(ReportRun& run, std::uint16_t file, std::size_t& bytes) {
  return build_entry(file, run.previous, run.base_width, run.volume_column, run.column_width, run.buffer.write_place(),
                     run.buffer.room(), &bytes);
}

enum class Placement { fits, next_column, page_full, too_tall };

// Places the entry of `file` (after its group's blank lines) in the column
// being filled, if it fits there. Alone in its column an entry must fit:
// the group's blank lines above it are dropped, or it is too tall.
Placement place_entry(ReportRun& run, std::uint16_t file, bool new_group) {
  const bool column_top = run.lines_used == 0;
  const std::size_t top = run.buffer.mark();
  if (new_group) add_group_lines(run);
  std::size_t bytes = 0;
  int lines = build_at_write_place(run, file, bytes);
  if (run.lines_used + lines > body_lines(run)) {
    if (!column_top) return run.buffer.columns_used() == run.columns ? Placement::page_full : Placement::next_column;
    if (lines > body_lines(run)) return Placement::too_tall;
    run.buffer.rewind(top);
    run.lines_used = 0;
    lines = build_at_write_place(run, file, bytes);
  }
  run.buffer.append_entry(bytes);
  run.lines_used += lines;
  run.previous = file;
  return Placement::fits;
}

// The selection visits the records in sorted order, far from the order
// they lie in memory: the records of the entries a little ahead, and then
// their texts and grouping keys, are fetched while the entries before them
// are built.
// Inlined: a call to a function that only fetches ahead counts as having no
// effect, and the compiler drops it.
[[gnu::always_inline]] inline void fetch_ahead(const ReportRun& run, std::uint32_t k, std::uint32_t count) {
  constexpr std::uint32_t kRecordsAhead = 16;
  constexpr std::uint32_t kTextsAhead = 8;
  if (k + kRecordsAhead < count) {
    const std::uint16_t n = catalog.selection[k + kRecordsAhead];
    if (n < catalog.nf) {
      const char* record = reinterpret_cast<const char*>(&catalog.files[n]);
      __builtin_prefetch(record);
      __builtin_prefetch(record + sizeof(FileRecord) - 1);
    }
  }
  if (k + kTextsAhead < count) {
    const std::uint16_t n = catalog.selection[k + kTextsAhead];
    if (n < catalog.nf) {
      const FileRecord& f = catalog.files[n];
      if (f.comment != nullptr) __builtin_prefetch(f.comment);
      if (f.category != nullptr) __builtin_prefetch(f.category);
      run.groups->fetch(n);
    }
  }
}

void print_entries(ReportRun& run, const ReportKindSpec& spec) {
  const std::uint32_t count = catalog.selected;
  for (std::uint32_t k = 0; k < count && !run.stop;) {
    fetch_ahead(run, k, count);
    const std::uint16_t file = catalog.selection[k];
    if (file >= catalog.nf || spec.skip(run, k)) {
      ++k;
      continue;
    }
    if (!run.page_open && !open_page(run, spec, k)) return;
    const bool new_group = run.groups->starts_group(run.previous, file);
    if (new_group && spec.new_group(run, file)) {
      if (run.stop) return;
      continue;
    }
    // A column or page that is full is closed and the entry taken again.
    switch (place_entry(run, file, new_group)) {
      case Placement::fits: ++k; break;
      case Placement::next_column:
        run.buffer.close_column();
        run.lines_used = 0;
        break;
      case Placement::page_full:
        run.buffer.close_column();
        finish_page(run, spec);
        break;
      case Placement::too_tall: message("An entry is taller than the page's room for entries", 0); return;
    }
  }
  run.last_page = true;
  if (!run.stop && run.page_open) spec.print_page(run);
}

}  // namespace

void column_heading(char* out, std::size_t size, bool volume_column) {
  std::snprintf(out, size, "%s", "  File name ");
  auto add = [&](const char* piece) {
    const std::size_t used = std::strlen(out);
    std::snprintf(out + used, size - used, "%s", piece);
  };
  if (flag_on(kFlagDuplicate)) add(" ");
  if (flag_on(kFlagSize)) add("    Size");
  if (flag_on(kFlagDate)) {
    if (flag_on(kFlagTime)) {
      add(flag_on(kFlagSeconds) ? "     Last updated   " : "    Last updated ");
    } else {
      add("   Updated");
    }
    if (settings.word(kWordDateStyle) == 3) add(" ");
  }
  if (volume_column) add("  Disk volume");
  if (flag_on(kFlagSubdirectory)) add(" Subdirectory");
}

namespace {

// The column heading over every column, without blanks after the last.
void column_heading_line(const ReportRun& run) {
  const char* heading = run.heading;
  // What the last column shows: the heading cut to the column, then
  // without its trailing blanks.
  int shown = std::min(static_cast<int>(std::strlen(heading)), run.column_width);
  while (shown > 0 && heading[shown - 1] == ' ') --shown;
  for (int c = 0; c < run.columns; ++c) {
    if (c > 0) put_spaces(2, run.to);
    put_field(c + 1 == run.columns ? shown : run.column_width, heading, run.to);
  }
  new_line(run.to);
}

}  // namespace

void start_listing_page(ReportRun& run) {
  if (on_paper() && output.headers) page_start_on_paper(run.page <= 1, settings.word(kWordBottomMargin));
  run.heading_lines = 0;
  if (output.headers) {
    header_line(" File Listing", run.total_width, run.page, run.to);
    heading_lines(run.heading_lines, run.to, false);
    if (run.kind == kReportNotBackedUp) {
      put_strs(run.to, {"Files on ", catalog.volumes[run.disk_under_test].name, " without current backups\n"});
      heading_lines(run.heading_lines, run.to, false);
    }
    column_heading_line(run);
    heading_lines(run.heading_lines, run.to, true);
  }
  ++run.page;
}

bool print_page_lines(ReportRun& run, PageLineWriter write_line, bool drop_trailing_empty) {
  const int columns = run.buffer.columns_used();
  int held = 0;  // empty lines not yet written
  PageBuffer::Lines lines(run.buffer);
  char line[kMaxColumns * 82 + 1];  // and the line feed
  platform::Stream& stream = output_stream();
  for (int row = 0; row < body_lines(run); ++row) {
    std::size_t n = 0;
    for (int c = 0; c < columns; ++c) {
      std::size_t length = 0;
      const char* text = lines.next(c, length);
      std::size_t width = static_cast<std::size_t>(run.column_width) + 2;
      if (width > sizeof line - 1 - n) width = sizeof line - 1 - n;
      const std::size_t shown = length < width ? length : width;
      std::memcpy(line + n, text, shown);
      std::memset(line + n + shown, ' ', width - shown);
      n += width;
    }
    while (n > 0 && line[n - 1] == ' ') --n;
    if (drop_trailing_empty && n == 0) {
      ++held;
      continue;
    }
    for (; held > 0; --held) write_line(run, line, 0);
    line[n] = '\n';
    write_line(run, line, static_cast<int>(n));
    if (run.to == kToOutput && stream.error()) return false;
    poll_keyboard();
    if (keyboard.interrupt_request != 0 && abort_printing()) {
      run.stop = true;
      return false;
    }
  }
  return true;
}

void print_listing_page(ReportRun& run) {
  // The left margin before every line with text. On the screen the empty
  // lines after the report's last entry are left out, so that a short
  // listing stays in view above "Hit any key to return to menu...". On
  // paper the page's lines are gathered and written at once.
  const bool last_on_screen = run.last_page && run.to == kToScreen;
  run.page_text.clear();
  print_page_lines(
      run,
      [](ReportRun& r, const char* text, int length) {
        if (r.to == kToOutput) {
          if (length > 0) r.page_text.append(output.left_margin, ' ');
          r.page_text.append(text, static_cast<std::size_t>(length));
          r.page_text += '\n';
          return;
        }
        if (length > 0) {
          put_spaces(output.left_margin, r.to);
          put_text(text, length, r.to);
        }
        new_line(r.to);
      },
      last_on_screen);
  put_text(run.page_text.data(), static_cast<int>(run.page_text.size()), run.to);
}

void file_report(std::uint16_t kind) {
  if (kind >= kKindCount) return;
  const ReportKindSpec& spec = kReportKinds[kind];
  if (no_files()) return;
  clear_screen(kToScreen);
  if (read_printer_config(PrinterConfigRead::when_missing) == Outcome::abandoned) return;
  ReportRun run;
  run.kind = kind;
  run.columns = ask_columns(spec.name);
  if (run.columns == 0) return;
  const OpenedOutput opened = open_output({});
  if (opened.abandoned()) return;
  run.to = output_dest();
  run.start_string = &printer_def.def.listing_init;
  run.volume_column = flag_on(kFlagVolume);
  if (spec.geometry != nullptr) spec.geometry(run);
  run.column_width = (output.line_width + 2) / run.columns - 2;
  run.total_width = (run.column_width + 2) * run.columns - 2;
  run.base_width = entry_base_width();
  column_heading(run.heading, sizeof run.heading, run.volume_column);
  // An entry wider than its column is cut at the column's end; a column
  // that cannot hold a file name is refused.
  if (run.column_width < kEntryNameWidth) {
    message(format_message("%d columns of %d characters are too narrow for file names", run.columns, run.column_width),
            0);
    return;
  }
  if (!run.buffer.allocate(run.columns, run.total_width, output.lines_per_page)) {
    message("Not enough memory to format page", 0);
    return;
  }
  if (!spec.choose_files(run)) return;
  run.groups.emplace(run.group_keys, std::span<const std::uint16_t>(catalog.selection.get(), catalog.selected));
  const std::uint16_t grouping_key = run.group_keys.grouping_key();
  run.group_blank_lines =
      grouping_key == 2 || grouping_key == 3 || grouping_key == 4 || grouping_key == 5 || grouping_key == 8 ? 1 : 0;
  if (grouping_key != 0 && on_paper() && kind != kReportNotBackedUp) {
    const long blanks =
        ask_small_number("How many blank lines do you want when first sort key changes? ", run.group_blank_lines);
    run.group_blank_lines = blanks < 0 ? 0 : static_cast<int>(blanks);
  }
  if (output.destination == kDestPrinter) ready_printer();
  if (output.headers && on_paper()) put_printer_string(*run.start_string);
  print_entries(run, spec);
  report_end(&printer_def.def.deinit);
}

}  // namespace vlr::listmakr
