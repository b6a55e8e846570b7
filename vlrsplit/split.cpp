#include "vlrsplit/split.h"

#include <memory>
#include <new>

namespace vlr::split {
namespace {

// A table of one entry per record (one more, so that no count needs a
// special case); null without memory.
template <class T>
std::unique_ptr<T[]> table(std::size_t records) {
  return std::unique_ptr<T[]>(new (std::nothrow) T[records + 1]);
}

struct Counts {
  std::uint16_t nv = 0;
  std::uint16_t ns = 1;  // the root entry
  std::uint16_t nf = 0;
};

class Split {
 public:
  Split(CatalogInput& in, const std::vector<VolumeRecord>& volumes, const Marks& marks, CatalogOutput& first,
        CatalogOutput& second)
      : in_(in), volumes_(volumes), marks_(marks), out_{&first, &second}, h_(in.header()) {}

  CopyResult run() {
    new_volume_ = table<std::uint16_t>(h_.nv);
    new_subdir_ = table<std::uint16_t>(h_.ns);
    new_file_ = table<std::uint16_t>(h_.nf);
    subdir_output_ = table<std::uint8_t>(h_.ns);
    file_output_ = table<std::uint8_t>(h_.nf);
    if (!new_volume_ || !new_subdir_ || !new_file_ || !subdir_output_ || !file_output_) return CopyResult::no_memory;

    for (CatalogOutput* out : out_)
      if (!write_header(out->stream(), 0, 1, 0)) return CopyResult::write_failed;
    for (std::uint16_t v = 0; v < h_.nv; ++v) {
      const int t = output_of(v);
      new_volume_[v] = counts_[t].nv++;
      if (!write_volume(stream(t), volumes_[v])) return CopyResult::write_failed;
    }
    for (std::uint16_t j = 0; j < h_.ns; ++j)
      if (CopyResult r = copy_subdir(j); r != CopyResult::ok) return r;
    for (std::uint16_t i = 0; i < h_.nf; ++i)
      if (CopyResult r = copy_file(i); r != CopyResult::ok) return r;
    for (int t = 0; t < 2; ++t) {
      const Counts& c = counts_[t];
      if (CopyResult r = copy_result_of(out_[t]->patch_counts(c.nv, c.ns, c.nf)); r != CopyResult::ok) return r;
    }
    // Both outputs go on their way to the disk before either is waited
    // for, so that the second wait finds its file there already.
    for (CatalogOutput* out : out_)
      if (!out->stream().flush()) return CopyResult::write_failed;
    for (CatalogOutput* out : out_)
      if (!out->complete()) return CopyResult::write_failed;
    return CopyResult::ok;
  }

 private:
  int output_of(std::uint16_t volume) const { return marks_[volume] != 0 ? 1 : 0; }
  platform::Stream& stream(int t) { return out_[t]->stream(); }

  CopyResult copy_subdir(std::uint16_t j) {
    std::uint16_t owner = 0;
    const char* name = nullptr;
    if (!in_.next_subdir(owner, name)) return CopyResult::read_failed;
    if (j == 0) {
      // The root entry stands for the root of every volume: both outputs
      // begin with it.
      for (int t = 0; t < 2; ++t)
        if (!write_subdir(stream(t), 0, name)) return CopyResult::write_failed;
      return CopyResult::ok;
    }
    const int t = output_of(owner);
    subdir_output_[j] = static_cast<std::uint8_t>(t);
    new_subdir_[j] = counts_[t].ns++;
    return write_subdir(stream(t), new_volume_[owner], name) ? CopyResult::ok : CopyResult::write_failed;
  }

  CopyResult copy_file(std::uint16_t i) {
    FileRecord f;
    if (!in_.next_file(f)) return CopyResult::read_failed;
    const std::uint16_t v = f.volume_number();
    const int t = output_of(v);
    if (f.is_member()) {
      const std::uint16_t archive = f.subdir;
      if (archive >= i || file_output_[archive] != t) return CopyResult::read_failed;
      f.subdir = new_file_[archive];
      f.volume = static_cast<std::uint16_t>(new_volume_[v] | kArchiveMemberBit);
    } else {
      if (f.subdir > 0) {
        if (subdir_output_[f.subdir] != t) return CopyResult::read_failed;
        f.subdir = new_subdir_[f.subdir];
      }
      f.volume = new_volume_[v];
    }
    file_output_[i] = static_cast<std::uint8_t>(t);
    new_file_[i] = counts_[t].nf++;
    return write_file_record(stream(t), f) ? CopyResult::ok : CopyResult::write_failed;
  }

  CatalogInput& in_;
  const std::vector<VolumeRecord>& volumes_;
  const Marks& marks_;
  CatalogOutput* out_[2];
  const CatalogHeader& h_;
  Counts counts_[2];
  // Per input volume, subdirectory entry and file record: its number in
  // its output, and which output that is.
  std::unique_ptr<std::uint16_t[]> new_volume_, new_subdir_, new_file_;
  std::unique_ptr<std::uint8_t[]> subdir_output_, file_output_;
};

}  // namespace

CopyResult write_split(CatalogInput& in, const std::vector<VolumeRecord>& volumes, const Marks& marks,
                       CatalogOutput& first, CatalogOutput& second) {
  return Split(in, volumes, marks, first, second).run();
}

}  // namespace vlr::split
