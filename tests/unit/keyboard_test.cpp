// The key reader and the keyboard poll of report output, fed by the
// scripted keyboard of the virtual PC.
#include <csignal>

#include "base/settings.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "support/vpc.h"

namespace vlr {
namespace {

// Drives the key reader and the keyboard poll through the scripted keyboard of the virtual PC.
// Tests queue keys on keys(), call get_key or poll_keyboard, then check the returned code, the
// type-ahead count in keyboard and how many scripted keys are still pending. The poll moves keys
// from the script into the type-ahead, which get_key empties before it turns to the script. SetUp
// clears three settings flags, so tests start with keys unmapped and switch on what they need.
class KeyboardTest : public testing::VirtualPcTest {
 protected:
  void SetUp() override {
    VirtualPcTest::SetUp();
    settings.flag(kFlagIbmFunctionKeys) = 0;
    settings.flag(kFlagInvertedPaging) = 0;
    settings.flag(kFlagUseMouse) = 0;
  }
  // The code get_key returns for a key pressed as `pressed`.
  std::uint16_t deliver(std::uint16_t pressed) {
    keys().push_code(pressed);
    return get_key();
  }
};

TEST_F(KeyboardTest, CharacterAndExtendedKeys) {
  keys().push_text("a");
  keys().push(0xE9);  // a CP437 letter
  keys().push_scan(0x47);
  keys().push(kEsc);
  EXPECT_EQ(get_key(), 'a');
  // The letter must not be sign-extended on its way to the 16-bit code, which would make it
  // 0xFFE9.
  EXPECT_EQ(get_key(), 0xE9);
  EXPECT_EQ(get_key(), kHome);
  EXPECT_EQ(get_key(), kEsc);
  EXPECT_EQ(keys().exhausted(), 0);
}

TEST_F(KeyboardTest, InvertedPagingSwapsOnlyPgUpAndPgDn) {
  settings.flag(kFlagInvertedPaging) = 1;
  EXPECT_EQ(deliver(kPgUp), kPgDn);
  EXPECT_EQ(deliver(kPgDn), kPgUp);
  EXPECT_EQ(deliver(kHome), kHome);
  EXPECT_EQ(deliver(kEnd), kEnd);
  // The flag changes between keys, so get_key has to consult it at each read.
  settings.flag(kFlagInvertedPaging) = 0;
  EXPECT_EQ(deliver(kPgUp), kPgUp);
  EXPECT_EQ(deliver(kPgDn), kPgDn);
}

TEST_F(KeyboardTest, IbmFunctionKeyLayout) {
  struct Case {
    std::uint16_t pressed, ibm;
  };
  // Odd keys map to F1 to F5 and even keys to F6 to F10: F3 gives (3 + 1) / 2 = 2, F4 gives 5 + 4
  // / 2 = 7.
  const Case cases[] = {{kF1, kF1}, {kF2, kF6}, {kF3, kF2}, {kF4, kF7}, {kF5, kF3},
                        {kF6, kF8}, {kF7, kF4}, {kF8, kF9}, {kF9, kF5}, {kF10, kF10}};
  for (const Case& c : cases) {
    settings.flag(kFlagIbmFunctionKeys) = 1;
    EXPECT_EQ(deliver(c.pressed), c.ibm) << std::hex << c.pressed;
    settings.flag(kFlagIbmFunctionKeys) = 0;
    EXPECT_EQ(deliver(c.pressed), c.pressed) << std::hex << c.pressed;
  }
}

TEST_F(KeyboardTest, AltLetters) {
  struct Case {
    std::uint16_t code;
    int letter;
  };
  // The high byte is the scan code and the low byte must be 0, so 0x1E41 is no Alt letter. The
  // other refused scan codes lie just outside the three letter rows, such as 0x1A after P at 0x19.
  const Case cases[] = {
      {0x1E00, 0},  {0x2C00, 25}, {0x1000, 'Q' - 'A'}, {0x3200, 'M' - 'A'}, {0x2600, 'L' - 'A'}, {0x1900, 'P' - 'A'},
      {0x1A00, -1}, {0x1D00, -1}, {0x2700, -1},        {0x2B00, -1},        {0x0F00, -1},        {0x3300, -1},
      {0x1E41, -1}, {'A', -1}};
  for (const Case& c : cases) EXPECT_EQ(alt_letter(c.code), c.letter) << std::hex << c.code;
}

TEST_F(KeyboardTest, TypeAheadComesFirstAndHoldsNineteenBytes) {
  keys().push_text("k");
  // The twentieth byte, 'T', finds the buffer full and is dropped, so the 'k' scripted earlier
  // follows 'S'.
  for (int i = 0; i < 20; ++i) push_key(static_cast<std::uint8_t>('A' + i));
  EXPECT_EQ(keyboard.count, 19);
  for (int i = 0; i < 19; ++i) EXPECT_EQ(get_key(), 'A' + i);
  EXPECT_EQ(get_key(), 'k');
}

TEST_F(KeyboardTest, EmptyingTheTypeAhead) {
  push_key('x');
  empty_typeahead();
  keys().push_text("y");
  EXPECT_EQ(get_key(), 'y');
}

TEST_F(KeyboardTest, ReadingAKeyShowsTheCursor) {
  set_display(kMethodCga);
  gotoxy(12, 7);
  keys().push_text("z");
  EXPECT_EQ(read_key_byte(), 'z');
  // Column 12 of row 7, both counted from 0, is cell 572 of an 80-column page.
  EXPECT_EQ(page().cursor_cell(), 7 * 80 + 12);
}

TEST_F(KeyboardTest, KeysTypedDuringOutputReachTheNextPrompt) {
  keys().push_text("AB");
  keys().push_scan(0x48);
  // Each poll takes one key, so three polls are needed for A, B and the Up key, which fills two
  // bytes of type-ahead.
  poll_keyboard();
  poll_keyboard();
  poll_keyboard();
  poll_keyboard();  // nothing waiting: returns at once
  EXPECT_FALSE(keyboard.paused);
  EXPECT_EQ(get_key(), 'A');
  EXPECT_EQ(get_key(), 'B');
  EXPECT_EQ(get_key(), kUp);
  EXPECT_EQ(keys().exhausted(), 0);
}

TEST_F(KeyboardTest, CtrlSPausesUntilTheNextKeyWhichIsDropped) {
  keys().push(kCtrlS);
  keys().push_text("XZ");
  poll_keyboard();
  EXPECT_FALSE(keyboard.paused);
  EXPECT_EQ(keys().pending(), 1u);  // the poll waited for X and took it
  EXPECT_EQ(keyboard.count, 0);
  EXPECT_EQ(get_key(), 'Z');
}

TEST_F(KeyboardTest, PauseEndsOnAnExtendedKeyOrASecondCtrlS) {
  keys().push(kCtrlS);
  keys().push_scan(0x50);
  keys().push(kCtrlS);
  keys().push(kCtrlS);
  keys().push_text("q");
  poll_keyboard();
  // Both bytes of the extended key went with the pause; a leftover second byte would later read as
  // a character.
  EXPECT_EQ(keys().pending(), 3u);
  poll_keyboard();
  // The second Ctrl-S ended the pause without starting another, which would have swallowed the
  // 'q'.
  EXPECT_EQ(keys().pending(), 1u);
  EXPECT_EQ(keyboard.count, 0);
  EXPECT_EQ(get_key(), 'q');
}

TEST_F(KeyboardTest, PollReadsNothingWhenEighteenBytesWait) {
  // With 18 of 19 bytes used, an extended key would not fit, so the poll leaves the input alone
  // and even Ctrl-S goes unnoticed.
  for (int i = 0; i < 18; ++i) push_key('x');
  keys().push(kCtrlS);
  poll_keyboard();
  EXPECT_EQ(keys().pending(), 1u);
  EXPECT_FALSE(keyboard.paused);
  keys().clear();
  empty_typeahead();
  for (int i = 0; i < 17; ++i) push_key('x');
  keys().push_scan(0x4B);
  poll_keyboard();
  EXPECT_EQ(keyboard.count, 19);  // both bytes of the extended key fit
}

TEST_F(KeyboardTest, CtrlCDuringOutputEmptiesTheTypeAheadAndRequestsAnInterrupt) {
  keys().push_text("ab");
  keys().push(kCtrlC);
  keys().push_text("c");
  poll_keyboard();
  poll_keyboard();
  EXPECT_EQ(keyboard.count, 2);
  // Ctrl-C discards the waiting 'a' and 'b' and is not stored itself, while the 'c' typed after it
  // survives.
  poll_keyboard();
  EXPECT_EQ(keyboard.count, 0);
  EXPECT_EQ(keyboard.interrupt_request, 1);
  EXPECT_EQ(get_key(), 'c');
}

// A report polls once a line; after a look that found nothing the input
// is left alone for a few milliseconds, then looked at again.
TEST_F(KeyboardTest, AfterAnEmptyPollTheInputRestsAFewMilliseconds) {
  // A reference, so that the additions below move the clock the poll reads.
  std::uint64_t& clock = platform::machine().fixed_clock->fixed_milliseconds;
  clock = 1000;
  poll_keyboard();  // nothing waiting
  keys().push(kCtrlC);
  // The empty look was at 1000: at 1003 the input still rests, at 1004 it is read again.
  clock += 3;
  poll_keyboard();
  EXPECT_EQ(keys().pending(), 1u);
  EXPECT_EQ(keyboard.interrupt_request, 0);
  clock += 1;
  poll_keyboard();
  EXPECT_EQ(keys().pending(), 0u);
  EXPECT_EQ(keyboard.interrupt_request, 1);
  // After a key the next poll looks at once, whatever the time.
  keys().push_text("xy");
  clock += 10;
  poll_keyboard();
  poll_keyboard();
  EXPECT_EQ(keyboard.count, 2);
}

TEST_F(KeyboardTest, CtrlCAtAPromptIsAnOrdinaryKey) {
  keys().push(kCtrlC);
  // get_key hands the code on, whereas poll_keyboard turns the same key into an interrupt request.
  EXPECT_EQ(get_key(), kCtrlC);
  EXPECT_EQ(keyboard.interrupt_request, 0);
}

TEST_F(KeyboardTest, CtrlBreakRaisesTheInterruptRequest) {
  install_break_handler();
  std::raise(SIGINT);
  EXPECT_EQ(keyboard.interrupt_request, 1);
  // Takes the handler out again so that it does not outlast this test.
  platform::set_break_handler(nullptr);
}

TEST_F(KeyboardTest, PromptTexts) {
  EXPECT_STREQ(abort_key_text, "ESC to abort");
  EXPECT_STREQ(macro_key_text, "Alt");
}

}  // namespace
}  // namespace vlr
