#include "catalog/records.h"

#include <cstdio>
#include <cstring>
#include <span>

#include "base/endian.h"

namespace vlr {
namespace {

constexpr std::uint16_t kEndWord = 0xFFFF;
constexpr int kEndByte = 0xFF;

// A fixed text field that lacks its terminator keeps all but its last byte.
// (A field whose last byte is 0 has one; most are padded so, and need no
// search.)
void terminate_field(char* field, std::size_t size) {
  if (field[size - 1] != '\0' && !std::memchr(field, '\0', size - 1)) field[size - 1] = '\0';
}

// A record's text line that ends with the file makes the record short.
ReadResult line_result(ReadResult status) { return status == ReadResult::end ? ReadResult::failed : status; }

// Decoders of records in a window of the input: each moves `at` past what
// it took, and never looks beyond the window, which holds the whole record
// unless the file ends inside it.
struct Cursor {
  std::span<const std::uint8_t> bytes;
  std::size_t at = 0;

  std::size_t left() const { return bytes.size() - at; }
  const std::uint8_t* here() const { return bytes.data() + at; }
};

// A text line kept by the store. (Inlined into the record readers, which
// call it for every text of a catalog being loaded.)
[[gnu::always_inline]] inline ReadResult take_stored_line(Cursor& c, const char*& text, TextStore& store) {
  const LineSpan line = find_line(c.bytes.subspan(c.at), kTextLineSize);
  if (line.status == ReadResult::ok) {
    text = store.keep(reinterpret_cast<const char*>(c.here()), line.length);
    if (!text) return ReadResult::no_memory;
  }
  c.at += line.taken;
  return line_result(line.status);
}

// One optional text field: its flag byte and, unless that is a blank, the
// line.
[[gnu::always_inline]] inline ReadResult take_optional_text(Cursor& c, const char*& text, TextStore& store) {
  text = nullptr;
  if (c.left() == 0) return ReadResult::failed;
  const int flag = c.bytes[c.at++];
  if (flag == kEndByte) return ReadResult::failed;
  if (flag == kTextAbsent) return ReadResult::ok;
  return take_stored_line(c, text, store);
}

bool take_word(Cursor& c, std::uint16_t& value) {
  if (c.left() < 2) return false;
  value = get16(c.here());
  c.at += 2;
  return value != kEndWord;
}

// The fixed part of a file record.
[[gnu::always_inline]] inline void decode_fixed_part(const std::uint8_t* b, FileRecord& file) {
  using namespace file_field;
  std::memcpy(file.name, b + kName, kNameBytes);
  std::memcpy(file.ext, b + kExt, kExtBytes);
  terminate_field(file.name, kNameBytes);
  terminate_field(file.ext, kExtBytes);
  file.date = get16(b + kDate);
  file.time = get16(b + kTime);
  file.size = get32(b + kSize);
  file.volume = get16(b + kVolume);
  file.subdir = get16(b + kSubdir);
}

// The bytes of one record, gathered so that they reach the stream in one
// write. A record longer than the buffer (a text beyond the line reader's
// bound, from a caller of its own) goes out in several, in the same order.
class RecordBytes {
 public:
  explicit RecordBytes(platform::Stream& out) : out_(out) {}
  // Room for count more bytes, or null when they must be added piecewise.
  std::uint8_t* room(std::size_t count) {
    if (count > sizeof buf_ - used_) return nullptr;
    std::uint8_t* at = buf_ + used_;
    used_ += count;
    return at;
  }
  void add(const void* bytes, std::size_t count) {
    if (std::uint8_t* at = room(count)) {
      std::memcpy(at, bytes, count);
      return;
    }
    drain();
    ok_ = ok_ && out_.write(bytes, count) == count;
  }
  // A text and the LF that ends it, after the byte `lead` when it is not 0.
  void add_line(char lead, const char* text) {
    const std::size_t length = std::strlen(text);
    const std::size_t lead_bytes = lead ? 1 : 0;
    if (std::uint8_t* at = room(lead_bytes + length + 1)) {
      at[0] = static_cast<std::uint8_t>(lead);
      std::memcpy(at + lead_bytes, text, length);
      at[lead_bytes + length] = '\n';
      return;
    }
    const char lf = '\n';
    if (lead) add(&lead, 1);
    add(text, length);
    add(&lf, 1);
  }
  void add_optional_text(const char* text) {
    if (text) return add_line(kTextPresent, text);
    add(&kTextAbsent, 1);
  }
  // False when any byte was not written.
  bool send() {
    drain();
    return ok_;
  }

