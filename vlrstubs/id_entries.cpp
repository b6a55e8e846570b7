/*
 * Copies a catalog in a single pass and inserts .ID entries among its file records. The header
 * goes out first with the input's counts, and the file count is patched at the end if entries were
 * added. Volumes and subdirectory entries pass through unchanged, so references to them stay
 * valid; only references from archive members to their archive files have to move. For that, the
 * copy notes for each file record how many entries precede it, which works because an archive file
 * must come before its members.
 */
#include "vlrstubs/id_entries.h"

#include <cstring>
#include <memory>
#include <new>

namespace vlr::stubs {
namespace {

// Lies above the limit of 65534 records, so it can stand for no disk or no run seen yet.
constexpr std::uint16_t kNone = 0xFFFF;

bool is_placeholder(const FileRecord& f) {
  return std::strcmp(f.name, "DUMMY_EN") == 0 && std::strcmp(f.ext, "TRY") == 0;
}

// The placeholder keeps its date, time, size, subdirectory word, comment
// and category.
void make_entry(FileRecord& f) {
  // The empty name is what insert_unless_entry tests for, so a converted placeholder gets no
  // second entry in front of it.
  std::memset(f.name, 0, sizeof f.name);
  std::memset(f.ext, 0, sizeof f.ext);
  std::memcpy(f.ext, "ID", 2);
}

class Copy {
 public:
  Copy(CatalogInput& in, CatalogOutput& out) : in_(in), out_(out), h_(in.header()) {}

  CopyResult run() {
    platform::Stream& s = out_.stream();
    if (!write_header(s, h_.nv, h_.ns, h_.nf)) return CopyResult::write_failed;
    for (std::uint16_t v = 0; v < h_.nv; ++v) {
      VolumeRecord volume;
      if (!in_.next_volume(volume)) return CopyResult::read_failed;
      if (!write_volume(s, volume)) return CopyResult::write_failed;
    }
    for (std::uint16_t j = 0; j < h_.ns; ++j) {
      std::uint16_t owner = 0;
      const char* name = nullptr;
      if (!in_.next_subdir(owner, name)) return CopyResult::read_failed;
      if (!write_subdir(s, owner, name)) return CopyResult::write_failed;
    }
    // At least one element, so that a catalog without files needs no special case. The values are
    // not initialized; copy_file sets each one as its record is copied.
    shift_.reset(new (std::nothrow) std::uint16_t[h_.nf > 0 ? h_.nf : 1]);
    if (!shift_) return CopyResult::no_memory;
    for (std::uint16_t i = 0; i < h_.nf; ++i)
      if (CopyResult r = copy_file(i); r != CopyResult::ok) return r;
    if (entries_ > 0) {
      const auto nf = static_cast<std::uint16_t>(h_.nf + entries_);
      if (CopyResult r = copy_result_of(out_.patch_file_count(nf)); r != CopyResult::ok) return r;
    }
    return out_.complete() ? CopyResult::ok : CopyResult::write_failed;
  }

  std::uint16_t entries() const { return entries_; }

 private:
  CopyResult copy_file(std::uint16_t i) {
    FileRecord f;
    if (!in_.next_file(f)) return CopyResult::read_failed;
    const std::uint16_t v = f.volume_number();
    // A first record of disk 2 that lies in subdirectory 5 gets two entries, the disk's with
    // subdirectory 0 and then the run's with 5. Forgetting the run here makes a new disk start its
    // runs afresh.
    if (v != volume_) {
      volume_ = v;
      subdir_ = kNone;
      if (is_placeholder(f)) make_entry(f);
      if (CopyResult r = insert_unless_entry(f, v, 0); r != CopyResult::ok) return r;
    }
    // In a member the subdir field holds the number of its archive file, so members neither start
    // nor end a run. Files in the root leave the run as it is too: subdirectories 5, 0, 5 give one
    // entry, while 5, 6, 5 give three.
    if (!f.is_member() && f.subdir > 0 && f.subdir != subdir_) {
      subdir_ = f.subdir;
      if (CopyResult r = insert_unless_entry(f, v, f.subdir); r != CopyResult::ok) return r;
    }
    if (f.is_member()) {
      // The archive file has moved by the entries inserted before it.
      if (f.subdir >= i) return CopyResult::read_failed;
      // If one entry was inserted before record 0, shift_[0] is 1 and a member that refers to 0
      // now refers to 1. Only values below i are set, hence the test above.
      f.subdir = static_cast<std::uint16_t>(f.subdir + shift_[f.subdir]);
    }
    shift_[i] = entries_;
    return write_file_record(out_.stream(), f) ? CopyResult::ok : CopyResult::write_failed;
  }

  // A record with an empty name already is the entry of its disk or run.
  CopyResult insert_unless_entry(const FileRecord& f, std::uint16_t volume, std::uint16_t subdir) {
    if (f.name[0] == '\0') return CopyResult::ok;
    // Tested before counting, so the sum still fits 16 bits when the header is patched: with 65530
    // records a fourth entry makes 65534 and passes, a fifth is refused.
    if (h_.nf + entries_ + 1u > kMaxCatalogCount) return CopyResult::too_large;
    ++entries_;
    FileRecord entry;
    make_entry(entry);
    entry.volume = volume;
    entry.subdir = subdir;
    return write_file_record(out_.stream(), entry) ? CopyResult::ok : CopyResult::write_failed;
  }

  CatalogInput& in_;
  CatalogOutput& out_;
  const CatalogHeader& h_;
  // For each record read, the entries inserted before it.
  std::unique_ptr<std::uint16_t[]> shift_;
  std::uint16_t entries_ = 0;
  std::uint16_t volume_ = kNone;
  std::uint16_t subdir_ = kNone;
};

}  // namespace

CopyResult write_id_added(CatalogInput& in, CatalogOutput& out, std::uint16_t& entries) {
  Copy copy(in, out);
  const CopyResult r = copy.run();
  // Set after a failure as well, so the caller can still report the entries when only the patching
  // failed.
  entries = copy.entries();
  return r;
}

}  // namespace vlr::stubs
