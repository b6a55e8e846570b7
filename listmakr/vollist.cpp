// The volume listing: the sort and comments questions, the comment map,
// the volume lines in their print and export forms and the paging.
#include "listmakr/vollist.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "base/dosdate.h"
#include "base/settings.h"
#include "catalog/catalog.h"
#include "catalog/records.h"
#include "catalog/sort.h"
#include "console/dialog.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "listmakr/entry.h"
#include "listmakr/output.h"
#include "platform/machine.h"

namespace vlr::listmakr {

// Outlives each listing: compare_volumes() reads the option from here, and the quick form sorts by
// whatever was stored last.
VolumeListState volume_list;

void reset_volume_list() { volume_list = VolumeListState{}; }

namespace {

constexpr const char* kTitle = " Volume Listing";
constexpr const char* kColumnHeading = "  Volume     bytes free   bytes total   files   subdirs   indexed   bootable";
// File numbers start at 0, so a negative value is needed to say that a volume has no entry.
constexpr std::int32_t kNoEntry = -1;
constexpr std::uint8_t kFormFeed = 12;

// What one listing carries from page to page. `order` and `marks` are indexed by position in the
// listing, `comment_map` by volume number, so a position must go through `order` before it is used
// on the map or the catalog.
struct Listing {
  Dest to = kToScreen;
  bool comments = false;
  std::unique_ptr<std::uint16_t[]> order;  // volume numbers in listing order
  std::unique_ptr<std::uint16_t[]> marks;  // kPageMark on the first volume of a page
  // Per volume: the file number of its comment-carrying entry, or kNoEntry.
  std::unique_ptr<std::int32_t[]> comment_map;
  std::uint16_t page = 1;
  std::uint16_t lines = 0;
  // Tells a full page from a volume that fits on no page at all; list_volumes() stops on the
  // latter.
  bool fresh_page = true;  // no volume on the page yet
};

enum class End { kDone, kStopped, kError };

// Stores the option only for an accepted key; Esc returns false and leaves the former option in
// force.
bool ask_sort_option() {
  for (;;) {
    put_strs(kToScreen, {"\nAvailable sorting options:\n"
                         "   \f0\t - volume name\n"
                         "   \f1\t - free space\n"
                         "   \f2\t - date indexed\n"
                         "   \f3\t - number in label\n"
                         "   \fU\t - unsorted\n"
                         "Enter option 0,1,2,3,U, ",
                         abort_key_text, ": "});
    const std::uint8_t key = get_answer(0xFF);
    if (key == kEsc) return false;
    // The digits map to 0 to 3, and U (85 - 48) to 37, which is kVolumeUnsorted. A key below '0'
    // wraps to a large value, as a blank does (32 - 48 gives 65520), and is refused with the rest.
    const auto option = static_cast<std::uint16_t>(key - '0');
    if (option <= kVolumeByNumber || option == kVolumeUnsorted) {
      volume_list.sort_option = option;
      return true;
    }
    message("Invalid sort option", kMsgNoWait);
  }
}

// A volume's comment-carrying entry: a nameless record of the disk itself
// (subdirectory 0) with a comment or a category; the last one counts.
bool carries_comment(const FileRecord& f) {
  auto present = [](const char* t) { return t != nullptr && t[0] != '\0'; };
  return f.name[0] == '\0' && !f.is_member() && f.subdir == 0 && (present(f.comment) || present(f.category));
}

// The comments question; false when there is no memory for the map.
bool ask_comments(Listing& l) {
  // Builds the map from volume number to file number in one pass over the files, so that the
  // listing needs no search for each volume. Answering No is a success too: it returns true with
  // every volume at kNoEntry.
  const std::uint16_t nv = catalog.nv;
  put_str("Print volume comments and categories? ", kToScreen);
  l.comment_map.reset(new (std::nothrow) std::int32_t[nv]);
  if (!l.comment_map) return false;
  for (std::uint16_t v = 0; v < nv; ++v) l.comment_map[v] = kNoEntry;
  catalog.previous_subset = false;
  l.comments = yes_no(YesNoDefault::no);
  if (!l.comments) return true;
  for (std::uint16_t file = 0; file < catalog.nf; ++file) {
    const FileRecord& f = catalog.files[file];
    // The range check keeps a record with a volume number of nv or more from writing past the map.
    // A later match overwrites an earlier one.
    if (carries_comment(f) && f.volume_number() < nv) l.comment_map[f.volume_number()] = file;
  }
  return true;
}

const FileRecord* comment_entry(const Listing& l, std::uint16_t volume) {
  // The flag must be tested first: in the quick form the map is never allocated, and `comments`
  // stays false.
  if (!l.comments || l.comment_map[volume] == kNoEntry) return nullptr;
  return &catalog.files[l.comment_map[volume]];
}

// The two trailing fields of a volume in the order the settings give.
void trailing_texts(const FileRecord& e, const char*& first, const char*& second) {
  // Either pointer may come out null or name an empty text, since an entry counts with just one of
  // the two.
  const bool comment_first = settings.flag(kFlagCommentsBefore) != 0;
  first = comment_first ? e.comment : e.category;
  second = comment_first ? e.category : e.comment;
}

void volume_page_header(Listing& l) {
  // Passes on the line count and page number of the listing; the column heading is left out when
  // headings are off, but the page counts as fresh either way.
  page_header(l.lines, l.page, kTitle, l.to);
  if (output.headers) {
    put_line(kColumnHeading, l.to);
    heading_lines(l.lines, l.to, true);
  }
  l.fresh_page = true;
}

// The stream's error state matters only while on_paper() holds; a listing on the screen never ends
// through this test.
bool output_failed() { return on_paper() && output_stream().error(); }

// The printed line of a volume with its trailing fields, without trailing
// blanks; returns the lines it takes.
int volume_text(const Listing& l, std::uint16_t volume, char* out, std::size_t size) {
  // Builds the text without writing it, because list_volumes() must know how many lines the volume
  // takes before it decides on which page to put it.
  const VolumeRecord& v = catalog.volumes[volume];
  char date[32];
  // Both date forms come out 18 characters wide, 6+1+2+1+2 and six blanks or 6+1+3+1+2 and five,
  // so the bootable flag stays in its column whichever date style is set.
  render_date(date, sizeof date, static_cast<unsigned>(date_day(v.date)), static_cast<unsigned>(date_month(v.date)),
              static_cast<unsigned>(date_two_digit_year(v.date)), "%6u/%2u/%2u      ", "%6u-%.3s-%2u     ");
  char fields[kMessageBufferSize];
  std::snprintf(fields, sizeof fields, "%11s%11lu%13lu%9u%9u%s%c", v.name, static_cast<unsigned long>(v.free_bytes),
                static_cast<unsigned long>(v.total_bytes), static_cast<unsigned>(v.files),
                static_cast<unsigned>(v.subdirs), date, v.bootable);
  EntryBuilder e(out, size, output.line_width, output.left_margin);
  e.append_uncut(fields);
  if (const FileRecord* entry = comment_entry(l, volume)) {
    const char* first = nullptr;
    const char* second = nullptr;
    // Only the first field gets the category delimiter and the width setting, whichever text the
    // settings put there.
    trailing_texts(*entry, first, second);
    const bool same_line = settings.flag(kFlagNewLineStored) != 0;
    e.trailing_field(first, settings.word(kWordCategoryDelimiter), true, same_line, settings.word(kWordCommentWidth));
    e.trailing_field(second, 0, true, same_line, 0);
  }
  const std::size_t used = e.finish();
  // Starts one below the count from finish(), with 0 kept at 0 because the unsigned subtraction
  // would wrap. With a count of 6 and a blank at out[4], n goes from 5 to 4 and the text ends
  // there.
  std::size_t n = used > 0 ? used - 1 : 0;
  while (n > 0 && out[n - 1] == ' ') --n;
  out[n] = '\0';
  return e.lines();
}

// The export line of a volume: the name in quotes (an inner quote
// doubled), the numbers, the date in the order of the date style and the
// bootable flag, each after the separator; then the trailing fields.
void export_volume(const Listing& l, std::uint16_t volume) {
  const VolumeRecord& v = catalog.volumes[volume];
  put_char('"', kToOutput);
  for (const char* p = v.name; *p != '\0'; ++p) {
    if (*p == '"') put_char('"', kToOutput);
    put_char(static_cast<std::uint8_t>(*p), kToOutput);
  }
  put_char('"', kToOutput);
  unsigned date[3];
  date_in_order(static_cast<unsigned>(date_day(v.date)), static_cast<unsigned>(date_month(v.date)),
                static_cast<unsigned>(date_two_digit_year(v.date)), date);
  const char s = output.separator;
  char fields[kMessageBufferSize];
  // The format ends in a separator, so the bootable flag that follows is written bare.
  std::snprintf(fields, sizeof fields, "%c%lu%c%lu%c%u%c%u%c%u%c%u%c%u%c", s, static_cast<unsigned long>(v.free_bytes),
                s, static_cast<unsigned long>(v.total_bytes), s, static_cast<unsigned>(v.files), s,
                static_cast<unsigned>(v.subdirs), s, date[0], s, date[1], s, date[2], s);
  put_str(fields, kToOutput);
  put_char(static_cast<std::uint8_t>(v.bootable), kToOutput);
  // With comments on, an empty or absent text still puts out a separator, so that a volume without
  // an entry keeps its place for both fields. With comments off neither is written.
  if (l.comments) {
    const FileRecord* entry = comment_entry(l, volume);
    const char* texts[2] = {};
    if (entry != nullptr) trailing_texts(*entry, texts[0], texts[1]);
    for (const char* text : texts) {
      if (text != nullptr && text[0] != '\0') {
        export_field(text, kToOutput);
      } else {
        put_char(static_cast<std::uint8_t>(s), kToOutput);
      }
    }
  }
  new_line(kToOutput);
}

// "Abort printing (Y/N)? " where the listing stands; after N the listing
// goes on over the question.
bool abort_listing(const Listing& l) {
  // The row is noted before the question moves the cursor; on the screen the listing later resumes
  // at column 0 of that row.
  where_cursor();
  const int row = screen.cursor_row;
  message("Abort printing (Y/N)? ", kMsgNoAlarm | kMsgNoWait | kMsgInPlace);
  // Cleared before the answer is read; otherwise one request would bring the question up again at
  // the next volume.
  keyboard.interrupt_request = 0;
  if (yes_no(YesNoDefault::none)) return true;
  if (l.to == kToScreen) gotoxy(0, row);
  return false;
}

// Walks the listing by position. Each volume is measured first and written only if it fits;
// otherwise a new page is begun and the same or another position is tried again. On the screen the
// page prompt may move the position, so the loop ends through the prompt and not merely by
// reaching nv. Needs at least one volume, which vollist() checks.
End list_volumes(Listing& l) {
  const long nv = catalog.nv;
  volume_page_header(l);
  if (output_failed()) return End::kError;
  l.marks[0] |= kPageMark;
  char text[kMessageBufferSize];
  // Signed, like `next`: the listing resumes at next + 1, so a `next` of -1 means the first
  // volume.
  for (long pos = 0;;) {
    if (pos >= nv) {
      if (on_paper()) return End::kDone;
      // The end of the list is a stopping place too: the prompt can send the listing back to an
      // earlier position, and then a page is begun there.
      long next = nv;
      if (page_prompt(next, l.page, 1, l.marks.get()) != 0) return End::kDone;
      pos = next + 1;
      volume_page_header(l);
      continue;
    }
    if (keyboard.interrupt_request != 0 && abort_listing(l)) return End::kStopped;
    const std::uint16_t volume = l.order[pos];
    const std::uint16_t before = l.lines;
    // An export line counts as one line and is written later by export_volume(); `text` is filled
    // only for the other forms.
    l.lines =
        static_cast<std::uint16_t>(l.lines + (output.export_mode ? 1 : volume_text(l, volume, text, sizeof text)));
    if (l.lines > output.lines_per_page) {
      // Without this test a volume taller than the space under the headings would ask for a new
      // page forever.
      if (l.fresh_page) {
        message("The page has no room for a volume below its headings", 0);
        return End::kStopped;
      }
      l.marks[pos] |= kPageMark;
      // Takes back the lines of the volume that was not written. With 60 lines a page, 59 used and
      // a volume of 2, the count reaches 61 and returns to 59 before the page is changed.
      l.lines = before;
      if (!on_paper()) {
        long next = pos;
        if (page_prompt(next, l.page, 0, l.marks.get()) != 0) return End::kDone;
        pos = next + 1;
      }
      volume_page_header(l);
      continue;
    }
    if (output.export_mode) {
      export_volume(l, volume);
    } else {
      put_spaces(output.left_margin, l.to);
      put_str(text, l.to);
      new_line(l.to);
    }
    l.fresh_page = false;
    poll_keyboard();
    if (output_failed()) return End::kError;
    ++pos;
  }
}

// Reduces to -1, 0 or 1 before narrowing: a plain cast of 65536 to 16 bits would give 0 and make
// two different names equal.
std::int16_t sign(int difference) { return static_cast<std::int16_t>(difference < 0 ? -1 : difference > 0 ? 1 : 0); }

template <class T>
int descending(T a, T b) {
  // Compares instead of subtracting, so large values cannot overflow or wrap. descending(5, 3) is
  // -1 and puts the 5 first.
  return a > b ? -1 : a < b ? 1 : 0;
}

}  // namespace

// The sort passes in no more than two volume numbers, so the option comes from `volume_list` and
// must be set before sorting starts.
std::int16_t compare_volumes(const std::uint16_t* a, const std::uint16_t* b) {
  const VolumeRecord& va = catalog.volumes[*a];
  const VolumeRecord& vb = catalog.volumes[*b];
  int order = 0;
  switch (volume_list.sort_option) {
    case kVolumeByFreeSpace: order = descending(va.free_bytes, vb.free_bytes); break;
    case kVolumeByDate: order = descending(va.date, vb.date); break;
    // Negated to turn the order round: for 3 and 12 descending() gives 1, so the result is -1 and
    // 3 comes first.
    case kVolumeByNumber: order = -descending(volume_number_in(va.name), volume_number_in(vb.name)); break;
    default: break;
  }
  // Also the whole comparison for sorting by name, where `order` is still 0. It goes by byte
  // value, so upper and lower case differ.
  if (order == 0) order = std::memcmp(va.name, vb.name, kVolumeNameLength);
  return sign(order);
}

// Asks, sorts, opens the output and lists, in that order, so that Esc at the sort question or a
// lack of memory ends it before any output is opened.
void vollist(VolumeListForm form) {
  const bool quick = form == VolumeListForm::quick;
  const std::uint16_t nv = catalog.nv;
  if (nv == 0) {
    message("No disks in database", kMsgNoWait);
    return;
  }
  if (!quick && !ask_sort_option()) return;
  Listing l;
  l.order.reset(new (std::nothrow) std::uint16_t[nv]);
  // The trailing () zeroes the marks; list_volumes() only ever sets bits in them.
  l.marks.reset(new (std::nothrow) std::uint16_t[nv]());
  if (!l.order || !l.marks) {
    message("Out of memory in routine vollist", 0);
    return;
  }
  for (std::uint16_t v = 0; v < nv; ++v) l.order[v] = v;
  // An unsorted listing keeps the identity order just filled in, which is the order of the
  // catalog.
  if (volume_list.sort_option != kVolumeUnsorted) qsort(l.order.get(), nv, compare_volumes);
  if (!quick && !ask_comments(l)) {
    message("Out of memory in routine vollist", 0);
    return;
  }
  const OpenedOutput opened = open_output({.quick = quick, .screen_geometry = true, .export_allowed = true});
  if (opened.abandoned()) return;
  // Read only after open_output() has succeeded, since the destination is settled there.
  l.to = output_dest();
  const End end = list_volumes(l);
  if (on_paper()) {
    // The last page is ejected only after a complete listing with headings, with form feeds on and
    // pauses at page breaks off.
    if (end == End::kDone && output.headers && settings.flag(kFlagPauseAtBreaks) == 0 &&
        settings.flag(kFlagFormFeeds) != 0)
      put_char(kFormFeed, kToOutput);
    // A failed listing is reported as well as a complete one; one stopped by the user is not.
    if (end != End::kStopped) report_end(nullptr);
  }
  platform::machine().standard_output->flush();
}

void quick_vollist() {
  // Overwrites the stored option, which stays at name order after this listing.
  volume_list.sort_option = kVolumeByName;
  vollist(VolumeListForm::quick);
}

}  // namespace vlr::listmakr