 private:
  void drain() {
    ok_ = ok_ && out_.write(buf_, used_) == used_;
    used_ = 0;
  }

  platform::Stream& out_;
  std::uint8_t buf_[kFixedFileBytes + 2 * (1 + kTextLineSize)];
  std::size_t used_ = 0;
  bool ok_ = true;
};

// The most a record takes: a subdirectory entry its word and a line, a
// file record its fixed part and two flag bytes and lines.
constexpr std::size_t kLineBytes = kTextLineSize;
constexpr std::size_t kSubdirBytes = 2 + kLineBytes;
constexpr std::size_t kFileRecordBytes = kFixedFileBytes + 2 * (1 + kLineBytes);
constexpr std::size_t kVolumeBytes = kVolumeNameLength + kVolumeTailBytes;
constexpr std::size_t kHeaderBytes = kMagicLineSize + kVersionLineSize + 3 * 2;
static_assert(kFileRecordBytes <= InputBuffer::kMaxWindow && kSubdirBytes <= InputBuffer::kMaxWindow);

}  // namespace

std::size_t largest_catalog_bytes(std::uint16_t nv, std::uint16_t ns, std::uint16_t nf) {
  return kHeaderBytes + nv * kVolumeBytes + ns * kSubdirBytes + nf * kFileRecordBytes;
}

bool read_word(InputBuffer& in, std::uint16_t& value) {
  Cursor c{in.window(2)};
  const bool ok = take_word(c, value);
  in.skip(c.at);
  return ok;
}

ReadResult read_header(InputBuffer& in, CatalogHeader& header) {
  char magic[kMagicLineSize];
  if (read_line(magic, kMagicLineSize, in, false) == ReadResult::end) return ReadResult::failed;
  if (std::strcmp(magic, kCatalogMagic) != 0) return ReadResult::foreign;
  if (read_line(header.version, kVersionLineSize, in, false) == ReadResult::end) return ReadResult::failed;
  header.release1 = header.version[0] == '1';
  if (!read_word(in, header.nv) || !read_word(in, header.ns) || !read_word(in, header.nf)) return ReadResult::failed;
  return ReadResult::ok;
}

ReadResult read_volume(InputBuffer& in, VolumeRecord& volume) {
  const std::span<const std::uint8_t> bytes = in.window(kVolumeBytes);
  if (bytes.size() < kVolumeNameLength) return ReadResult::failed;
  std::memcpy(volume.name, bytes.data(), kVolumeNameLength);
  volume.name[kVolumeNameLength] = '\0';
  // A name holding an LF would have ended early: the rest of the record no
  // longer lines up.
  if (std::memchr(volume.name, '\n', kVolumeNameLength) != nullptr) return ReadResult::failed;
  if (bytes.size() < kVolumeBytes) return ReadResult::failed;
  using namespace volume_field;
  const std::uint8_t* b = bytes.data() + kVolumeNameLength;
  volume.total_bytes = get32(b + kTotalBytes);
  volume.free_bytes = get32(b + kFreeBytes);
  volume.files = get16(b + kFiles);
  volume.subdirs = get16(b + kSubdirs);
  volume.date = get16(b + kDate);
  volume.bootable = static_cast<char>(b[kBootable]);
  in.skip(kVolumeBytes);
  return ReadResult::ok;
}

ReadResult read_subdir(InputBuffer& in, std::uint16_t& owner, const char*& name, TextStore& store) {
  name = nullptr;
  Cursor c{in.window(kSubdirBytes)};
  ReadResult r = take_word(c, owner) ? take_stored_line(c, name, store) : ReadResult::failed;
  in.skip(c.at);
  return r;
}

ReadResult read_file_record(InputBuffer& in, FileRecord& file, bool release1, TextStore& store) {
  file.comment = nullptr;
  file.category = nullptr;
  Cursor c{in.window(kFileRecordBytes)};
  if (c.left() < kFixedFileBytes) {
    // What there is of the fixed part, the rest zero.
    std::uint8_t b[kFixedFileBytes] = {};
    std::memcpy(b, c.here(), c.left());
    decode_fixed_part(b, file);
    in.skip(c.left());
    return ReadResult::failed;
  }
  decode_fixed_part(c.here(), file);
  c.at = kFixedFileBytes;
  ReadResult r = take_optional_text(c, file.comment, store);
  if (r == ReadResult::ok && !release1) r = take_optional_text(c, file.category, store);
  in.skip(c.at);
  return r;
}

bool write_word(platform::Stream& out, std::uint16_t value) {
  std::uint8_t b[2];
  put16(b, value);
  return out.write(b, 2) == 2;
}

bool write_header(platform::Stream& out, std::uint16_t nv, std::uint16_t ns, std::uint16_t nf) {
  return write_line(kCatalogMagic, out) == 0 && write_line(kCatalogVersion, out) == 0 && write_word(out, nv) &&
         write_word(out, ns) && write_word(out, nf);
}

// The name field is always 11 bytes: a name that ends sooner (or holds a
// NUL, from a damaged file) is padded with blanks, so the record keeps its
// length.
bool write_volume(platform::Stream& out, const VolumeRecord& volume) {
  char name[kVolumeNameLength];
  const void* end = std::memchr(volume.name, 0, kVolumeNameLength);
  const std::size_t n = end ? static_cast<std::size_t>(static_cast<const char*>(end) - volume.name) : kVolumeNameLength;
  std::memset(name, ' ', sizeof name);
  std::memcpy(name, volume.name, n);
  if (out.write(name, sizeof name) != sizeof name) return false;
  using namespace volume_field;
  std::uint8_t b[kVolumeTailBytes];
  put32(b + kTotalBytes, volume.total_bytes);
  put32(b + kFreeBytes, volume.free_bytes);
  put16(b + kFiles, volume.files);
  put16(b + kSubdirs, volume.subdirs);
  put16(b + kDate, volume.date);
  b[kBootable] = static_cast<std::uint8_t>(volume.bootable);
  return out.write(b, kVolumeTailBytes) == kVolumeTailBytes;
}

bool write_subdir(platform::Stream& out, std::uint16_t owner, const char* name) {
  RecordBytes r(out);
  put16(r.room(2), owner);
  r.add_line(0, name);
  return r.send();
}

bool write_file_record(platform::Stream& out, const FileRecord& file) {
  using namespace file_field;
  RecordBytes r(out);
  std::uint8_t* b = r.room(kFixedFileBytes);
  std::memcpy(b + kName, file.name, kNameBytes);
  std::memcpy(b + kExt, file.ext, kExtBytes);
  put16(b + kDate, file.date);
  put16(b + kTime, file.time);
  put32(b + kSize, file.size);
  put16(b + kVolume, file.volume);
  put16(b + kSubdir, file.subdir);
  r.add_optional_text(file.comment);
  r.add_optional_text(file.category);
  return r.send();
}

void pad_volume_name(const char* typed, char (&out)[kVolumeNameLength + 1]) {
  std::snprintf(out, sizeof out, "%-*s", kVolumeNameLength, typed);
}

}  // namespace vlr
