// ZIP and LHarc archives through libarchive, reading the file through its
// ByteSource with seeking, so that ZIP archives are read from their
// central directory.
#include <archive.h>
#include <archive_entry.h>

#include <memory>

#include "vlrindex/archive_listing.h"

namespace vlr::index {
namespace {

struct Reader {
  explicit Reader(ByteSource& source) : in(source) {}
  ByteSource& in;
  std::uint64_t at = 0;
  std::uint8_t buffer[64 * 1024] = {};
};

la_ssize_t read_cb(archive*, void* data, const void** out) {
  auto* r = static_cast<Reader*>(data);
  const std::size_t got = r->in.read_at(r->at, r->buffer, sizeof r->buffer);
  r->at += got;
  *out = r->buffer;
  return static_cast<la_ssize_t>(got);
}

la_int64_t seek_cb(archive*, void* data, la_int64_t offset, int whence) {
  auto* r = static_cast<Reader*>(data);
  const auto size = static_cast<la_int64_t>(r->in.size());
  la_int64_t base = whence == SEEK_CUR ? static_cast<la_int64_t>(r->at) : whence == SEEK_END ? size : 0;
  la_int64_t target = base + offset;
  if (target < 0 || target > size) return ARCHIVE_FATAL;
  r->at = static_cast<std::uint64_t>(target);
  return target;
}

la_int64_t skip_cb(archive* a, void* data, la_int64_t request) {
  auto* r = static_cast<Reader*>(data);
  const auto left = static_cast<la_int64_t>(r->in.size() - std::min(r->at, r->in.size()));
  const la_int64_t step = std::min(request, left);
  return seek_cb(a, data, step, SEEK_CUR) < 0 ? 0 : step;
}

struct ArchiveCloser {
  void operator()(archive* a) const { archive_read_free(a); }
};

}  // namespace

bool list_with_libarchive(ByteSource& in, ArchiveListing& out, std::string& error) {
  out = {};
  std::unique_ptr<archive, ArchiveCloser> a(archive_read_new());
  auto reader = std::make_unique<Reader>(in);
  archive_read_support_format_zip(a.get());
  archive_read_support_format_lha(a.get());
  archive_read_set_callback_data(a.get(), reader.get());
  archive_read_set_read_callback(a.get(), read_cb);
  archive_read_set_seek_callback(a.get(), seek_cb);
  archive_read_set_skip_callback(a.get(), skip_cb);
  if (archive_read_open1(a.get()) != ARCHIVE_OK) {
    error = archive_error_string(a.get()) ? archive_error_string(a.get()) : "not a readable archive";
    return false;
  }
  for (;;) {
    archive_entry* entry = nullptr;
    const int r = archive_read_next_header(a.get(), &entry);
    if (r == ARCHIVE_EOF) return true;
    if (r != ARCHIVE_OK && r != ARCHIVE_WARN) {
      error = archive_error_string(a.get()) ? archive_error_string(a.get()) : "damaged archive";
      out = {};
      return false;
    }
    if (archive_entry_filetype(entry) != AE_IFDIR) {
      if (!room_for_member(out, error)) return false;
      RawMember m;
      const char* name = archive_entry_pathname(entry);
      m.name = name ? name : "";
      m.size = archive_entry_size_is_set(entry) ? static_cast<std::uint64_t>(std::max<la_int64_t>(archive_entry_size(entry), 0)) : 0;
      m.unix_time = true;
      m.mtime = archive_entry_mtime(entry);
      out.members.push_back(std::move(m));
    }
    archive_read_data_skip(a.get());
  }
}

}  // namespace vlr::index
