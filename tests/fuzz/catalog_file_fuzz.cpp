// The whole-catalog reader on any bytes, and what it read written back and
// read again. Whatever the bytes, a read that fails leaves the empty
// catalog, one that succeeds leaves every number pointing at a record and
// every text within a line; and what it read, once written, reads again as
// the same catalog with the same verdict, and writes the same bytes again.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "catalog/catalog_file.h"
#include "catalog/records.h"
#include "fuzz_input.h"
#include "platform/machine.h"

namespace {

using namespace vlr;
using fuzzing::broken;

// Both the fuzz input and the files made by written() come in through here. They have just been
// put on drive C:, so a failed open counts as a finding.
CatalogFileRead read(const std::string& name, CatalogFile& out) {
  platform::StreamPtr in = platform::machine().dos.open(name.c_str(), platform::OpenMode::read_binary);
  if (!in) broken("input cannot be opened");
  return read_catalog_file(*in, out);
}

std::string written(const CatalogFile& c, const std::string& name) {
  platform::StreamPtr out = platform::machine().dos.open(name.c_str(), platform::OpenMode::write_binary);
  // The close is tested too, since buffered bytes may reach the file only then, and it comes
  // before the same name is opened for reading.
  if (!out || !write_catalog_file(*out, c) || !out->close()) broken("catalog read cannot be written");
  platform::StreamPtr in = platform::machine().dos.open(name.c_str(), platform::OpenMode::read_binary);
  std::string bytes;
  char block[4096];
  // Only the bytes delivered are appended, as a block may come back short; a read of 0 ends the
  // loop.
  for (std::size_t got; (got = in->read(block, sizeof block)) > 0;) bytes.append(block, got);
  return bytes;
}

// Makes a null text comparable, but also equal to an empty one; where the difference matters,
// same_file tests for null separately.
std::string_view text(const char* t) { return t ? t : ""; }

void check_text(const char* t) {
  // The terminator counts towards the line, so the longest text allowed is kTextLineSize - 1
  // characters.
  if (text(t).size() >= kTextLineSize) broken("text longer than a line");
}

void check_numbers(const CatalogFile& c) {
  if (c.subdirs.empty()) broken("no root entry");
  // Entry 0 is the root and is skipped: its owner is not held to the volume count, which may be 0.
  for (std::size_t i = 1; i < c.subdirs.size(); ++i) {
    if (c.subdirs[i].owner >= c.volumes.size()) broken("subdirectory owner not below nv");
    check_text(c.subdirs[i].name);
  }
  for (const VolumeRecord& v : c.volumes)
    if (v.name[kVolumeNameLength] != '\0') broken("volume name unterminated");
  for (const FileRecord& f : c.files) {
    // The search stops at the field's size, so a missing terminator is found without reading past
    // it; the strcmp calls in same_file rely on this.
    if (!std::memchr(f.name, 0, sizeof f.name) || !std::memchr(f.ext, 0, sizeof f.ext)) broken("name unterminated");
    if (f.volume_number() >= c.volumes.size()) broken("volume number not below nv");
    // The word is a file index for an archive member and a subdirectory index otherwise. With 3
    // files and 2 subdirectories, 2 is good for a member but out of range for a plain file.
    if (f.subdir >= (f.is_member() ? c.files.size() : c.subdirs.size())) broken("subdirectory word out of range");
    check_text(f.comment);
    check_text(f.category);
  }
}

// A volume name as the catalog shows it: up to its terminator, trailing
// blanks aside (a name is stored blank-padded).
std::string_view label(const VolumeRecord& v) {
  std::string_view name(v.name);
  // For an empty or all-blank name the search gives npos, and npos + 1 wraps to 0, leaving an
  // empty label.
  return name.substr(0, name.find_last_not_of(' ') + 1);
}

bool same_volume(const VolumeRecord& a, const VolumeRecord& b) {
  return label(a) == label(b) && a.total_bytes == b.total_bytes && a.free_bytes == b.free_bytes && a.files == b.files &&
         a.subdirs == b.subdirs && a.date == b.date && a.bootable == b.bootable;
}

bool same_file(const FileRecord& a, const FileRecord& b) {
  return std::strcmp(a.name, b.name) == 0 && std::strcmp(a.ext, b.ext) == 0 && a.date == b.date && a.time == b.time &&
         a.size == b.size && a.volume == b.volume && a.subdir == b.subdir &&
         (a.comment == nullptr) == (b.comment == nullptr) && text(a.comment) == text(b.comment) &&
         (a.category == nullptr) == (b.category == nullptr) && text(a.category) == text(b.category);
}

bool same_catalog(const CatalogFile& a, const CatalogFile& b) {
  // Equal counts come first, so the loops below can index both catalogs by the size of one.
  if (a.volumes.size() != b.volumes.size() || a.subdirs.size() != b.subdirs.size() || a.files.size() != b.files.size())
    return false;
  for (std::size_t i = 0; i < a.volumes.size(); ++i)
    if (!same_volume(a.volumes[i], b.volumes[i])) return false;
  for (std::size_t i = 0; i < a.subdirs.size(); ++i)
    if (a.subdirs[i].owner != b.subdirs[i].owner || text(a.subdirs[i].name) != text(b.subdirs[i].name)) return false;
  for (std::size_t i = 0; i < a.files.size(); ++i)
    if (!same_file(a.files[i], b.files[i])) return false;
  return true;
}

bool is_empty_catalog(const CatalogFile& c) {
  return c.volumes.empty() && c.files.empty() && c.subdirs.size() == 1 && text(c.subdirs[0].name) == "Root";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string name = fuzzing::place_input(data, size, "FUZZ.DIR");
  CatalogFile first;
  const CatalogFileRead verdict = read(name, first);
  // An inconsistent catalog keeps its records, so it goes through the round trip like a good one.
  if (verdict.status != CatalogFileStatus::ok && verdict.status != CatalogFileStatus::inconsistent) {
    if (!is_empty_catalog(first)) broken("failed read left records");
    return 0;
  }
  // Must precede the writing and comparing, which take terminated names for granted.
  check_numbers(first);

  const std::string bytes = written(first, "C:\\ROUND1.DIR");
  CatalogFile again;
  const CatalogFileRead reread = read("C:\\ROUND1.DIR", again);
  if (reread.status != verdict.status || reread.bad_file != verdict.bad_file || reread.bad_volume != verdict.bad_volume)
    broken("catalog written back reads with another verdict");
  if (again.release1) broken("catalog written back reads as release 1");
  if (!same_catalog(first, again)) broken("catalog written back reads as another catalog");
  // Compared with the first written file, not with the input, which may be release 1 or padded
  // differently.
  if (written(again, "C:\\ROUND2.DIR") != bytes) broken("catalog written twice gives other bytes");
  return 0;
}
