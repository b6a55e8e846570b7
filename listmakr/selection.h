// File selection: the option line and the questions of the chosen
// criteria, whose answers become the query engine's criteria; the selection
// index is filled with the files that pass them. The date questions are
// those of disk selection as well.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "base/filespecs.h"
#include "base/outcome.h"
#include "console/dialog.h"
#include "query/criteria.h"

namespace vlr {

constexpr int kMaxSelectionOptions = 19;
constexpr int kLowestOption = -5;
constexpr int kHighestOption = 12;
constexpr int kOptionRange = kHighestOption - kLowestOption + 1;

constexpr std::uint16_t kNoEarliestDate = 0;
constexpr std::uint16_t kNoLatestDate = 0xFFFF;
constexpr std::uint32_t kDefaultMinSize = 0;
constexpr std::uint32_t kDefaultMaxSize = 10000000;

// One universal search string ("*" and the typed text) of a list.
struct SearchString {
  OwnedText text;
  std::unique_ptr<SearchString> next;
  ~SearchString();  // frees the rest of the list iteratively
};

struct SelectionState {
  std::int16_t options[kMaxSelectionOptions] = {};
  std::uint16_t option_count = 0;
  bool chosen[kOptionRange] = {};  // option n at n - kLowestOption
  // Options 1 and -1; kept from one selection to the next.
  SpecList select_specs;
  SpecList reject_specs;
  // Options 2, 3, 4, 5 and their rejection forms; released at the end of
  // every selection (absent counts as empty).
  OwnedText subdir, subdir_reject, disk, disk_reject, comment, comment_reject, category, category_reject;
  std::uint16_t earliest = kNoEarliestDate;
  std::uint16_t latest = kNoLatestDate;
  std::uint32_t min_size = kDefaultMinSize;
  std::uint32_t max_size = kDefaultMaxSize;
  std::unique_ptr<SearchString> search_strings;  // option 11
};

extern SelectionState selection;

// File selection's backup-check mode and the disk under test: the
// subdirectory criterion then applies to that disk only.
struct BackupCheck {
  bool on = false;
  std::uint16_t disk = 0;  // volume number of the disk under test
};
extern BackupCheck backup_check;

// The backup-check mode for the disk under test while the scope lives
// (the "files not backed up" report selects within it).
class BackupCheckScope {
 public:
  explicit BackupCheckScope(std::uint16_t disk) : saved_(backup_check) { backup_check = BackupCheck{true, disk}; }
  ~BackupCheckScope() { backup_check = saved_; }
  BackupCheckScope(const BackupCheckScope&) = delete;
  BackupCheckScope& operator=(const BackupCheckScope&) = delete;

 private:
  BackupCheck saved_;
};

void reset_selection();

// Asks for the options and their parameters and fills the selection index
// (catalog.selection, its count catalog.selected); done when at least one
// file was selected, abandoned with Esc or when no file matched (the
// previous selection is then kept as it was).
Outcome file_selection();

// The pattern match of names, comments and categories (disk selection's too).
using query::pattern_match;

// The next token of an option list, whose tokens are separated by runs of
// commas and blanks, copied into token (size bytes); false at the end.
bool next_option_token(const char*& p, char* token, std::size_t size);
// A token read as "%d" reads it; false when it does not begin with a number.
bool read_option_number(const char* token, int& value);
// A typed disk name padded with blanks to the stored 11 characters, unless
// it is a "*" search; none when there is no memory for it.
OwnedText padded_disk_name(OwnedText typed);

// The earliest and latest date questions in the date style in force; the
// limits become 0 and 65535 when answered empty. False when abandoned.
bool ask_date_range(std::uint16_t& earliest, std::uint16_t& latest);

}  // namespace vlr
