#include "config/configfile.h"

#include <cstring>
#include <new>

#include "base/endian.h"
#include "base/lineio.h"
#include "base/read_result.h"
#include "base/settings.h"
#include "console/dialog.h"
#include "console/filenames.h"
#include "console/name_prompt.h"
#include "console/screen.h"
#include "platform/machine.h"

namespace vlr {

namespace {

constexpr char kMagic[] = "VLRCONfig";
constexpr std::size_t kMagicChecked = 8;  // the ninth character is not compared
constexpr int kMagicBuffer = 10;
constexpr int kNameBuffer = 9;
constexpr int kExtBuffer = 4;
constexpr std::uint8_t kWordMarker = 'V';
constexpr int kColourWords = 15;

// The last four lines of the file and the buffer each is read into.
struct StringLine {
  char* text;
  int size;
};
const StringLine kStringLines[] = {
    {settings.auto_category, sizeof settings.auto_category},
    {settings.drive_path, sizeof settings.drive_path},
    {settings.selection_list, sizeof settings.selection_list},
    {settings.sort_keys, sizeof settings.sort_keys},
};

// Word settings that index a list of choices, with the list's length.
struct ChoiceWord {
  WordSetting word;
  std::uint16_t count;
};
constexpr ChoiceWord kChoiceWords[] = {
    {kWordFileNameStyle, 2},
    {kWordArchiveDelimiter, 4},
    {kWordCategoryDelimiter, 4},
};
constexpr std::uint16_t kScreenMethodCount = 3;

// ---- reading --------------------------------------------------------------

// One line of at most size - 1 characters up to its LF. A longer line is
// refused like a short file: the fields after it would no longer line up.
bool read_line(platform::Stream& in, char* buf, int size) {
  return vlr::read_line(buf, size, in, false) == ReadResult::ok;
}

// A byte of a section: the end of the file and 0xFF both count as the end.
bool read_byte(platform::Stream& in, int& byte) {
  byte = in.getc();
  return byte >= 0 && byte != 0xFF;
}

// A 16-bit little-endian word; 0xFFFF counts as the end of the file.
bool read_word(platform::Stream& in, std::uint16_t& word) {
  std::uint8_t bytes[2];
  for (std::uint8_t& b : bytes) {
    const int c = in.getc();
    if (c < 0) return false;
    b = static_cast<std::uint8_t>(c);
  }
  word = get16(bytes);
  return word != 0xFFFF;
}

// The bytes after the last known entry of a section, up to and including
// its NUL.
bool skip_to_nul(platform::Stream& in) {
  for (;;) {
    int c = in.getc();
    if (c < 0) return false;
    if (c == 0) return true;
  }
}

// Sections F and A: 'Y' is 1, any other byte 0; NUL ends the section early.
bool read_flag_section(platform::Stream& in, std::uint16_t* flags, int count) {
  for (int i = 0; i < count; ++i) {
    int c;
    if (!read_byte(in, c)) return false;
    if (c == 0) return true;
    flags[i] = c == 'Y' ? 1 : 0;
  }
  return skip_to_nul(in);
}

// Section W: a marker byte and a word per setting; NUL ends it early.
bool read_word_section(platform::Stream& in) {
  for (int i = 0; i < kWordCount; ++i) {
    int marker;
    if (!read_byte(in, marker)) return false;
    if (marker == 0) return true;
    std::uint16_t word;
    if (!read_word(in, word)) return false;
    settings.words[i] = word;
  }
  return skip_to_nul(in);
}

// Words that index tables are brought into range before anything uses them.
void check_indexing_words() {
  for (const ChoiceWord& c : kChoiceWords)
    if (settings.word(c.word) >= c.count) settings.word(c.word) = 0;
  if (settings.word(kWordScreenMethod) >= kScreenMethodCount) settings.word(kWordScreenMethod) = screen.startup_method;
}

bool read_colours(platform::Stream& in) {
  std::uint8_t bytes[kColourWords * 2];
  if (in.read(bytes, sizeof bytes) != sizeof bytes) return false;
  std::uint16_t* const arrays[3] = {settings.colour_style, settings.colour_fg, settings.colour_bg};
  for (int i = 0; i < kColourWords; ++i)
    arrays[i / 5][i % 5] = static_cast<std::uint16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
  return true;
}

ReadResult read_exceptions(platform::Stream& in) {
  settings.exceptions.reset();
  SpecList* tail = &settings.exceptions;
  for (;;) {
    char name[kNameBuffer];
    char ext[kExtBuffer];
    if (!read_line(in, name, sizeof name) || !read_line(in, ext, sizeof ext)) return ReadResult::failed;
    if (name[0] == '\0' && ext[0] == '\0') return ReadResult::ok;
    SpecEntry* entry = new (std::nothrow) SpecEntry;
    if (entry == nullptr) return ReadResult::no_memory;
    std::strcpy(entry->name, name);
    std::strcpy(entry->ext, ext);
    tail->reset(entry);
    tail = &entry->next;
  }
}

// Everything after the open, in file order. Each setting is stored as soon
// as it is read, so a failure keeps what came before it.
ReadResult read_body(platform::Stream& in) {
  char magic[kMagicBuffer];
  if (!read_line(in, magic, sizeof magic) || std::strncmp(magic, kMagic, kMagicChecked) != 0) return ReadResult::failed;
  for (int d = 0; d < kDriveCount; ++d) {
    int letter;
    if (!read_byte(in, letter)) return ReadResult::failed;
    settings.drive_root[d][0] = static_cast<char>(letter);
    settings.drive_pattern[d][0] = static_cast<char>(letter);
  }
  for (char* macro : settings.macros)
    if (!read_line(in, macro, kMacroSize)) return ReadResult::failed;
  if (!read_flag_section(in, settings.flags, kFlagCount)) return ReadResult::failed;
  if (settings.flag(kFlagRawMode) == 1) raw_mode(RawMode::set);
  if (!read_flag_section(in, settings.archive_types, kArchiveTypeCount)) return ReadResult::failed;
  if (!read_word_section(in)) return ReadResult::failed;
  check_indexing_words();
  update_date_order();
  settings.method_setting = settings.word(kWordScreenMethod);
  if (!read_colours(in)) return ReadResult::failed;
  set_display(settings.word(kWordScreenMethod));
  ReadResult r = read_exceptions(in);
  if (r != ReadResult::ok) return r;
  for (const StringLine& s : kStringLines)
    if (!read_line(in, s.text, s.size)) return ReadResult::failed;
  return ReadResult::ok;
}

void report_read_error() {
  settings.word(kWordScreenMethod) = screen.startup_method;
  settings.word(kWordVideoSegment) = screen.startup_segment;
  clear_screen(kToScreen);
  message(format_message("\nError reading configuration file %s", config_file.name), kMsgNoWait);
  message("possibly created by a previous version of VOLARIUM?", kMsgNoAlarm);
}

// ---- writing --------------------------------------------------------------

bool write_line(platform::Stream& out, const char* text) { return vlr::write_line(text, out) == 0; }

bool write_word(platform::Stream& out, std::uint16_t word) {
  std::uint8_t bytes[2];
  put16(bytes, word);
  return out.write(bytes, 2) == 2;
}

bool write_flag_section(platform::Stream& out, const std::uint16_t* flags, int count) {
  for (int i = 0; i < count; ++i)
    if (!out.putc(flags[i] == 1 ? 'Y' : 'N')) return false;
  return out.putc(0);
}

bool write_word_section(platform::Stream& out) {
  for (std::uint16_t word : settings.words)
    if (!out.putc(kWordMarker) || !write_word(out, word)) return false;
  return out.putc(0);
}

bool write_colours(platform::Stream& out) {
  for (const std::uint16_t* array : {settings.colour_style, settings.colour_fg, settings.colour_bg})
    for (int i = 0; i < 5; ++i)
      if (!write_word(out, array[i])) return false;
  return true;
}

// An entry whose name and extension are both empty would read back as the
// end mark and cut the list there, so it is left out.
bool write_exceptions(platform::Stream& out) {
  for (const SpecEntry* e = settings.exceptions.get(); e != nullptr; e = e->next.get()) {
    if (e->name[0] == '\0' && e->ext[0] == '\0') continue;
    if (!write_line(out, e->name) || !write_line(out, e->ext)) return false;
  }
  return write_line(out, "") && write_line(out, "");
}

}  // namespace

Outcome getconf(ConfigName name) {
  if (name == ConfigName::ask && !edit_file_name("input", "configuration", config_file.name)) return Outcome::abandoned;
  if (check_drive(config_file.name) == Outcome::abandoned) return Outcome::abandoned;
  platform::StreamPtr in = platform::machine().dos.open(config_file.name, platform::OpenMode::read_binary);
  if (!in) {
    message(format_message("Configuration file %s not found.\nConfiguration unchanged", config_file.name), kMsgNoAlarm);
    return Outcome::abandoned;
  }
  ReadResult r = read_body(*in);
  in->close();
  switch (r) {
    case ReadResult::ok:
      clear_screen(kToScreen);
      put_strs(kToScreen, {"Configuration initialized from file ", config_file.name, "\n"});
      return Outcome::done;
    case ReadResult::no_memory: message("Out of memory in getconf", 0); return Outcome::abandoned;
    default: break;  // every other result is a damaged or foreign file
  }
  report_read_error();
  return Outcome::abandoned;
}

bool write_config(platform::Stream& out) {
  if (!write_line(out, kMagic)) return false;
  for (int d = 0; d < kDriveCount; ++d)
    if (!out.putc(static_cast<std::uint8_t>(settings.drive_root[d][0]))) return false;
  for (const char* macro : settings.macros)
    if (!write_line(out, macro)) return false;
  if (!write_flag_section(out, settings.flags, kFlagCount)) return false;
  if (!write_flag_section(out, settings.archive_types, kArchiveTypeCount)) return false;
  if (!write_word_section(out) || !write_colours(out) || !write_exceptions(out)) return false;
  for (const StringLine& s : kStringLines)
    if (!write_line(out, s.text)) return false;
  return true;
}

void save_config() {
  if (!edit_file_name("output", "configuration", config_file.name)) return;
  trim_blanks(config_file.name);
  if (blank_in_name(config_file.name) == Outcome::abandoned) return;
  if (check_drive(config_file.name) == Outcome::abandoned) return;
  // The file is written under a temporary name and takes the place of the
  // previous one only when complete, so a failed save destroys nothing.
  platform::StreamPtr out = platform::machine().dos.open_replacing(config_file.name, platform::OpenMode::write_binary);
  if (!out) {
    message(format_message("Unable to open %s, configuration info not saved", config_file.name), 0);
    return;
  }
  bool written = write_config(*out);
  if (!written) out.reset();  // dropped unclosed: the temporary file goes
  if (!written || !out->close()) {
    message("Error writing configuration file", 0);
    return;
  }
  put_strs(kToScreen, {"\nConfiguration file ", config_file.name, " saved"});
}

}  // namespace vlr
