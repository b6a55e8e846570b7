/*
 * Shows the volumes as a full-screen list on which the user picks those for the second output.
 * Volume records stay where they are: a sort rearranges a table of volume numbers, and the screen
 * finds its entries through that table. Marks are kept by volume number, not by screen position,
 * so they survive a new sort and the caller can use them as they are. A key loop moves one cursor
 * index within the current page; a change of page or of order draws the page again from its first
 * entry.
 */
#include "vlrsplit/volume_list.h"

#include <algorithm>
#include <cstring>

#include "catalog/sort.h"
#include "console/dialog.h"
#include "console/keyboard.h"
#include "console/screen.h"

namespace vlr::split {
namespace {

// Two more than the name field, which leaves a gap between neighbouring columns.
constexpr int kColumnWidth = 13;
constexpr int kNameWidth = 11;
constexpr const char* kKeyHelp = "space - toggle mark, arrows or PgUp/PgDn - move, S - sort, W - write, A - abort";
constexpr const char* kSortQuestion =
    "\nEnter sort option, 0 = volume name\n"
    "                   1 = decreasing free space\n"
    "                   2 = date indexed, most recent first\n"
    "                   3 = numeric volume name: 0";
// The question's lines and the row above them, kept clear of the list.
constexpr int kQuestionRows = 5;

template <class T>
std::int16_t sign(T a, T b) {
  return static_cast<std::int16_t>(a < b ? -1 : a > b ? 1 : 0);
}

// A negative result puts x first. Free space and date swap their operands to get a descending
// order: with 500 bytes free on x and 200 on y, sign(200, 500) is -1 and x leads. Equal keys fall
// back to the name, which is also the whole order for kByName.
std::int16_t compare_volumes(const VolumeRecord& x, const VolumeRecord& y, SortOrder how) {
  std::int16_t order = 0;
  switch (how) {
    case kByName: break;
    case kByFreeSpace: order = sign(y.free_bytes, x.free_bytes); break;
    case kByDate: order = sign<std::int16_t>(0, static_cast<std::int16_t>(x.date - y.date)); break;
    case kByNumber: order = sign(volume_number_in(x.name), volume_number_in(y.name)); break;
  }
  return order != 0 ? order : sign(std::strcmp(x.name, y.name), 0);
}

// The list screen: `rows` entries per column, as many columns as fit.
class ListScreen {
 public:
  // One row stays out of the list for the key help. A screen of 25 rows and 80 columns gives 24
  // rows and 6 columns, 144 entries to a page. The minimum of 1 keeps the divisions by rows_ valid
  // on a very small screen.
  ListScreen(const std::vector<VolumeRecord>& volumes, Marks& marks)
      : volumes_(volumes),
        marks_(marks),
        rows_(std::max(1, screen_rows() - 1)),
        cols_(std::max(1, screen_cols() / kColumnWidth)) {}

  ListChoice run() {
    put_str("Sorting...", kToScreen);
    sort_volumes(volumes_, kByName, order_);
    std::fill(marks_.begin(), marks_.end(), 0);
    show_page(0);
    for (;;) {
      place_cursor();
      const std::uint16_t key = get_key();
      switch (key) {
        case kSpace: toggle(); break;
        case kUp: up(); break;
        case kDown: down(); break;
        // Left from the first column wraps to the last column that reaches this row; Right wraps
        // to the first column when the next one has no entry here.
        case kLeft: k_ = col() > 0 ? k_ - rows_ : last_column_with_row() * rows_ + row(); break;
        case kRight: k_ = col() + 1 < cols_ && k_ + rows_ < count() ? k_ + rows_ : row(); break;
        case kHome: k_ = 0; break;
        case kEnd: k_ = col() * rows_ + last_row_of_column(); break;
        case kCtrlLeft: k_ = row(); break;
        case kCtrlRight: k_ = last_column_with_row() * rows_ + row(); break;
        case kCtrlEnd: k_ = std::max(0, count() - 1); break;
        case kPgDn: page_down(); break;
        case kPgUp: page_up(); break;
        case 'S':
        case 's': ask_sort(); break;
        case 'W':
        case 'w': return ListChoice::write;
        case 'A':
        case 'a': return ListChoice::abort;
        default: break;
      }
    }
  }

