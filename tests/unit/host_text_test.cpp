// Host text in code page 437 and back, in a UTF-8 locale: characters the
// code page holds, look-alikes, bytes that are no UTF-8, upper case.
#include "platform/host_text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace vlr::platform {
namespace {

// The conversion reads the locale once, at its first use.
const bool kUtf8Locale = ::setenv("LC_ALL", "C.UTF-8", 1) == 0;

TEST(HostText, ToCodePage437) {
  ASSERT_TRUE(kUtf8Locale);
  struct Case {
    const char* host;
    HostTextOptions options;
    const char* cp437;
  };
  const Case cases[] = {
      {"plain ASCII.txt", {}, "plain ASCII.txt"},
      {"caf\xc3\xa9", {}, "caf\x82"},                         // é
      {"caf\xc3\xa9", {'_', true}, "CAF\x90"},                // É
      {"\xc3\x80 la carte", {}, "A la carte"},                // no À: its look-alike
      {"5 \xe2\x82\xac \xe2\x80\x94 ok", {}, "5 EUR -- ok"},  // € and —
      {"\xce\xa9 and \xcf\x80", {}, "\xea and \xe3"},         // Greek the code page holds
      {"snow\xe2\x98\x83", {}, "snow?"},                      // no look-alike
      {"bad\xff\xfe name", {}, "bad?? name"},                 // no UTF-8
      {"bad\xff name", {'_', false}, "bad_ name"},
      {"cut \xc3", {}, "cut ?"},  // a sequence cut short
  };
  for (const Case& c : cases) EXPECT_EQ(host_text_to_cp437(c.host, c.options), c.cp437) << c.host;
}

TEST(HostText, KnownUtf8AndCodePage437AsUtf8) {
  ASSERT_TRUE(kUtf8Locale);
  EXPECT_EQ(utf8_text_to_cp437("r\xc3\xa9sum\xc3\xa9 \xe2\x82\xac"), "r\x82sum\x82 EUR");
  EXPECT_EQ(utf8_text_to_cp437("bad\xff", {'_', false}), "bad_");
  EXPECT_EQ(cp437_to_utf8("caf\x82 \xc4"), "caf\xc3\xa9 \xe2\x94\x80");  // é and ─
  EXPECT_EQ(utf8_text_to_cp437(cp437_to_utf8("\x80\xb0\xe1\xff")), "\x80\xb0\xe1\xff");
}

TEST(HostText, BackToTheHost) {
  ASSERT_TRUE(kUtf8Locale);
  EXPECT_EQ(cp437_to_host_text("CAF\x90 disk"), "CAF\xc3\x89 disk");
  EXPECT_EQ(cp437_to_host_text(host_text_to_cp437("na\xc3\xafve r\xc3\xa9sum\xc3\xa9")),
            "na\xc3\xafve r\xc3\xa9sum\xc3\xa9");
}

}  // namespace
}  // namespace vlr::platform
