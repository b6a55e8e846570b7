// Prompts, messages and paging: the dialogue helpers below the menus.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

namespace vlr {

// A zero-terminated text on the heap, owned by whoever holds it.
using OwnedText = std::unique_ptr<char[]>;

enum MessageOption : std::uint16_t {
  kMsgBottomRow = 0x01,  // on the last row; return the key, no line break
  kMsgNoAlarm = 0x02,
  kMsgNoWait = 0x04,
  kMsgInPlace = 0x08,  // where the cursor is
};

struct DialogState {
  // Set by get_number when the typed text was not a number.
  bool number_error = false;
};

extern DialogState dialog;

std::uint16_t message(const char* text, std::uint16_t options);
void next_message_line();
// The typed answer, or null for an empty or abandoned answer.
OwnedText getname(int maxlen, int upper, const char* default_text);
// The number typed in a field of `width` characters (the default for an
// empty answer, Esc, or with an alarm and the number-error flag, for text
// that is no number). `digits_only`: only digits can be typed, and no
// keyboard macro.
long get_number(long default_value, int width, bool digits_only = false);
// The same for an unsigned 32-bit answer; a number below 0 or above
// 4294967295 is refused (the alarm, the number-error flag, no value) rather
// than clamped.
std::optional<std::uint32_t> get_unsigned(std::uint32_t default_value, int width);
std::uint8_t get_answer(std::uint8_t default_char);
// The answer shown before a key is typed (taken by Enter), or none.
enum class YesNoDefault { none, yes, no };
// Y or N typed (or the default taken); true for Y.
bool yes_no(YesNoDefault default_answer);
void ready_printer();
std::uint16_t wait_for_menu();
void what(std::uint16_t options);

// Bit 15 of a paged listing's mark word: the item opens a page.
constexpr std::uint16_t kPageMark = 0x8000;

// The prompt between the pages of a listing that fills the screen page by
// page. `next` is the item that would be listed next, `page` the counter
// that each page heading advances, `marks` one word per item with
// kPageMark on the first item of every page after the first. Q leaves
// (1); PgDn (not at the end), PgUp (after the first page) and Home set
// `next` to the item before the one the caller lists from, and `page` to
// match, and return 0. A listing that fitted on one page only waits for a
// key at its end.
int page_prompt(long& next, std::uint16_t& page, int at_end, const std::uint16_t* marks);

}  // namespace vlr
