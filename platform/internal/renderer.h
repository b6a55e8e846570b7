// Puts the text page on the host terminal.
//
// Terminal mode: CP437 glyphs as UTF-8 and attributes as SGR. A colour page
// shows the 16 CGA colours (foreground intensity as the bright colours,
// blink as SGR 5, or as a bright background when the CGA mode register has
// blinking off); a monochrome page follows the MDA rules (attributes 0x00,
// 0x08, 0x80, 0x88 invisible, background 7 with foreground 0 reverse,
// foreground 1 on background 0 underlined, bit 3 bold, bit 7 blink,
// anything else normal). On a terminal without colours a colour page is
// shown in attributes alone: reverse where the background is not black,
// bold for intensity, blink. The page sits at the top left of the
// terminal; a terminal smaller than 80 x 25 shows, instead of a page it
// would cut, a note asking for a larger window, until it grows. A shadow of the
// last frame keeps each frame to the cells that changed, SGR is sent only
// where the attribute changes, and a frame is one write to the sink. The
// first frame, and the first after a resize or `invalidate`, clears the
// terminal and draws everything. The cursor goes where the CRTC registers
// say, and is hidden when they point off the visible page.
//
// Plain mode (standard output is not a terminal, or one that cannot place
// the cursor): each flush writes the rows whose text changed since the
// previous flush, one line each with trailing blanks removed, so that a
// script can read what the program shows. Attributes and the cursor are
// not shown.
//
// Characters are written as the glyph table says (UTF-8 unless told
// otherwise, see terminal_kind.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/internal/terminal_kind.h"
#include "platform/page.h"

namespace vlr::platform {

// Where frames go: a file descriptor, or a counter in tests and benchmarks.
class OutputSink {
 public:
  virtual ~OutputSink() = default;
  virtual void write(const char* data, std::size_t count) = 0;
};

// Writes to a descriptor, retrying partial writes and interruptions; gives
// up silently when the descriptor fails (nowhere left to report it).
class FdSink : public OutputSink {
 public:
  explicit FdSink(int fd) : fd_(fd) {}
  void write(const char* data, std::size_t count) override;

 private:
  int fd_;
};

class Renderer {
 public:
  // A run of more blanks than this, inside a row, is erased (ECH) rather
  // than written, on terminals that take it (the xterm-compatible ones);
  // unchanged cells up to this many are written again where that is
  // shorter than moving over them.
  static constexpr int kEraseRunMin = 8;
  static constexpr int kRewriteRunMax = 3;
  enum class Mode { terminal, plain };

  Renderer(OutputSink& sink, Mode mode);

  // What the terminal can take and the character set it shows; the next
  // frame is a full redraw.
  void set_terminal(const TerminalKind& kind, const GlyphTable& glyphs);
  // The host terminal's size in cells; the next frame is a full redraw.
  void resize(int rows, int cols);
  // Forget what the terminal shows; the next frame is a full redraw.
  void invalidate() { valid_ = false; }
  // Sends what changed since the last frame (nothing when nothing did).
  void render(const TextPage& page);

 private:
  // How a cell's attribute looks on the terminal.
  struct Style {
    std::uint8_t fg = 7, bg = 0;  // ANSI colour numbers (fg 0-15)
    bool bright_bg = false, bold = false, underline = false, blink = false;
    bool reverse = false, hidden = false;
    bool operator==(const Style&) const = default;
  };
  static Style style_of(std::uint8_t attr, bool mono, bool blink_enabled, bool colour);
  // Whether a blank of the style looks the same when the terminal erases
  // it (erasing takes the colours, none of the other attributes).
  static bool erasable(const Style& s);
  // Switches the terminal to `s`; with `known`, from the state in style_.
  void append_sgr(const Style& s, bool known);
  void move_to(int row, int col);
  void skip_to(const TextPage& page, int row, int col, bool style_known);
  int clearing_attribute(const TextPage& page) const;
  void draw_terminal(const TextPage& page);
  void draw_cursor(const TextPage& page);
  void draw_plain(const TextPage& page);
  bool too_small() const { return rows_ < TextPage::kRows || cols_ < TextPage::kCols; }
  void draw_size_note();

  OutputSink& sink_;
  Mode mode_;
  TerminalKind kind_;
  GlyphTable glyphs_;
  int rows_ = TextPage::kRows, cols_ = TextPage::kCols;
  bool valid_ = false;
  std::uint64_t generation_ = 0;
  Cell shadow_[TextPage::kRows][TextPage::kCols];
  bool mono_ = false, blink_enabled_ = true;
  Style style_;                      // the terminal's current SGR state
  int out_row_ = -1, out_col_ = -1;  // the terminal's cursor, -1 unknown
  int cursor_shown_ = -1;            // 1 shown, 0 hidden, -1 unknown
  std::string frame_;
};

// The page as plain text: rows 0 to the last row that is not blank, each
// one line with trailing blanks removed. Used to leave the final screen on
// the normal terminal screen when a program ends.
std::string page_as_text(const TextPage& page, const GlyphTable& glyphs = GlyphTable());

// The note shown instead of the page on a terminal of `rows` x `cols`
// smaller than it, one line per row that fits, words wrapped at `cols`.
std::string size_note(int rows, int cols);

}  // namespace vlr::platform
