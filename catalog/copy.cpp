#include "catalog/copy.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <span>
#include <utility>

#include "platform/bulk.h"
#include "platform/machine.h"

namespace vlr {
namespace {

// What the input reads from its file at a time, and the output writes:
// several times the file's own buffer, so that the file takes them in few
// calls and mostly without copying them through that buffer.
constexpr std::size_t kBlockBytes = 256 * 1024;

}  // namespace

const char* const release1_explanation =
    " is a release 1 database.  It must be loaded and resaved by\n"
    "any VOLARIUM 2.xx or 3.xx version to convert it to a form which this\n"
    "routine can handle.";

InputStatus CatalogInput::open(const char* name) {
  file_ = platform::machine().dos.open(name, platform::OpenMode::read_binary);
  if (!file_) return InputStatus::not_found;
  // The buffer's memory belongs to the text store, so that the texts of a
  // record stay where they were read: a text is kept by turning the LF that
  // ends it into its terminator, and none is ever copied.
  platform::BulkBlock memory(kBlockBytes + InputBuffer::kMaxWindow);
  const std::span<std::uint8_t> bytes(reinterpret_cast<std::uint8_t*>(memory.data()), memory.size());
  if (!memory || !texts_.adopt(std::move(memory))) return InputStatus::no_memory;
  in_ = std::make_unique<InputBuffer>(*file_, bytes);
  if (!in_->ok()) return InputStatus::no_memory;
  switch (read_header(*in_, header_)) {
    case ReadResult::ok: break;
    case ReadResult::foreign: return InputStatus::foreign;
    default: return InputStatus::failed;
  }
  if (header_.release1) return InputStatus::release1;
  return header_.ns == 0 ? InputStatus::failed : InputStatus::ok;
}

bool CatalogInput::next_volume(VolumeRecord& volume) { return good(read_volume(*in_, volume) == ReadResult::ok); }

bool CatalogInput::next_subdir(std::uint16_t& owner, const char*& name) {
  if (read_subdir(*in_, owner, name, texts_) != ReadResult::ok) return good(false);
  const bool root = subdirs_read_++ == 0;
  return good(root || owner < header_.nv);
}

bool CatalogInput::next_file(FileRecord& file) {
  if (read_file_record(*in_, file, false, texts_) != ReadResult::ok) return good(false);
  ++files_read_;
  if (file.volume_number() >= header_.nv) return good(false);
  return good(file.subdir < (file.is_member() ? header_.nf : header_.ns));
}

bool CatalogInput::close() { return !file_ || file_->close(); }

// Collects the many small writes of the record writers and passes them on
// to the file in large blocks.
class CatalogOutput::Buffer : public platform::Stream {
 public:
  static constexpr std::size_t kSize = kBlockBytes;

  explicit Buffer(platform::StreamPtr file) : file_(std::move(file)), data_(new (std::nothrow) std::uint8_t[kSize]) {}
  bool ok() const { return data_ != nullptr; }

  std::size_t read(void*, std::size_t) override {
    eof_ = true;
    return 0;
  }
  std::size_t write(const void* buf, std::size_t count) override {
    if (std::uint8_t* at = reserve(count)) {
      std::memcpy(at, buf, count);
      return count;
    }
    if (error_ || count <= kSize) return 0;
    if (file_->write(buf, count) == count) return count;
    error_ = true;
    return 0;
  }
  std::uint8_t* reserve(std::size_t count) override {
    if (error_ || count > kSize) return nullptr;
    if (count > kSize - used_ && !drain()) return nullptr;
    std::uint8_t* at = data_.get() + used_;
    used_ += count;
    return at;
  }
  bool seek(long offset, int whence) override { return drain() && file_->seek(offset, whence); }
  bool flush() override {
    if (drain() && !file_->flush()) error_ = true;
    return !error_;
  }
  bool sync() override {
    if (drain() && !file_->sync()) error_ = true;
    return !error_;
  }
  bool close() override { return flush() && file_->close(); }

 private:
  bool drain() {
    if (error_) return false;
    if (used_ > 0 && file_->write(data_.get(), used_) != used_) error_ = true;
    used_ = 0;
    return !error_;
  }

  platform::StreamPtr file_;
  std::unique_ptr<std::uint8_t[]> data_;
  std::size_t used_ = 0;
};

CatalogOutput::CatalogOutput() = default;
CatalogOutput::~CatalogOutput() = default;

bool CatalogOutput::create(const char* name) {
  platform::StreamPtr file = platform::machine().dos.open_replacing(name, platform::OpenMode::write_binary);
  if (!file) return false;
  buffer_ = std::make_unique<Buffer>(std::move(file));
  if (buffer_->ok()) return true;
  buffer_.reset();
  return false;
}

platform::Stream& CatalogOutput::stream() { return *buffer_; }

PatchResult CatalogOutput::patch(long offset, std::initializer_list<std::uint16_t> words) {
  if (!buffer_->seek(offset, SEEK_SET)) return PatchResult::seek_failed;
  for (std::uint16_t w : words)
    if (!write_word(*buffer_, w)) return PatchResult::write_failed;
  return PatchResult::ok;
}

PatchResult CatalogOutput::patch_counts(std::uint16_t nv, std::uint16_t ns, std::uint16_t nf) {
  return patch(kCountsOffset, {nv, ns, nf});
}

PatchResult CatalogOutput::patch_file_count(std::uint16_t nf) { return patch(kFileCountOffset, {nf}); }

CopyResult copy_result_of(PatchResult patch) {
  switch (patch) {
    case PatchResult::ok: return CopyResult::ok;
    case PatchResult::seek_failed: return CopyResult::seek_failed;
    case PatchResult::write_failed: break;
  }
  return CopyResult::write_failed;
}

bool CatalogOutput::complete() { return buffer_->sync(); }

bool CatalogOutput::commit() { return buffer_->close(); }

}  // namespace vlr
