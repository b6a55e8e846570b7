// The pager between the pages of a screen listing.
#include "base/settings.h"
#include "console/dialog.h"
#include "console/keyboard.h"
#include "console/screen.h"

namespace vlr {
namespace {

constexpr const char* kKeyNames[] = {"PgUp", "PgDn"};

// The first item of the page before the one that starts after `next`'s
// page: back to the mark of the page on the screen, then to the mark
// before that (or item 0).
long previous_page_start(long next, const std::uint16_t* marks) {
  long k = next - 1;
  while (k > 0 && (marks[k] & kPageMark) == 0) --k;
  if (k > 0) --k;
  while (k > 0 && (marks[k] & kPageMark) == 0) --k;
  return k;
}

}  // namespace

int page_prompt(long& next, std::uint16_t& page, int at_end, const std::uint16_t* marks) {
  if (at_end && page < 3) {
    wait_for_menu();
    return 1;
  }
  const int inv = settings.flag(kFlagInvertedPaging) != 0 ? 1 : 0;
  set_role(kRoleHighlight);
  if (at_end) {
    put_strs(kToScreen, {"---End: ", kKeyNames[inv]});
  } else if (page > 2) {
    put_strs(kToScreen, {"---", kKeyNames[inv], "/", kKeyNames[1 - inv]});
  } else {
    put_strs(kToScreen, {"---Top: ", kKeyNames[1 - inv]});
  }
  put_str(" or Q for menu---", kToScreen);
  set_role(kRoleNormal);
  for (;;) {
    const std::uint16_t key = get_key();
    if (key == 'Q' || key == 'q') return 1;
    if (key == kHome) {
      page = 1;
      next = -1;
      return 0;
    }
    if (key == kPgUp && page >= 3) {
      page = static_cast<std::uint16_t>(page - 2);
      next = previous_page_start(next, marks) - 1;
      return 0;
    }
    if (key == kPgDn && !at_end) {
      --next;
      return 0;
    }
  }
}

}  // namespace vlr
