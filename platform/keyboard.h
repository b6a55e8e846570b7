// DOS keyboard services of the virtual PC.
//
// Key bytes are what DOS character input delivers: a character code, or 0
// followed by the BIOS scan code of an extended key (F1-F10 0x3B-0x44,
// Home 0x47, Up 0x48, PgUp 0x49, Left 0x4B, Right 0x4D, End 0x4F, Down 0x50,
// PgDn 0x51, Ins 0x52, Del 0x53, Ctrl-Left 0x73, Ctrl-Right 0x74,
// Ctrl-End 0x75, Alt+letter the letter key's scan code).
#pragma once

#include <cstdint>
#include <deque>
#include <string_view>

#include "platform/mouse.h"

namespace vlr::platform {

class KeyInput {
 public:
  virtual ~KeyInput() = default;
  // DOS function 07h: wait for a byte, no echo, no Ctrl-C check. Flushes
  // the screen to the host terminal before it waits.
  virtual std::uint8_t read_wait() = 0;
  // DOS function 06h with 0xFF: a byte if one is waiting, else -1.
  virtual int read_nowait() = 0;
  // DOS function 0Bh: whether a byte is waiting.
  virtual bool key_waiting() = 0;
  // The key reader's wait while the mouse is in use: sleeps, with no time
  // limit, until a key byte is waiting (true: read_wait() answers at once)
  // or `mouse` has a press or motion to report (false). Flushes the screen
  // before it waits. An input that cannot wait on both leaves the wait to
  // read_wait() when the mouse has nothing.
  virtual bool wait_key_or_mouse(const MouseDriver& mouse) { return key_waiting() || !mouse.has_event(); }
};

// Test double: bytes scripted in advance. When the script runs out,
// read_wait() reports it through `exhausted()` and returns Esc (27), so a
// test that forgot a key ends instead of hanging; the wait for keys or the
// mouse then answers "a key" unless the mouse has something.
class ScriptedKeys : public KeyInput {
 public:
  void push(std::uint8_t byte) { bytes_.push_back(byte); }
  void push_text(std::string_view text) {
    for (unsigned char c : text) bytes_.push_back(c);
  }
  // An extended key by its scan code: 0, then the scan code.
  void push_scan(std::uint8_t scan) {
    bytes_.push_back(0);
    bytes_.push_back(scan);
  }
  // A key code as get_key returns it (character, or scan code * 256).
  void push_code(std::uint16_t code) {
    if (code & 0xFF)
      push(static_cast<std::uint8_t>(code));
    else
      push_scan(static_cast<std::uint8_t>(code >> 8));
  }
  std::size_t pending() const { return bytes_.size(); }
  int exhausted() const { return exhausted_; }
  void clear() {
    bytes_.clear();
    exhausted_ = 0;
  }

  std::uint8_t read_wait() override {
    if (bytes_.empty()) {
      ++exhausted_;
      return 27;
    }
    std::uint8_t b = bytes_.front();
    bytes_.pop_front();
    return b;
  }
  int read_nowait() override {
    if (bytes_.empty()) return -1;
    return read_wait();
  }
  bool key_waiting() override { return !bytes_.empty(); }

 private:
  std::deque<std::uint8_t> bytes_;
  int exhausted_ = 0;
};

}  // namespace vlr::platform
