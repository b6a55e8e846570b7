// Archives through libarchive: ZIP and the LHarc family (LZH, LZS), and
// the archives a Linux user has (tar, compressed tar, 7z, rar, cab, cpio).
// Members are listed from their headers; their bytes are skipped.
#include <map>

#include "platform/host_text.h"
#include "vlrindex/archive_listing.h"
#include "vlrindex/libarchive_input.h"

namespace vlr::index {

// Hands libarchive the next block from at_, in a buffer the object owns and the next read
// overwrites. A return of 0 tells libarchive that the data has ended.
la_ssize_t LibarchiveInput::read(archive*, void* self, const void** out) {
  auto* r = static_cast<LibarchiveInput*>(self);
  const std::size_t got = r->in_.read_at(r->at_, r->buffer_.get(), kBuffer);
  r->at_ += got;
  *out = r->buffer_.get();
  return static_cast<la_ssize_t>(got);
}

// Returns the new absolute position, as libarchive expects. With 1000 bytes, an offset of -22 from
// SEEK_END gives 978; a whence that is neither SEEK_CUR nor SEEK_END counts from 0.
la_int64_t LibarchiveInput::seek(archive*, void* self, la_int64_t offset, int whence) {
  auto* r = static_cast<LibarchiveInput*>(self);
  const auto size = static_cast<la_int64_t>(r->in_.size());
  const la_int64_t base = whence == SEEK_CUR ? static_cast<la_int64_t>(r->at_) : whence == SEEK_END ? size : 0;
  const la_int64_t target = base + offset;
  // The end itself is a valid target. A refused seek leaves at_ where it was.
  if (target < 0 || target > size) return ARCHIVE_FATAL;
  r->at_ = static_cast<std::uint64_t>(target);
  return target;
}

// Reports how far it really moved, and libarchive reads through the rest itself, so 0 is a valid
// answer. At 900 of 1000 bytes, a request for 300 is cut to 100.
la_int64_t LibarchiveInput::skip(archive* a, void* self, la_int64_t request) {
  auto* r = static_cast<LibarchiveInput*>(self);
  const auto left = static_cast<la_int64_t>(r->in_.size() - std::min(r->at_, r->in_.size()));
  const la_int64_t step = std::min(request, left);
  return seek(a, self, step, SEEK_CUR) < 0 ? 0 : step;
}

// libarchive keeps `this` as the callback data, so the object must stay alive and in place while
// `a` reads. The callbacks have to be set before archive_read_open1, which already reads to
// recognise the format.
bool LibarchiveInput::open(archive* a, std::string& error) {
  archive_read_set_callback_data(a, this);
  archive_read_set_read_callback(a, read);
  archive_read_set_seek_callback(a, seek);
  archive_read_set_skip_callback(a, skip);
  if (archive_read_open1(a) == ARCHIVE_OK) return true;
  error = archive_reason(a, "not a readable archive");
  return false;
}

std::string archive_reason(archive* a, const char* fallback) {
  const char* e = archive_error_string(a);
  return e && *e ? e : fallback;
}

namespace {

using Setup = void (*)(archive*);

void dos_formats(archive* a) {
  archive_read_support_format_zip(a);
  archive_read_support_format_lha(a);
  // LHarc names are DOS names; libarchive hands them out in UTF-8.
  archive_read_set_options(a, "lha:hdrcharset=CP437");
}

// The filters undo a compression around the whole file: a .tar.gz goes through gzip first and is
// then recognised as tar.
void unix_formats(archive* a) {
  archive_read_support_format_tar(a);
  archive_read_support_format_7zip(a);
  archive_read_support_format_rar(a);
  archive_read_support_format_rar5(a);
  archive_read_support_format_cab(a);
  archive_read_support_format_cpio(a);
  archive_read_support_filter_gzip(a);
  archive_read_support_filter_bzip2(a);
  archive_read_support_filter_xz(a);
  archive_read_support_filter_zstd(a);
}

bool list_through(Setup setup, ByteSource& in, ArchiveListing& out, std::string& error) {
  out = {};
  // Names libarchive decodes (UTF-8, UTF-16, code page 437) come out in
  // UTF-8; those it does not come out as stored.
  const platform::Utf8Ctype utf8;
  ArchivePtr a(archive_read_new());
  // Formats and filters must be registered before the open, which chooses among them.
  setup(a.get());
  LibarchiveInput input(in);
  if (!input.open(a.get(), error)) return false;
  std::map<std::string, std::uint64_t> sizes;  // of the members so far, for hard links to them
  for (;;) {
    archive_entry* entry = nullptr;
    const int r = archive_read_next_header(a.get(), &entry);
    if (r == ARCHIVE_EOF) return true;
    // ARCHIVE_WARN still delivers a usable entry, so it is listed like any other.
    if (r != ARCHIVE_OK && r != ARCHIVE_WARN) {
      error = archive_reason(a.get(), "damaged archive");
      // Members already listed are dropped, so a damaged archive yields an error and no partial
      // list.
      out = {};
      return false;
    }
    // Only directories are left out; symbolic links and other special entries are listed as
    // members.
    if (archive_entry_filetype(entry) != AE_IFDIR) {
      if (!room_for_member(out, error)) return false;
      RawMember m;
      const char* name = archive_entry_pathname(entry);
      m.name = name ? name : "";
      m.text = archive_entry_pathname_utf8(entry) ? MemberText::utf8 : MemberText::locale;
      if (archive_entry_size_is_set(entry)) m.size = static_cast<std::uint64_t>(std::max<la_int64_t>(archive_entry_size(entry), 0));
      // A tar hard link usually has size 0 and names an earlier member. If A has 500 bytes and B
      // links to A, B gets 500 too; B is then recorded with that size, so a later link to B also
      // finds it.
      if (const char* target = archive_entry_hardlink(entry); target && m.size == 0) {
        const auto it = sizes.find(target);
        if (it != sizes.end()) m.size = it->second;
      }
      m.unix_time = true;
      m.mtime = archive_entry_mtime(entry);
      sizes[m.name] = m.size;
      out.members.push_back(std::move(m));
    }
    archive_read_data_skip(a.get());
  }
}

}  // namespace

bool list_with_libarchive(ByteSource& in, ArchiveListing& out, std::string& error) {
  return list_through(dos_formats, in, out, error);
}

bool list_unix_archive(ByteSource& in, ArchiveListing& out, std::string& error) {
  return list_through(unix_formats, in, out, error);
}

}  // namespace vlr::index
