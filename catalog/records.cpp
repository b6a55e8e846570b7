#include "catalog/records.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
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

// A record of `size` bytes, encoded by `encode(bytes)`, written with one
// call: in place in the stream's buffer where it has one, else from a
// buffer here (one on the heap for a record longer than the line reader
// takes, with a text from a caller of its own).
template <class Encode>
bool write_record(platform::Stream& out, std::size_t size, Encode encode) {
  if (std::uint8_t* at = out.reserve(size)) {
    encode(at);
    return true;
  }
  std::uint8_t local[kFixedFileBytes + 2 * (1 + kTextLineSize)];
  std::unique_ptr<std::uint8_t[]> heap;
  std::uint8_t* bytes = local;
  if (size > sizeof local) {
    heap.reset(new (std::nothrow) std::uint8_t[size]);
    if (!heap) return false;
    bytes = heap.get();
  }
  encode(bytes);
  return out.write(bytes, size) == size;
}

// A text's bytes and its LF at `at`; where they end.
std::uint8_t* put_line(std::uint8_t* at, const char* text, std::size_t length) {
  std::memcpy(at, text, length);
  at[length] = '\n';
  return at + length + 1;
}

// One optional text field: its flag byte and, for a text, the line.
std::size_t optional_text_bytes(const char* text, std::size_t length) { return text ? 2 + length : 1; }
std::uint8_t* put_optional_text(std::uint8_t* at, const char* text, std::size_t length) {
  if (!text) {
    *at = kTextAbsent;
    return at + 1;
  }
  *at = kTextPresent;
  return put_line(at + 1, text, length);
}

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
  const std::size_t length = std::strlen(name);
  return write_record(out, 2 + length + 1, [&](std::uint8_t* at) {
    put16(at, owner);
    put_line(at + 2, name, length);
  });
}

bool write_file_record(platform::Stream& out, const FileRecord& file) {
  const std::size_t comment = file.comment ? std::strlen(file.comment) : 0;
  const std::size_t category = file.category ? std::strlen(file.category) : 0;
  const std::size_t size =
      kFixedFileBytes + optional_text_bytes(file.comment, comment) + optional_text_bytes(file.category, category);
  return write_record(out, size, [&](std::uint8_t* b) {
    using namespace file_field;
    std::memcpy(b + kName, file.name, kNameBytes);
    std::memcpy(b + kExt, file.ext, kExtBytes);
    put16(b + kDate, file.date);
    put16(b + kTime, file.time);
    put32(b + kSize, file.size);
    put16(b + kVolume, file.volume);
    put16(b + kSubdir, file.subdir);
    put_optional_text(put_optional_text(b + kFixedFileBytes, file.comment, comment), file.category, category);
  });
}

void pad_volume_name(const char* typed, char (&out)[kVolumeNameLength + 1]) {
  std::snprintf(out, sizeof out, "%-*s", kVolumeNameLength, typed);
}

}  // namespace vlr
