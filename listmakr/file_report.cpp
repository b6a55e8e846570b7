// The file report procedure and the listing kinds 0 and 1.
#include "listmakr/file_report.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <span>

#include "base/settings.h"
#include "catalog/catalog.h"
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

namespace vlr {

ReportSettings report_settings;

void reset_report_settings() { report_settings = ReportSettings{}; }

namespace {

constexpr std::size_t kColumnSlack = 100;  // page buffer bytes per column beyond its lines
constexpr int kDiskNameLength = 11;

bool flag(FlagSetting f) { return settings.flag(f) != 0; }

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
  }
}

// ---- kind 0: multi-column listing

// Grouped by the first key.
bool choose_listing_files(ReportRun& run) {
  if (file_selection() != 0) return false;
  const std::optional<query::SortKeyList> keys = sort_files(kSortAsk);
  if (!keys) return false;
  run.group_keys = keys->first(1);
  return true;
}

bool skip_nothing(ReportRun&, std::uint32_t) { return false; }

// ---- kind 1: files not backed up

bool choose_unbacked_files(ReportRun& run) {
  put_str("\nEnter name (no wildcards) of disk to check for backups: ", kToScreen);
  OwnedText typed = getname(kDiskNameLength, 1, nullptr);
  new_line(kToScreen);
  if (!typed) return false;
  char name[kDiskNameLength + 1];
  std::snprintf(name, sizeof name, "%-11s", typed.get());
  std::uint16_t disk = 0;
  while (disk < catalog.nv && std::memcmp(catalog.volumes[disk].name, name, kDiskNameLength) != 0) ++disk;
  if (disk == catalog.nv) {
    message("Disk not found in database", 0);
    return false;
  }
  run.disk_under_test = disk;
  const BackupCheckScope backup_check_mode(disk);
  if (file_selection() != 0) return false;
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

// ---- the page buffer

bool allocate_page(ReportRun& run) {
  const std::size_t columns = static_cast<std::size_t>(run.columns);
  run.buffer_size =
      (static_cast<std::size_t>(run.total_width) + columns) * output.lines_per_page + columns * kColumnSlack;
  run.buffer.reset(new (std::nothrow) char[run.buffer_size]);
  run.column_start.reset(new (std::nothrow) std::size_t[columns]);
  if (run.buffer && run.column_start) return true;
  message("Not enough memory to format page", 0);
  return false;
}

int body_lines(const ReportRun& run) { return output.lines_per_page - run.heading_lines; }

// The next line of a column's text, moving past its end byte; at most the
// page buffer's end.
const char* next_line(const ReportRun& run, std::size_t& pos, std::size_t& length) {
  const char* start = run.buffer.get() + pos;
  length = 0;
  while (pos + length < run.buffer_size && start[length] != '\0' && start[length] != '\n') ++length;
  pos += length;
  if (pos < run.buffer_size) ++pos;
  return start;
}

// Prints the page (its columns in use) and starts over at column 0.
void finish_page(ReportRun& run, const ReportKindSpec& spec) {
  spec.print_page(run);
  run.column = 0;
  run.lines_used = 0;
}

// The group's blank lines before an entry.
void add_group_lines(ReportRun& run) {
  for (int k = 0; k < run.group_blank_lines && run.lines_used <= output.lines_per_page; ++k) {
    if (run.write_pos < run.buffer_size) run.buffer[run.write_pos++] = '\0';
    ++run.lines_used;
  }
}

void print_entries(ReportRun& run, const ReportKindSpec& spec) {
  const std::uint32_t count = catalog.selected;
  for (std::uint32_t k = 0; k < count && !run.stop;) {
    const std::uint16_t file = catalog.selection[k];
    if (file >= catalog.nf || spec.skip(run, k)) {
      ++k;
      continue;
    }
    if (run.column == 0 && run.lines_used == 0) {
      run.position = k;
      spec.start_page(run);
      if (run.stop) return;
      if (body_lines(run) < 1) {
        message("The page has no room for entries below its headings", 0);
        return;
      }
      run.write_pos = 0;
      run.column_start[0] = 0;
    }
    const std::size_t column_top = run.lines_used == 0 ? run.write_pos : SIZE_MAX;
    if (run.groups->starts_group(run.previous, file)) {
      if (spec.new_group(run, file)) {
        if (run.stop) return;
        continue;
      }
      add_group_lines(run);
    }
    std::size_t entry_start = run.write_pos;
    std::size_t bytes = 0;
    int lines = build_entry(file, run.previous, run.base_width, run.volume_column, run.column_width,
                            run.buffer.get() + entry_start, run.buffer_size - entry_start, &bytes);
    if (run.lines_used + lines > body_lines(run)) {
      if (column_top != SIZE_MAX) {
        // Alone in its column the entry must fit: drop the group's blank
        // lines above it, or give up when it is taller than the page.
        if (lines > body_lines(run)) {
          message("An entry is taller than the page's room for entries", 0);
          return;
        }
        entry_start = column_top;
        run.lines_used = 0;
        lines = build_entry(file, run.previous, run.base_width, run.volume_column, run.column_width,
                            run.buffer.get() + entry_start, run.buffer_size - entry_start, &bytes);
      } else {
        // Close the column with two zero bytes; the entry is taken again.
        for (int z = 0; z < 2 && entry_start + static_cast<std::size_t>(z) < run.buffer_size; ++z)
          run.buffer[entry_start + static_cast<std::size_t>(z)] = '\0';
        run.lines_used = 0;
        if (run.column + 1 == run.columns) {
          finish_page(run, spec);
        } else {
          ++run.column;
          run.write_pos = entry_start + 2;
          run.column_start[run.column] = run.write_pos;
        }
        continue;
      }
    }
    run.lines_used += lines;
    run.previous = file;
    run.write_pos = entry_start + bytes;
    ++k;
  }
  if (!run.stop && (run.lines_used > 0 || run.column > 0)) spec.print_page(run);
}

}  // namespace

