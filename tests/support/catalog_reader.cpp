/*
 * Turns catalog bytes into a CatalogBuilder, and then replaces the record numbers in it with
 * names. A cursor takes the fields from the front in file order, and the first failed read ends
 * the parse with the offset reached. The counts drive the record loops and the version decides
 * whether files have a category, so both must be read before the records. Resolving needs just the
 * parsed records, and its result lets tests compare catalogs whose records are numbered
 * differently.
 */
#include "catalog_reader.h"

#include <cstdint>
#include <tuple>

namespace vlr::testing {
namespace {

class Bytes {
 public:
  explicit Bytes(const std::string& bytes) : b_(bytes) {}

  bool u8(std::uint8_t& v) {
    if (at_ >= b_.size()) return false;
    v = static_cast<std::uint8_t>(b_[at_++]);
    return true;
  }
  // When the second byte is missing the first is already consumed, so the offset in an error
  // message can lie inside the field.
  bool u16(std::uint16_t& v) {
    std::uint8_t lo = 0, hi = 0;
    if (!u8(lo) || !u8(hi)) return false;
    v = static_cast<std::uint16_t>(lo | hi << 8);
    return true;
  }
  bool u32(std::uint32_t& v) {
    std::uint16_t lo = 0, hi = 0;
    if (!u16(lo) || !u16(hi)) return false;
    v = lo | static_cast<std::uint32_t>(hi) << 16;
    return true;
  }
  bool raw(std::size_t n, std::string& out) {
    // The cursor stays within the string, so the subtraction cannot wrap, whereas at_ + n could
    // for a huge n.
    if (b_.size() - at_ < n) return false;
    out = b_.substr(at_, n);
    at_ += n;
    return true;
  }
  // A zero-terminated field of n bytes.
  bool field(std::size_t n, std::string& out) {
    // All n bytes are consumed even when the zero comes early; without a zero, find gives npos and
    // the whole field is kept.
    if (!raw(n, out)) return false;
    out = out.substr(0, out.find('\0'));
    return true;
  }
  bool line(std::string& out) {
    const std::size_t lf = b_.find('\n', at_);
    if (lf == std::string::npos) return false;
    out = b_.substr(at_, lf - at_);
    at_ = lf + 1;
    return true;
  }
  // A blank flag stands alone and means no text. With another flag byte a line follows: "Cabc" and
  // LF give flag 'C' and text "abc", while "C" and LF give a present but empty text.
  bool optional_line(std::optional<std::string>& out, char& flag) {
    std::uint8_t f = 0;
    if (!u8(f)) return false;
    flag = static_cast<char>(f);
    if (f == ' ') {
      out.reset();
      return true;
    }
    out.emplace();
    return line(*out);
  }
  bool at_end() const { return at_ == b_.size(); }
  std::size_t offset() const { return at_; }

