#include "catalog/records.h"

#include <algorithm>
#include <cstring>

namespace vlr {
namespace {

constexpr std::uint16_t kEndWord = 0xFFFF;
constexpr int kEndByte = 0xFF;
constexpr char kAbsent = ' ';
constexpr char kPresent = 'C';
constexpr std::size_t kVolumeTailBytes = 15;

std::uint16_t get16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t get32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
void put16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}
void put32(std::uint8_t* p, std::uint32_t v) {
  put16(p, static_cast<std::uint16_t>(v));
  put16(p + 2, static_cast<std::uint16_t>(v >> 16));
}

// A fixed text field that lacks its terminator keeps all but its last byte.
// (A field whose last byte is 0 has one; most are padded so.)
void terminate_field(char* field, std::size_t size) {
  if (field[size - 1] != '\0' && std::find(field, field + size, '\0') == field + size) field[size - 1] = '\0';
}

ReadResult line_result(LineStatus status) {
  switch (status) {
    case LineStatus::ok: return ReadResult::ok;
    case LineStatus::too_long: return ReadResult::too_long;
    case LineStatus::end: break;
  }
  return ReadResult::failed;
}

// A text line read straight into the store.
ReadResult read_stored_line(InputBuffer& in, const char*& text, TextStore& store) {
  char* room = store.room(kTextLineSize - 1);
  if (!room) return ReadResult::no_memory;
  std::size_t length = 0;
  ReadResult r = line_result(read_line(room, kTextLineSize, in, false, &length));
  if (r == ReadResult::ok) text = store.keep(length);
  return r;
}

// One optional text field: its flag byte and, unless that is a blank, the
// line.
ReadResult read_optional_text(InputBuffer& in, const char*& text, TextStore& store) {
  text = nullptr;
  int flag = in.getc();
  if (flag < 0 || flag == kEndByte) return ReadResult::failed;
  if (flag == kAbsent) return ReadResult::ok;
  return read_stored_line(in, text, store);
}

bool write_optional_text(platform::Stream& out, const char* text) {
  if (!text) return out.putc(kAbsent);
  return out.putc(kPresent) && write_line(text, out) == 0;
}

}  // namespace

bool read_word(InputBuffer& in, std::uint16_t& value) {
  std::uint8_t b[2];
  if (in.read(b, 2) != 2) return false;
  value = get16(b);
  return value != kEndWord;
}

ReadResult read_header(InputBuffer& in, CatalogHeader& header) {
  char magic[kMagicLineSize];
  if (read_line(magic, kMagicLineSize, in, false) == LineStatus::end) return ReadResult::failed;
  if (std::strcmp(magic, kCatalogMagic) != 0) return ReadResult::not_catalog;
  if (read_line(header.version, kVersionLineSize, in, false) == LineStatus::end) return ReadResult::failed;
  header.release1 = header.version[0] == '1';
  if (!read_word(in, header.nv) || !read_word(in, header.ns) || !read_word(in, header.nf)) return ReadResult::failed;
  return ReadResult::ok;
}

ReadResult read_volume(InputBuffer& in, VolumeRecord& volume) {
  if (in.read(volume.name, kVolumeNameLength) != kVolumeNameLength) return ReadResult::failed;
  volume.name[kVolumeNameLength] = '\0';
  // A name holding an LF would have ended early: the rest of the record no
  // longer lines up.
  if (std::memchr(volume.name, '\n', kVolumeNameLength) != nullptr) return ReadResult::failed;
  std::uint8_t b[kVolumeTailBytes];
  if (in.read(b, kVolumeTailBytes) != kVolumeTailBytes) return ReadResult::failed;
  volume.total_bytes = get32(b);
  volume.free_bytes = get32(b + 4);
  volume.files = get16(b + 8);
  volume.subdirs = get16(b + 10);
  volume.date = get16(b + 12);
  volume.bootable = static_cast<char>(b[14]);
  return ReadResult::ok;
}

ReadResult read_subdir(InputBuffer& in, std::uint16_t& owner, const char*& name, TextStore& store) {
  name = nullptr;
  if (!read_word(in, owner)) return ReadResult::failed;
  return read_stored_line(in, name, store);
}

ReadResult read_file_record(InputBuffer& in, FileRecord& file, bool release1, TextStore& store) {
  std::uint8_t b[kFixedFileBytes];
  file.comment = nullptr;
  file.category = nullptr;
  std::size_t got = in.read(b, kFixedFileBytes);
  if (got != kFixedFileBytes) std::memset(b + got, 0, kFixedFileBytes - got);
  std::memcpy(file.name, b, sizeof file.name);
  std::memcpy(file.ext, b + 9, sizeof file.ext);
  terminate_field(file.name, sizeof file.name);
  terminate_field(file.ext, sizeof file.ext);
  file.date = get16(b + 13);
  file.time = get16(b + 15);
  file.size = get32(b + 17);
  file.volume = get16(b + 21);
  file.subdir = get16(b + 23);
  if (got != kFixedFileBytes) return ReadResult::failed;
  ReadResult r = read_optional_text(in, file.comment, store);
  if (r != ReadResult::ok || release1) return r;
  return read_optional_text(in, file.category, store);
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

bool write_volume(platform::Stream& out, const VolumeRecord& volume) {
  const void* end = std::memchr(volume.name, 0, kVolumeNameLength);
  std::size_t n = end ? static_cast<std::size_t>(static_cast<const char*>(end) - volume.name) : kVolumeNameLength;
  if (out.write(volume.name, n) != n) return false;
  std::uint8_t b[kVolumeTailBytes];
  put32(b, volume.total_bytes);
  put32(b + 4, volume.free_bytes);
  put16(b + 8, volume.files);
  put16(b + 10, volume.subdirs);
  put16(b + 12, volume.date);
  b[14] = static_cast<std::uint8_t>(volume.bootable);
  return out.write(b, kVolumeTailBytes) == kVolumeTailBytes;
}

bool write_subdir(platform::Stream& out, std::uint16_t owner, const char* name) {
  return write_word(out, owner) && write_line(name, out) == 0;
}

bool write_file_record(platform::Stream& out, const FileRecord& file) {
  std::uint8_t b[kFixedFileBytes];
  std::memcpy(b, file.name, sizeof file.name);
  std::memcpy(b + 9, file.ext, sizeof file.ext);
  put16(b + 13, file.date);
  put16(b + 15, file.time);
  put32(b + 17, file.size);
  put16(b + 21, file.volume);
  put16(b + 23, file.subdir);
  return out.write(b, kFixedFileBytes) == kFixedFileBytes && write_optional_text(out, file.comment) &&
         write_optional_text(out, file.category);
}

}  // namespace vlr
