// Host key decoding: terminal bytes in, DOS key bytes and mouse counters
// out, without a terminal.
#include "platform/internal/keydecode.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/internal/hostinput.h"
#include "platform/internal/hostmouse.h"

namespace vlr::platform {
namespace {

using Bytes = std::vector<int>;

// The decoder's break callback takes no argument, so the count is kept at file level and carries
// over between tests; a test that checks it sets it to 0 first.
int breaks = 0;
void count_break() { ++breaks; }

// Takes only finished bytes; a sequence still incomplete stays in the decoder for the next feed.
Bytes drain(KeyDecoder& d) {
  Bytes out;
  while (d.has_byte()) out.push_back(d.take_byte());
  return out;
}

// Decodes `input` as one burst from the terminal; the escape delay then
// passes.
Bytes decode(const std::string& input, MouseCounters* mouse = nullptr) {
  // The decoder is new at each call, but the caller's counters are not, so mouse state can carry
  // over from one call to the next.
  KeyDecoder d(mouse, count_break);
  d.feed(input.data(), input.size());
  // Without this, an ESC at the end of the input would stay held back and be missing from the
  // result.
  d.settle();
  return drain(d);
}

// An extended key is expected as two bytes, 0 and its scan code, so Up is {0, 0x48}; other keys
// give one byte.
struct Case {
  const char* name;
  std::string input;
  Bytes dos;
};

// Dropped input has ordinary text after it, which shows that the decoder finds where a sequence
// ends: "a", ESC [99x, "b" must give just a and b. ESC before a letter of either case is Alt, but
// before a digit it stays a key of its own. Some literals are split because a hex escape takes in
// every hex digit that follows: "\x1ba" would be a single escape.
const Case kCases[] = {
    {"plain text", "aZ 9~", {'a', 'Z', ' ', '9', '~'}},
    {"enter", "\r", {13}},
    {"tab", "\t", {9}},
    {"shift tab", "\x1b[Z", {0, 0x0F}},
    {"backspace as DEL", "\x7f", {8}},
    {"backspace as ^H", "\x08", {8}},
    {"line feed", "\n", {10}},
    {"ctrl letters", std::string("\x01\x03\x05\x11\x13\x16\x1a", 7), {1, 3, 5, 17, 19, 22, 26}},
    {"up CSI", "\x1b[A", {0, 0x48}},
    {"down SS3", "\x1bOB", {0, 0x50}},
    {"left right CSI", "\x1b[D\x1b[C", {0, 0x4B, 0, 0x4D}},
    {"left right SS3", "\x1bOD\x1bOC", {0, 0x4B, 0, 0x4D}},
    {"home end CSI", "\x1b[H\x1b[F", {0, 0x47, 0, 0x4F}},
    {"home end SS3", "\x1bOH\x1bOF", {0, 0x47, 0, 0x4F}},
    {"home end linux", "\x1b[1~\x1b[4~", {0, 0x47, 0, 0x4F}},
    {"home end rxvt", "\x1b[7~\x1b[8~", {0, 0x47, 0, 0x4F}},
    {"page keys", "\x1b[5~\x1b[6~", {0, 0x49, 0, 0x51}},
    {"ins del", "\x1b[2~\x1b[3~", {0, 0x52, 0, 0x53}},
    {"ctrl arrows", "\x1b[1;5D\x1b[1;5C", {0, 0x73, 0, 0x74}},
    {"ctrl end", "\x1b[1;5F", {0, 0x75}},
    {"ctrl end linux", "\x1b[4;5~", {0, 0x75}},
    {"F1-F4 xterm", "\x1bOP\x1bOQ\x1bOR\x1bOS", {0, 0x3B, 0, 0x3C, 0, 0x3D, 0, 0x3E}},
    {"F1-F4 vt220", "\x1b[11~\x1b[12~\x1b[13~\x1b[14~", {0, 0x3B, 0, 0x3C, 0, 0x3D, 0, 0x3E}},
    {"F1-F5 linux console", "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E", {0, 0x3B, 0, 0x3C, 0, 0x3D, 0, 0x3E, 0, 0x3F}},
    {"F5-F10",
     "\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~",
     {0, 0x3F, 0, 0x40, 0, 0x41, 0, 0x42, 0, 0x43, 0, 0x44}},
    {"F11 F12", "\x1b[23~\x1b[24~", {0, 0x85, 0, 0x86}},
    {"alt letters",
     "\x1b"
     "a\x1bZ\x1bm",
     {0, 0x1E, 0, 0x2C, 0, 0x32}},
    {"esc esc", "\x1b\x1b", {27, 27}},
    {"esc then enter", "\x1b\r", {27, 13}},
    {"esc then digit",
     "\x1b"
     "1",
     {27, '1'}},
    {"lone esc", "\x1b", {27}},
    {"utf-8 e acute", "\xc3\xa9", {0x82}},
    {"utf-8 box and pound", "\xe2\x95\x94\xc2\xa3", {0xC9, 0x9C}},
    {"no CP437 glyph",
     "x\xe2\x82\xac"
     "y",
     {'x', 'y'}},
    {"unknown CSI dropped",
     "a\x1b[99x"
     "b",
     {'a', 'b'}},
    {"shifted F-key dropped",
     "\x1b[1;2P"
     "c",
     {'c'}},
    {"focus report dropped",
     "\x1b[I"
     "d",
     {'d'}},
    {"ctrl-c", "\x03", {3}},
};

class KeyTable : public ::testing::TestWithParam<Case> {};

TEST_P(KeyTable, DecodesToDosBytes) {
  const Case& c = GetParam();
  EXPECT_EQ(decode(c.input), c.dos);
}

// Test names may hold only letters, digits and underscores and must be unique, so two cases may
// not differ in punctuation alone: "F1-F4 xterm" becomes "F1_F4_xterm".
INSTANTIATE_TEST_SUITE_P(Keys, KeyTable, ::testing::ValuesIn(kCases), [](const ::testing::TestParamInfo<Case>& param) {
  std::string name = param.param.name;
  for (char& ch : name) {
    // isalnum is undefined for negative values, which a plain char can have.
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  }
  return name;
});

TEST(KeyDecoder, LoneEscWaitsForTheDelayButSequencesDoNot) {
  KeyDecoder d(nullptr, nullptr);
  d.feed("\x1b", 1);
  EXPECT_TRUE(d.incomplete());
  EXPECT_FALSE(d.has_byte());
  d.settle();
  EXPECT_EQ(drain(d), (Bytes{27}));
  EXPECT_FALSE(d.incomplete());

  d.feed("\x1b[A", 3);
  // The final letter completes the sequence, so its bytes are ready without settle().
  EXPECT_FALSE(d.incomplete());
  EXPECT_EQ(drain(d), (Bytes{0, 0x48}));
}

TEST(KeyDecoder, SequenceSplitAcrossReadsIsJoined) {
  KeyDecoder d(nullptr, nullptr);
  d.feed("\x1b[", 2);
  EXPECT_TRUE(d.incomplete());
  d.feed("1;5", 3);
  EXPECT_FALSE(d.has_byte());
  // Finishes Ctrl-Right, begun two reads earlier, and brings the first byte of a two-byte UTF-8
  // character, which yields nothing until 0xA9 arrives.
  d.feed("C\xc3", 2);
  EXPECT_EQ(drain(d), (Bytes{0, 0x74}));
  d.feed("\xa9", 1);
  EXPECT_EQ(drain(d), (Bytes{0x82}));
}

TEST(KeyDecoder, LongBurstLosesNothing) {
  std::string burst;
  Bytes expected;
  // One feed of 1200 input bytes has to come out as 900 DOS bytes, with nothing taken in between.
  for (int i = 0; i < 300; ++i) {
    burst += "\x1b[B";
    burst += static_cast<char>('a' + i % 26);
    expected.insert(expected.end(), {0, 0x50, 'a' + i % 26});
  }
  EXPECT_EQ(decode(burst), expected);
}

TEST(KeyDecoder, CtrlBackslashIsCtrlBreakAndDeliversNothing) {
  breaks = 0;
  EXPECT_EQ(decode("a\x1c"
                   "b"),
            (Bytes{'a', 'b'}));
  EXPECT_EQ(breaks, 1);
}

TEST(EscapeDelay, ReadFromEnvironmentWithinBounds) {
  // Values from 0 to 10000 are accepted whole. Others fall back to 25 rather than being clamped or
  // cut: 10001 does not become 10000, nor "12ms" 12.
  struct {
    const char* value;
    int ms;
  } cases[] = {{nullptr, 25},    {"", 25},      {"0", 0},   {"150", 150},
               {"10000", 10000}, {"10001", 25}, {"-5", 25}, {"12ms", 25}};
  for (const auto& c : cases) {
    if (c.value == nullptr)
      unsetenv("VLRESCDELAY");
    else
      setenv("VLRESCDELAY", c.value, 1);
    // The variable changes within one process, so the delay must be read afresh at each call.
    EXPECT_EQ(escape_delay_ms(), c.ms) << (c.value ? c.value : "(unset)");
  }
  unsetenv("VLRESCDELAY");
}

// Mouse reports: presses per button and motion in mickeys from the cells
// the pointer crossed.
TEST(MouseReports, SgrPressesAndDragMotion) {
  MouseCounters mouse;
  EXPECT_EQ(decode("\x1b[<0;10;5M"   // left press at column 10, line 5
                   "\x1b[<32;13;7M"  // dragged 3 right, 2 down
                   "\x1b[<0;13;7m"   // left release: no press
                   "\x1b[<2;11;7M"
                   "k",  // right press 2 to the left
                   &mouse),
            (Bytes{'k'}));
  EXPECT_EQ(mouse.take_presses(0), 1);
  // Index 1 is the right button, which the terminal reports as 2. The drag report, with 32 added
  // to the button, counts as motion and not as a press.
  EXPECT_EQ(mouse.take_presses(1), 1);
  std::int16_t dx = 0, dy = 0;
  mouse.take_motion(dx, dy);
  // The first report only sets the starting position. From column 10 the pointer goes to 13 and
  // back to 11, a net 1 cell of 8 mickeys; a line counts 16.
  EXPECT_EQ(dx, (3 - 2) * 8);
  EXPECT_EQ(dy, 2 * 16);
  // Each read zeroes the counters.
  EXPECT_EQ(mouse.take_presses(0), 0);
  mouse.take_motion(dx, dy);
  EXPECT_EQ(dx, 0);
  EXPECT_EQ(dy, 0);
  // Motion continues from the last position reported.
  decode("\x1b[<32;11;4M", &mouse);
  mouse.take_motion(dx, dy);
  EXPECT_EQ(dx, 0);
  EXPECT_EQ(dy, -3 * 16);
}

TEST(MouseReports, X10FormAndRepeatedPresses) {
  MouseCounters mouse;
  // ESC [ M, then button + 32, column + 32, line + 32.
  // Left, release, left, middle (not counted), right at column 5.
  decode("\x1b[M !!\x1b[M#!!\x1b[M !!\x1b[M!!!\x1b[M\"%!", &mouse);
  // In the button byte, space is 0 for left, "#" is 3 for release, "!" is 1 for middle and the
  // double quote is 2 for right.
  EXPECT_EQ(mouse.take_presses(0), 2);
  EXPECT_EQ(mouse.take_presses(1), 1);
  std::int16_t dx = 0, dy = 0;
  mouse.take_motion(dx, dy);
  // "!" is column 33 - 32 = 1 and "%" is 37 - 32 = 5, hence 4 cells.
  EXPECT_EQ(dx, 4 * 8);
  EXPECT_EQ(dy, 0);
}

TEST(MouseReports, WithoutCountersReportsAreDropped) {
  // The report must still be consumed whole, or its digits would arrive as typed keys before the
  // z.
  EXPECT_EQ(decode("\x1b[<0;1;1M"
                   "z"),
            (Bytes{'z'}));
}

TEST(HostMouse, NotInstalledWithoutATerminal) {
  // No terminal session has been taken in this process.
  EXPECT_EQ(make_host_mouse()->reset(), 0);
}

}  // namespace
}  // namespace vlr::platform