void column_heading(char* out, std::size_t size, bool volume_column) {
  std::snprintf(out, size, "%s", "  File name ");
  auto add = [&](const char* piece) {
    const std::size_t used = std::strlen(out);
    std::snprintf(out + used, size - used, "%s", piece);
  };
  if (flag(kFlagDuplicate)) add(" ");
  if (flag(kFlagSize)) add("    Size");
  if (flag(kFlagDate)) {
    if (flag(kFlagTime)) {
      add(flag(kFlagSeconds) ? "     Last updated   " : "    Last updated ");
    } else {
      add("   Updated");
    }
    if (settings.word(kWordDateStyle) == 3) add(" ");
  }
  if (volume_column) add("  Disk volume");
  if (flag(kFlagSubdirectory)) add(" Subdirectory");
}

void start_listing_page(ReportRun& run) {
  if (on_paper() && output.headers) page_start_on_paper(run.page <= 1, settings.word(kWordBottomMargin));
  std::memset(run.buffer.get(), 0, run.buffer_size);
  run.heading_lines = 0;
  if (output.headers) {
    header_line(" File Listing", run.total_width, run.page, run.to);
    heading_lines(run.heading_lines, run.to, false);
    if (run.kind == kReportNotBackedUp) {
      put_strs(run.to, {"Files on ", catalog.volumes[run.disk_under_test].name, " without current backups\n"});
      heading_lines(run.heading_lines, run.to, false);
    }
    char heading[128];
    column_heading(heading, sizeof heading, run.volume_column);
    for (int c = 0; c < run.columns; ++c) {
      if (c > 0) put_spaces(2, run.to);
      put_field(run.column_width, heading, run.to);
    }
    new_line(run.to);
    heading_lines(run.heading_lines, run.to, true);
  }
  ++run.page;
}

bool print_page_lines(ReportRun& run, PageLineWriter write_line) {
  const int columns = run.column + 1;
  std::size_t pos[kMaxColumns];
  for (int c = 0; c < columns; ++c) pos[c] = run.column_start[c];
  char line[kMaxColumns * 82];
  platform::Stream& stream = output_stream();
  for (int row = 0; row < body_lines(run); ++row) {
    std::size_t n = 0;
    for (int c = 0; c < columns; ++c) {
      std::size_t length = 0;
      const char* text = next_line(run, pos[c], length);
      std::size_t width = static_cast<std::size_t>(run.column_width) + 2;
      if (width > sizeof line - n) width = sizeof line - n;
      const std::size_t shown = length < width ? length : width;
      std::memcpy(line + n, text, shown);
      std::memset(line + n + shown, ' ', width - shown);
      n += width;
    }
    while (n > 0 && line[n - 1] == ' ') --n;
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
  // The left margin before every line with text.
  print_page_lines(run, [](ReportRun& r, const char* text, int length) {
    if (length > 0) {
      put_spaces(output.left_margin, r.to);
      put_field(length, text, r.to);
    }
    new_line(r.to);
  });
}

void file_report(std::uint16_t kind) {
  if (kind >= kKindCount) return;
  const ReportKindSpec& spec = kReportKinds[kind];
  if (no_files()) return;
  clear_screen(kToScreen);
  if (read_printer_config(0) != 0) return;
  ReportRun run;
  run.kind = kind;
  run.columns = ask_columns(spec.name);
  if (run.columns == 0) return;
  if (open_output(0, 0, 0) != 0) return;
  run.to = output_dest();
  run.start_string = &printer_def.def.listing_init;
  run.volume_column = flag(kFlagVolume);
  if (spec.geometry != nullptr) spec.geometry(run);
  run.column_width = (output.line_width + 2) / run.columns - 2;
  run.total_width = (run.column_width + 2) * run.columns - 2;
  run.base_width = entry_base_width();
  // An entry wider than its column is cut at the column's end; a column
  // that cannot hold a file name is refused.
  if (run.column_width < kEntryNameWidth) {
    message(format_message("%d columns of %d characters are too narrow for file names", run.columns, run.column_width),
            0);
    close_output();
    return;
  }
  if (!allocate_page(run) || !spec.choose_files(run)) {
    close_output();
    return;
  }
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

}  // namespace vlr
