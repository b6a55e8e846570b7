#include "console/listedit.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>

#include "console/dialog.h"
#include "console/keyboard.h"
#include "console/lineedit.h"
#include "console/screen.h"

namespace vlr {

SpecEntry* find_list(int n, const SpecList& list) {
  if (n < 0) {
    message("find_list called with n < 0", 0);
    return list.get();
  }
  SpecEntry* e = list.get();
  while (e && n-- > 0) e = e->next.get();
  return e;
}

namespace {

constexpr int kRowsPerColumn = 20;
constexpr int kColumns = 5;
constexpr int kPlaces = kRowsPerColumn * kColumns;
constexpr int kColumnWidth = 15;
constexpr int kFieldWidth = 12;

const char* const kHelpLine = "^R - \fR\tedraw,  ^A - delete \fA\tll, ^E - delete \fE\tntry, F10 - done";

struct Position {
  int col = 0;
  int row = 0;
};

// The editor's state while GET_LIST runs.
struct ListEditor {
  SpecList list;  // the list being built
  SpecList old;   // the list handed in, until taken up or replaced
  int count = 0;  // entries of `list`
  Position pos;
  int index = 0;  // the entry the field stands for; store_entry advances it
  bool full = false;

  void place(int i) {
    pos = {i / kRowsPerColumn, i % kRowsPerColumn};
    if (pos.col >= kColumns) pos.col = 0;
  }
  int pos_index() const { return pos.col * kRowsPerColumn + pos.row; }
};

void show_entry(const SpecEntry& e, int i) {
  gotoxy(kColumnWidth * (i / kRowsPerColumn), i % kRowsPerColumn);
  if (is_deleted(e))
    put_field(kFieldWidth, "(deleted)", kToScreen);
  else
    put_str(format_message("%.8s.%.3s", e.name, e.ext), kToScreen);
}

// Clears the screen, shows every entry at its place and the help line, and
// puts the position on the free slot.
void draw_full(ListEditor& ed) {
  clear_screen(kToScreen);
  int i = 0;
  for (const SpecEntry* e = ed.list.get(); e && i < kPlaces; e = e->next.get(), ++i) show_entry(*e, i);
  gotoxy(0, 24);
  put_str(kHelpLine, kToScreen);
  ed.count = count_list(ed.list);
  ed.place(ed.count);
}

// Commits the field's text at the current index.
void store_entry(ListEditor& ed, const char* field) {
  if (field[0] == '\0') return;
  std::unique_ptr<SpecEntry> entry(new (std::nothrow) SpecEntry);
  if (!entry) {
    message("Out of memory in GET_LIST", kMsgBottomRow);
    edit.escape = true;
    return;
  }
  split_spec(field, entry->name, entry->ext);
  if (ed.index < ed.count) {
    SpecEntry* at = find_list(ed.index, ed.list);
    std::memcpy(at->name, entry->name, sizeof at->name);
    std::memcpy(at->ext, entry->ext, sizeof at->ext);
  } else if (is_deleted(*entry)) {
    return;  // nothing to add; the position stays on the free slot
  } else if (!ed.list) {
    ed.list = std::move(entry);  // a list typed from scratch replaces the old one
    ed.old.reset();
    ed.count = 1;
  } else {
    SpecEntry* last = ed.list.get();
    while (last->next) last = last->next.get();
    last->next = std::move(entry);
    ++ed.count;
  }
  ++ed.index;
}

// Wraps a moved position into the display; a place beyond the free slot
// gives the fallback.
void settle(ListEditor& ed, Position fallback) {
  Position& p = ed.pos;
  if (p.col < 0) p.col = static_cast<std::uint16_t>(ed.count - p.row - 1) / kRowsPerColumn;
  if (p.row < 0) p.row = kRowsPerColumn - 1;
  if (p.row >= kRowsPerColumn) p.row = 0;
  if (p.col >= kColumns) p.col = 0;
  if (ed.pos_index() > ed.count) p = fallback;
  if (ed.pos_index() > ed.count) ed.place(ed.count);
}

// A key that ended the field in the full-screen form; true ends editing.
bool full_screen_key(ListEditor& ed, std::uint16_t key, const char* field) {
  Position fallback = ed.pos;
  switch (key) {
    case kEsc: edit.escape = true; return true;
    case kCtrlA:
      ed.list.reset();
      draw_full(ed);
      return false;
    case kCtrlE:
      if (ed.index < ed.count) {
        SpecEntry* at = find_list(ed.index, ed.list);
        at->name[0] = at->ext[0] = '\0';
        show_entry(*at, ed.index);
      }
      return false;
    case kCtrlR:
      ed.list = purge_list(std::move(ed.list));
      draw_full(ed);
      return false;
    default: break;
  }
  store_entry(ed, field);
  Position& p = ed.pos;
  switch (key) {
    case kF10: return true;
    case kTab:
    case kEnter: ed.place(ed.index); break;
    case kHome: p = {0, 0}; break;
    case kUp:
      --p.row;
      fallback.row = ed.count - p.col * kRowsPerColumn;
      break;
    case kDown:
      ++p.row;
      fallback.row = 0;
      break;
    case kLeft: --p.col; break;
    case kRight:
      ++p.col;
      fallback.col = 0;
      break;
    case kEnd: ed.place(ed.count); break;
    case kCtrlLeft: p.col = 0; break;
    case kCtrlRight: p.col = static_cast<std::uint16_t>(ed.count - p.row - 1) / kRowsPerColumn; break;
    default: alarm(); break;
  }
  settle(ed, fallback);
  return false;
}

// A key that ended the field in the line form; true ends editing.
bool line_key(ListEditor& ed, std::uint16_t key, const char* field) {
  switch (key) {
    case kTab:
      // Nothing typed yet: the old list is taken up for editing.
      if (!ed.list) ed.list = std::move(ed.old);
      ed.full = true;
      ed.count = count_list(ed.list);
      ed.index = ed.count;
      store_entry(ed, field);
      draw_full(ed);
      return false;
    case kEnter:
      if (field[0] == '\0') return true;
      store_entry(ed, field);
      return false;
    case kEsc: edit.escape = true; return true;
    default:
      alarm();
      line_start();
      clear_to_eol(kToScreen);
      return false;
  }
}

}  // namespace

SpecList GET_LIST(SpecList& list_var, int full_screen) {
  ListEditor ed;
  ed.old = std::move(list_var);
  if (full_screen) {
    ed.list = std::move(ed.old);
    ed.full = true;
    draw_full(ed);
  } else {
    put_line("Hit TAB to edit filespec's in full-screen display", kToScreen);
  }
  edit.escape = false;
  bool done = false;
  while (!done && !edit.escape) {
    if (!ed.full && ed.count >= kPlaces) {
      ed.full = true;
      draw_full(ed);
    }
    char field[kFieldWidth + 1] = "";
    std::uint16_t options = kEditMacros | kEditUpper;
    int col = 10;
    int row = 0;
    if (ed.full) {
      ed.index = ed.pos_index();
      col = kColumnWidth * ed.pos.col;
      row = ed.pos.row;
      options |= kEditEdgeExits;
      if (ed.index < ed.count) {
        const SpecEntry* at = find_list(ed.index, ed.list);
        if (is_deleted(*at))
          options |= kEditBlankFirst;
        else
          std::snprintf(field, sizeof field, "%.8s.%.3s", at->name, at->ext);
      }
    } else {
      ed.index = ed.count;
      put_str("Filespec:", kToScreen);
      where_cursor();
      row = screen.cursor_row;
    }
    std::uint16_t key = edit_line(kFieldWidth, col, row, field, options);
    done = ed.full ? full_screen_key(ed, key, field) : line_key(ed, key, field);
  }
  clear_screen(kToScreen);
  return purge_list(std::move(ed.list));
}

}  // namespace vlr