 private:
  int page_size() const { return rows_ * cols_; }
  int first() const { return page_ * page_size(); }
  // The last page may be short: 150 volumes at 144 to a page leave 6 on page 1.
  int count() const { return std::min(page_size(), static_cast<int>(volumes_.size()) - first()); }
  int col() const { return k_ / rows_; }
  int row() const { return k_ % rows_; }
  int last_row_of_column() const { return std::min(rows_ - 1, count() - 1 - col() * rows_); }
  // With 30 entries in columns of 24, row 3 gives (30 - 1 - 3) / 24 = 1, the second column; row 10
  // gives 19 / 24 = 0, because the second column ends at row 5.
  int last_column_with_row() const { return (count() - 1 - row()) / rows_; }
  std::uint16_t volume_at(int k) const { return order_[static_cast<std::size_t>(first() + k)]; }

  void show_page(int page) {
    page_ = page;
    k_ = 0;
    clear_screen(kToScreen);
    for (int k = 0; k < count(); ++k) draw(k);
    gotoxy(0, 0);
    message(kKeyHelp, kMsgBottomRow | kMsgNoAlarm | kMsgNoWait);
  }
  void draw(int k) {
    gotoxy(k / rows_ * kColumnWidth, k % rows_);
    const std::uint16_t v = volume_at(k);
    if (marks_[v])
      put_hilite_field(kNameWidth, volumes_[v].name);
    else
      put_field(kNameWidth, volumes_[v].name, kToScreen);
  }
  void place_cursor() {
    gotoxy(col() * kColumnWidth, row());
    show_cursor();
  }

  void toggle() {
    // An empty list has no volume number to look up, so the test must come before volume_at.
    if (count() == 0) return;
    std::uint16_t& mark = marks_[volume_at(k_)];
    mark = mark ? 0 : 1;
    draw(k_);
    // Moving on lets repeated spaces mark a run of entries; from the last entry of a column the
    // cursor returns to its top.
    down();
  }
  void up() {
    if (count() == 0) return;
    k_ = row() > 0 ? k_ - 1 : col() * rows_ + last_row_of_column();
  }
  void down() {
    if (count() == 0) return;
    k_ = row() == rows_ - 1 || k_ == count() - 1 ? col() * rows_ : k_ + 1;
  }
  void page_down() {
    if (first() + page_size() < static_cast<int>(volumes_.size()))
      show_page(page_ + 1);
    else
      k_ = std::max(0, count() - 1);
  }
  void page_up() {
    if (page_ > 0)
      show_page(page_ - 1);
    else
      k_ = 0;
  }

  void ask_sort() {
    long answer = 0;
    // A negative answer turns into a huge unsigned value, so the one comparison that ends the loop
    // refuses it together with anything above 3.
    do {
      const int top = std::max(0, screen_rows() - 1 - kQuestionRows);
      clear_rows(top, top + kQuestionRows - 1);
      put_str(kSortQuestion, kToScreen);
      // The answer is typed over the 0 shown.
      where_cursor();
      gotoxy(screen.cursor_col - 1, screen.cursor_row);
      answer = get_number(0, 5);
    } while (static_cast<unsigned long>(answer) > kByNumber);
    put_str("Sorting...", kToScreen);
    sort_volumes(volumes_, static_cast<SortOrder>(answer), order_);
    show_page(0);
  }

  const std::vector<VolumeRecord>& volumes_;
  Marks& marks_;
  std::vector<std::uint16_t> order_;
  const int rows_, cols_;
  int page_ = 0;
  int k_ = 0;  // the cursor's entry on the page
};

}  // namespace

// Starts from the identity 0..n-1 on each call, so the result does not build on the order shown
// before. The comparison receives pointers to volume numbers and looks the records up through
// them.
void sort_volumes(const std::vector<VolumeRecord>& volumes, SortOrder how, std::vector<std::uint16_t>& order) {
  order.resize(volumes.size());
  for (std::size_t v = 0; v < order.size(); ++v) order[v] = static_cast<std::uint16_t>(v);
  qsort(order.data(), static_cast<std::uint16_t>(order.size()),
        [&](const std::uint16_t* a, const std::uint16_t* b) { return compare_volumes(volumes[*a], volumes[*b], how); });
}

// `marks` needs one element per volume, since the screen indexes it by volume number.
ListChoice choose_volumes(const std::vector<VolumeRecord>& volumes, Marks& marks) {
  return ListScreen(volumes, marks).run();
}

}  // namespace vlr::split
