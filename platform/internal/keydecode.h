// Host key decoding: the bytes a terminal sends for keys, turned into the
// bytes DOS character input delivers (a character code, or 0 followed by
// the BIOS scan code of an extended key). Mouse reports go to a set of
// mouse counters; the Ctrl-Break key (Ctrl-\) calls a callback and
// delivers nothing. Works on bytes only, so it runs without a terminal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

struct TermKey;

namespace vlr::platform {

class MouseCounters;

class KeyDecoder {
 public:
  static constexpr int kDefaultEscapeDelayMs = 25;

  // `mouse` receives mouse reports (may be nullptr: they are dropped);
  // `on_break` is called for each Ctrl-Break key (may be nullptr).
  KeyDecoder(MouseCounters* mouse, void (*on_break)());
  ~KeyDecoder();
  KeyDecoder(const KeyDecoder&) = delete;
  KeyDecoder& operator=(const KeyDecoder&) = delete;

  // Takes host bytes and decodes every complete key among them.
  void feed(const void* bytes, std::size_t count);
  // True when the input ends in an incomplete sequence (a lone Esc, say)
  // that only the passing of the escape delay can settle.
  bool incomplete() const { return incomplete_; }
  // The escape delay has passed: what is left is taken as typed.
  void settle();

  bool has_byte() const { return !out_.empty(); }
  std::uint8_t take_byte();

 private:
  TermKey* tk_;
  MouseCounters* mouse_;
  void (*on_break_)();
  std::deque<std::uint8_t> out_;
  bool incomplete_ = false;

  void decode();
  void deliver(const void* key);  // a TermKeyKey
  void put_code(std::uint16_t code);
};

// Milliseconds that tell a lone Esc from the start of an escape sequence:
// VLRESCDELAY when it holds a number from 0 to 10000, else the default.
int escape_delay_ms();

}  // namespace vlr::platform