 private:
  // A reference, so the parsed string must outlive the cursor.
  const std::string& b_;
  std::size_t at_ = 0;
};

std::optional<CatalogBuilder> fail(std::string* error, const std::string& what, const Bytes& in) {
  if (error) *error = what + " at offset " + std::to_string(in.offset());
  return std::nullopt;
}

}  // namespace

std::optional<CatalogBuilder> parse_catalog(const std::string& bytes, std::string* error) {
  Bytes in(bytes);
  CatalogBuilder c;
  // A new builder starts with a "Root" entry; left in, it would shift the number of each
  // subdirectory read from the file by one.
  c.subdirs.clear();
  std::uint16_t nv = 0, ns = 0, nf = 0;
  if (!in.line(c.magic) || !in.line(c.version)) return fail(error, "header lines", in);
  if (!in.u16(nv) || !in.u16(ns) || !in.u16(nf)) return fail(error, "counts", in);
  for (int i = 0; i < nv; ++i) {
    TestVolume v;
    if (!in.raw(11, v.name) || !in.u32(v.total) || !in.u32(v.free) || !in.u16(v.files) || !in.u16(v.subdirs) ||
        !in.u16(v.date))
      return fail(error, "volume " + std::to_string(i), in);
    std::uint8_t boot = 0;
    if (!in.u8(boot)) return fail(error, "volume " + std::to_string(i), in);
    v.bootable = static_cast<char>(boot);
    // For a name of blanks alone find_last_not_of gives npos, npos + 1 wraps to 0 and the whole
    // name is erased.
    v.name.erase(v.name.find_last_not_of(' ') + 1);  // the writer's padding
    c.volumes.push_back(v);
  }
  for (int i = 0; i < ns; ++i) {
    TestSubdir s;
    if (!in.u16(s.owner) || !in.line(s.name)) return fail(error, "subdirectory " + std::to_string(i), in);
    c.subdirs.push_back(s);
  }
  for (int i = 0; i < nf; ++i) {
    TestFile f;
    if (!in.field(9, f.name) || !in.field(4, f.ext) || !in.u16(f.date) || !in.u16(f.time) || !in.u32(f.size) ||
        !in.u16(f.volume) || !in.u16(f.subdir) || !in.optional_line(f.comment, f.comment_flag))
      return fail(error, "file " + std::to_string(i), in);
    if (!c.release1() && !in.optional_line(f.category, f.category_flag))
      return fail(error, "file " + std::to_string(i), in);
    c.files.push_back(f);
  }
  if (!in.at_end()) return fail(error, "bytes after the last record", in);
  return c;
}

std::optional<CatalogBuilder> read_catalog(const std::string& host_path, std::string* error) {
  return parse_catalog(read_host_file(host_path), error);
}

bool ResolvedFile::operator<(const ResolvedFile& o) const {
  // The order covers the same fields as the equality, so records that differ in any of them sort
  // the same way in every run. An absent comment sorts before an empty one.
  auto key = [](const ResolvedFile& f) {
    return std::tie(f.volume, f.subdir, f.archive, f.name, f.ext, f.comment, f.category);
  };
  return key(*this) < key(o);
}

std::ostream& operator<<(std::ostream& out, const ResolvedFile& f) {
  return out << f.volume << ":" << f.subdir << (f.archive.empty() ? "" : "[" + f.archive + "]") << "\\" << f.name << "."
             << f.ext << " {" << f.comment.value_or("-") << "|" << f.category.value_or("-") << "}";
}

std::optional<std::vector<ResolvedFile>> resolve_files(const CatalogBuilder& c, std::string* error) {
  std::vector<ResolvedFile> out;
  auto fail = [&](std::size_t i, const char* what) -> std::optional<std::vector<ResolvedFile>> {
    if (error) *error = "file " + std::to_string(i) + ": " + what;
    return std::nullopt;
  };
  for (std::size_t i = 0; i < c.files.size(); ++i) {
    const TestFile& f = c.files[i];
    ResolvedFile r{f.name, f.ext, "", "", "", f.comment, f.category};
    // The low 15 bits number the volume and bit 15 marks an archive member: 0x8002 is a member on
    // volume 2.
    const std::size_t volume = f.volume & 0x7FFF;
    if (volume >= c.volumes.size()) return fail(i, "volume");
    r.volume = c.volumes[volume].name;
    std::size_t subdir = f.subdir;
    // A member's subdir word holds the file number of its archive, so its subdirectory has to be
    // taken from the archive's own record.
    if (f.volume & 0x8000) {
      if (f.subdir >= c.files.size()) return fail(i, "archive");
      const TestFile& a = c.files[f.subdir];
      if (a.volume & 0x8000) return fail(i, "archive is a member");
      r.archive = a.name + "." + a.ext;
      subdir = a.subdir;
    }
    if (subdir >= c.subdirs.size()) return fail(i, "subdirectory");
    r.subdir = c.subdirs[subdir].name;
    out.push_back(r);
  }
  return out;
}

}  // namespace vlr::testing
