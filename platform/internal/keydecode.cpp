// Key decoding on libtermkey. The instance is abstract (bytes are pushed,
// no terminal is touched). Its escape-sequence driver knows the xterm
// family (CSI and SS3 forms, modifier parameters, mouse reports); the key
// strings of the Linux console's terminfo entry are added on top (F1-F5 as
// ESC [ [ A..E, Home ESC [ 1 ~, End ESC [ 4 ~). The host terminal's own
// entry is not used: xterm's names ESC [ < as its mouse key, which would
// break the SGR mouse reports.
#include "platform/internal/keydecode.h"

#include <termkey.h>

#include <cstdlib>
#include <cstring>

#include "platform/internal/cp437.h"
#include "platform/internal/hostmouse.h"

namespace vlr::platform {

namespace {

constexpr const char* kKeyStrings = "linux";
constexpr int kMaxEscapeDelayMs = 10000;

constexpr int kShift = TERMKEY_KEYMOD_SHIFT;
constexpr int kAlt = TERMKEY_KEYMOD_ALT;
constexpr int kCtrl = TERMKEY_KEYMOD_CTRL;

// Key code as DOS delivers it: a character, or the scan code * 256.
constexpr std::uint16_t scan(std::uint8_t code) { return static_cast<std::uint16_t>(code << 8); }

struct KeyMapping {
  TermKeyType type;
  int code;  // TermKeySym or function key number
  int modifiers;
  std::uint16_t dos;
};

constexpr KeyMapping kKeyMap[] = {
    {TERMKEY_TYPE_KEYSYM, TERMKEY_SYM_ENTER, 0, 13},
    {TERMKEY_TYPE_KEYSYM, TERMKEY_SYM_TAB, 0, 9},
    {TERMKEY_TYPE_KEYSYM, TERMKEY_SYM_TAB, kShift, scan(0x0F)},
    {TERMKEY_TYPE_KEYSYM, TERMKEY_SYM_BACKSPACE, 0, 8},
    {TERMKEY_TYPE_KEYSYM, TERMKEY_SYM_DEL, 0, 8},
    {TERMKEY_TYPE_KEYSYM, TERMKEY_SYM_ESCAPE, 0, 27},
    {TERMKEY_TYPE_KEYSYM, TERMKEY_SYM_SPACE, 0, 32},
    {TERMKEY_TYPE_KEYSYM, TERMKEY_SYM_SUSPEND, 0, 26},  // Ctrl-Z under the Linux key strings
    {TERMKEY_TYPE_KEYSYM, TERMKEY_SYM_UP, 0, scan(0x48)},
    {TERMKEY_TYPE_KEYSYM, TERMKEY_SYM_DOWN, 0, scan(0x50)},
    {TERMKEY_TYPE_KEYSYM, TERMKEY_SYM_LEFT, 0, scan(0x4B)},
    {TERMKEY_TYPE_KEYSYM, TERMKEY_SYM_RIGHT, 0, scan(0x4D)},
    {TERMKEY_TYPE_KEYSYM, TERMKEY_SYM_HOME, 0, scan(0x47)},
    {TERMKEY_TYPE_KEYSYM, TERMKEY_SYM_FIND, 0, scan(0x47)},
    {TERMKEY_TYPE_KEYSYM, TERMKEY_SYM_END, 0, scan(0x4F)},
    {TERMKEY_TYPE_KEYSYM, TERMKEY_SYM_SELECT, 0, scan(0x4F)},
    {TERMKEY_TYPE_KEYSYM, TERMKEY_SYM_PAGEUP, 0, scan(0x49)},
    {TERMKEY_TYPE_KEYSYM, TERMKEY_SYM_PAGEDOWN, 0, scan(0x51)},
    {TERMKEY_TYPE_KEYSYM, TERMKEY_SYM_INSERT, 0, scan(0x52)},
    {TERMKEY_TYPE_KEYSYM, TERMKEY_SYM_DELETE, 0, scan(0x53)},
    {TERMKEY_TYPE_KEYSYM, TERMKEY_SYM_LEFT, kCtrl, scan(0x73)},
    {TERMKEY_TYPE_KEYSYM, TERMKEY_SYM_RIGHT, kCtrl, scan(0x74)},
    {TERMKEY_TYPE_KEYSYM, TERMKEY_SYM_END, kCtrl, scan(0x75)},
    {TERMKEY_TYPE_KEYSYM, TERMKEY_SYM_SELECT, kCtrl, scan(0x75)},
    {TERMKEY_TYPE_KEYSYM, TERMKEY_SYM_PAGEDOWN, kCtrl, scan(0x76)},
    {TERMKEY_TYPE_KEYSYM, TERMKEY_SYM_HOME, kCtrl, scan(0x77)},
    {TERMKEY_TYPE_KEYSYM, TERMKEY_SYM_FIND, kCtrl, scan(0x77)},
    {TERMKEY_TYPE_KEYSYM, TERMKEY_SYM_PAGEUP, kCtrl, scan(0x84)},
    {TERMKEY_TYPE_FUNCTION, 1, 0, scan(0x3B)},
    {TERMKEY_TYPE_FUNCTION, 2, 0, scan(0x3C)},
    {TERMKEY_TYPE_FUNCTION, 3, 0, scan(0x3D)},
    {TERMKEY_TYPE_FUNCTION, 4, 0, scan(0x3E)},
    {TERMKEY_TYPE_FUNCTION, 5, 0, scan(0x3F)},
    {TERMKEY_TYPE_FUNCTION, 6, 0, scan(0x40)},
    {TERMKEY_TYPE_FUNCTION, 7, 0, scan(0x41)},
    {TERMKEY_TYPE_FUNCTION, 8, 0, scan(0x42)},
    {TERMKEY_TYPE_FUNCTION, 9, 0, scan(0x43)},
    {TERMKEY_TYPE_FUNCTION, 10, 0, scan(0x44)},
    {TERMKEY_TYPE_FUNCTION, 11, 0, scan(0x85)},
    {TERMKEY_TYPE_FUNCTION, 12, 0, scan(0x86)},
};

// Scan codes of the letter keys A..Z (Alt+letter keys).
constexpr std::uint8_t kLetterScan[26] = {
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,
};

constexpr std::uint8_t kCtrlBreakByte = 0x1C;  // Ctrl-\ .

std::uint16_t mapped(const TermKeyKey& key) {
  for (const KeyMapping& m : kKeyMap) {
    if (m.type != key.type || m.modifiers != key.modifiers) continue;
    int code = key.type == TERMKEY_TYPE_FUNCTION ? key.code.number : static_cast<int>(key.code.sym);
    if (m.code == code) return m.dos;
  }
  return 0;
}

// A character key with its modifiers: the character (CP437), the control
// code, or the Alt+letter key; 0 when DOS has no such key.
std::uint16_t character(const TermKeyKey& key, bool* ctrl_break) {
  long cp = key.code.codepoint;
  int mods = key.modifiers & ~kShift;
  if (mods == 0) {
    int byte = unicode_to_cp437(static_cast<char32_t>(cp));
    return byte > 0 ? static_cast<std::uint16_t>(byte) : 0;
  }
  if (mods == kCtrl && cp >= 0x40 && cp < 0x80) {
    auto byte = static_cast<std::uint8_t>(cp & 0x1F);
    if (byte == kCtrlBreakByte) *ctrl_break = true;
    return byte;
  }
  if (mods == kAlt) {
    if (cp >= 'a' && cp <= 'z') return scan(kLetterScan[cp - 'a']);
    if (cp >= 'A' && cp <= 'Z') return scan(kLetterScan[cp - 'A']);
  }
  return 0;
}

std::uint16_t dos_code(const TermKeyKey& key, bool* ctrl_break) {
  return key.type == TERMKEY_TYPE_UNICODE ? character(key, ctrl_break) : mapped(key);
}

}  // namespace

int escape_delay_ms() {
  const char* text = std::getenv("VLRESCDELAY");
  if (text == nullptr || *text == '\0') return KeyDecoder::kDefaultEscapeDelayMs;
  char* end = nullptr;
  long ms = std::strtol(text, &end, 10);
  if (*end != '\0' || ms < 0 || ms > kMaxEscapeDelayMs) return KeyDecoder::kDefaultEscapeDelayMs;
  return static_cast<int>(ms);
}

KeyDecoder::KeyDecoder(MouseCounters* mouse, void (*on_break)())
    : tk_(termkey_new_abstract(kKeyStrings, TERMKEY_FLAG_UTF8 | TERMKEY_FLAG_CONVERTKP)),
      mouse_(mouse),
      on_break_(on_break) {
  if (tk_ == nullptr) tk_ = termkey_new_abstract("dumb", TERMKEY_FLAG_UTF8 | TERMKEY_FLAG_CONVERTKP);
  if (tk_ == nullptr) std::abort();  // out of memory: nothing sensible is left to do
}

KeyDecoder::~KeyDecoder() { termkey_destroy(tk_); }

void KeyDecoder::feed(const void* bytes, std::size_t count) {
  const char* p = static_cast<const char*>(bytes);
  while (count > 0) {
    std::size_t taken = termkey_push_bytes(tk_, p, count);
    if (taken == 0 || taken == static_cast<std::size_t>(-1)) {
      // The buffer is full of one undecodable sequence: let it go.
      settle();
      taken = termkey_push_bytes(tk_, p, count);
      if (taken == 0 || taken == static_cast<std::size_t>(-1)) return;
    }
    p += taken;
    count -= taken;
    decode();
  }
}

void KeyDecoder::decode() {
  TermKeyKey key;
  TermKeyResult r;
  while ((r = termkey_getkey(tk_, &key)) == TERMKEY_RES_KEY) deliver(&key);
  incomplete_ = r == TERMKEY_RES_AGAIN;
}

void KeyDecoder::settle() {
  TermKeyKey key;
  while (termkey_getkey_force(tk_, &key) == TERMKEY_RES_KEY) deliver(&key);
  incomplete_ = false;
}

std::uint8_t KeyDecoder::take_byte() {
  std::uint8_t b = out_.front();
  out_.pop_front();
  return b;
}

void KeyDecoder::put_code(std::uint16_t code) {
  if (code & 0xFF) {
    out_.push_back(static_cast<std::uint8_t>(code));
  } else {
    out_.push_back(0);
    out_.push_back(static_cast<std::uint8_t>(code >> 8));
  }
}

void KeyDecoder::deliver(const void* raw) {
  const auto& key = *static_cast<const TermKeyKey*>(raw);
  switch (key.type) {
    case TERMKEY_TYPE_UNICODE:
    case TERMKEY_TYPE_KEYSYM:
    case TERMKEY_TYPE_FUNCTION: {
      bool ctrl_break = false;
      std::uint16_t code = dos_code(key, &ctrl_break);
      if (code == 0 && (key.modifiers & kAlt)) {
        // Esc typed just before another key reads as Alt+key; where DOS
        // has no such Alt key, both keys are delivered as typed.
        TermKeyKey plain = key;
        plain.modifiers &= ~kAlt;
        code = dos_code(plain, &ctrl_break);
        if (code != 0 && !ctrl_break) put_code(27);
      }
      if (ctrl_break) {
        if (on_break_ != nullptr) on_break_();
      } else if (code != 0) {
        put_code(code);
      }
      break;
    }
    case TERMKEY_TYPE_MOUSE: {
      TermKeyMouseEvent event;
      int button = 0, line = 0, col = 0;
      if (mouse_ == nullptr || termkey_interpret_mouse(tk_, &key, &event, &button, &line, &col) != TERMKEY_RES_KEY) {
        break;
      }
      if (event == TERMKEY_MOUSE_PRESS) mouse_->report(MouseCounters::Event::press, button, line, col);
      if (event == TERMKEY_MOUSE_DRAG) mouse_->report(MouseCounters::Event::drag, button, line, col);
      if (event == TERMKEY_MOUSE_RELEASE) mouse_->report(MouseCounters::Event::release, button, line, col);
      break;
    }
    default: break;  // terminal replies and unknown sequences are dropped
  }
}

}  // namespace vlr::platform
