#include "platform/internal/filestream.h"

#include <fcntl.h>
#include <stdio_ext.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/internal/pending_files.h"
#include "platform/internal/temp_names.h"

namespace vlr::platform {

namespace {
constexpr int kCtrlZ = 0x1A;
constexpr std::size_t kDiskBufferSize = 64 * 1024;
}  // namespace

FileStream::FileStream(std::FILE* file, FileOptions options) : file_(file), options_(options) {
  if (file_ == nullptr) return;
  // The program has one thread: the C library need not lock the file on
  // every call, which costs more than the copy of a short write.
  __fsetlocking(file_, FSETLOCKING_BYCALLER);
  // Devices keep the C library's buffering: what goes to a printer pipe
  // should not wait for a large buffer to fill.
  if (options_.device) return;
  buffer_ = std::make_unique<char[]>(kDiskBufferSize);
  std::setvbuf(file_, buffer_.get(), _IOFBF, kDiskBufferSize);
}

FileStream::~FileStream() { close_file(); }

// C streams open for update need a seek or flush between reading and
// writing; callers of the DOS services never had to think of it.
bool FileStream::switch_to(LastOp op) {
  if (!file_) return false;
  if (last_ != LastOp::none && last_ != op && !options_.device) {
    if (std::fseek(file_, 0, SEEK_CUR) != 0) return false;
  }
  last_ = op;
  return true;
}

std::size_t FileStream::read_text(unsigned char* out, std::size_t count) {
  std::size_t n = 0;
  while (n < count) {
    int c = std::getc(file_);
    if (c == EOF || c == kCtrlZ) {
      if (c == kCtrlZ) std::ungetc(c, file_);  // stays the end on later reads
      break;
    }
    if (c == '\r') {
      int next = std::getc(file_);
      if (next == '\n')
        c = '\n';
      else if (next != EOF)
        std::ungetc(next, file_);
    }
    out[n++] = static_cast<unsigned char>(c);
  }
  return n;
}

std::size_t FileStream::read(void* buf, std::size_t count) {
  if (count == 0) return 0;
  if (!switch_to(LastOp::read)) {
    error_ = true;
    return 0;
  }
  auto* out = static_cast<unsigned char*>(buf);
  std::size_t n = options_.text_read ? read_text(out, count) : std::fread(out, 1, count, file_);
  if (n < count) {
    eof_ = true;
    if (std::ferror(file_)) error_ = true;
  }
  return n;
}

std::size_t FileStream::write(const void* buf, std::size_t count) {
  if (count == 0) return 0;
  if (!switch_to(LastOp::write)) {
    error_ = true;
    return 0;
  }
  const auto* in = static_cast<const unsigned char*>(buf);
  std::size_t n = 0;
  if (options_.crlf_write) {
    for (; n < count; ++n) {
      if (in[n] == '\n' && std::putc('\r', file_) == EOF) break;
      if (std::putc(in[n], file_) == EOF) break;
    }
  } else {
    n = std::fwrite(in, 1, count, file_);
  }
  if (n < count) error_ = true;
  count_written(n);
  return n;
}

void FileStream::count_written(std::size_t bytes) {
  unsynced_ = true;
  if (!options_.sync_on_close) return;
  since_writeback_ += bytes;
  if (since_writeback_ >= kWritebackStep) flush();
}

void FileStream::start_writeback() {
  since_writeback_ = 0;
  // Only a hint: where the host cannot, the sync does it all.
  ::sync_file_range(fileno(file_), 0, 0, SYNC_FILE_RANGE_WRITE);
}

bool FileStream::seek(long offset, int whence) {
  if (!file_ || options_.device) return false;
  if (std::fseek(file_, offset, whence) != 0) return false;
  last_ = LastOp::none;
  eof_ = false;
  return true;
}

long FileStream::tell() { return file_ && !options_.device ? std::ftell(file_) : -1; }

bool FileStream::flush() {
  if (!file_) return !error_;
  if (last_ == LastOp::write) {
    if (std::fflush(file_) != 0)
      error_ = true;
    else if (options_.sync_on_close && unsynced_)
      start_writeback();
  }
  return !error_;
}

bool FileStream::sync() {
  if (!flush()) return false;
  if (file_ && unsynced_ && ::fsync(fileno(file_)) != 0) error_ = true;
  if (!error_) unsynced_ = false;
  return !error_;
}

bool FileStream::close_file() {
  if (!file_) return !error_;
  bool ok = flush();
  if (ok && options_.sync_on_close && unsynced_ && ::fsync(fileno(file_)) != 0) ok = false;
  if (std::fclose(file_) != 0) ok = false;
  file_ = nullptr;
  if (!ok) error_ = true;
  return ok;
}

bool FileStream::close() {
  if (!closed_) {
    closed_ = true;
    close_result_ = finish(close_file());
  }
  return close_result_;
}

ReplacingStream::ReplacingStream(std::FILE* file, std::string temp_path, std::string target_path)
    : FileStream(file, FileOptions{.sync_on_close = true}),
      temp_path_(std::move(temp_path)),
      target_path_(std::move(target_path)),
      lock_fd_(::dup(fileno(file))) {
  note_pending_file(temp_path_);
}

ReplacingStream::~ReplacingStream() {
  if (!closed()) {
    close_file();
    std::remove(temp_path_.c_str());
    release();
  }
}

void ReplacingStream::release() {
  forget_pending_file(temp_path_);
  if (lock_fd_ >= 0) ::close(lock_fd_);
  lock_fd_ = -1;
}

bool ReplacingStream::fail(ReplaceFailure failure) {
  if (report_) *report_ = failure;
  return false;
}

// The old file gets the backup's name through a second name of its own
// (a hard link), so that the target is never missing and an older backup
// is replaced in one step. Where the file system has no links the target
// itself is renamed over the older backup.
bool ReplacingStream::make_backup() {
  struct stat st;
  if (::lstat(target_path_.c_str(), &st) != 0) return true;
  remove_stale_temporaries(backup_path_);
  std::string second;
  if (link_temporary(target_path_, backup_path_, second)) {
    note_pending_file(second);
    const bool moved = std::rename(second.c_str(), backup_path_.c_str()) == 0;
    // Gone after the rename, unless both names were links of one file
    // already (the rename then leaves both).
    ::unlink(second.c_str());
    forget_pending_file(second);
    if (!moved) return fail(ReplaceFailure::erase_backup);
    sync_directory_of(backup_path_);
    return true;
  }
  if (std::rename(target_path_.c_str(), backup_path_.c_str()) == 0) return true;
  return fail(ReplaceFailure::make_backup);
}

bool ReplacingStream::finish(bool ok) {
  if (!ok) {
    fail(ReplaceFailure::data);
  } else if (backup_path_.empty() || make_backup()) {
    if (std::rename(temp_path_.c_str(), target_path_.c_str()) == 0) {
      release();
      SavedTogether::sync_directory_of(target_path_);
      return true;
    }
    fail(ReplaceFailure::data);
  }
  std::remove(temp_path_.c_str());
  release();
  error_ = true;
  return false;
}

namespace {
SavedTogether* innermost_saved_together = nullptr;

std::string directory_part(const std::string& path) { return path.substr(0, path.rfind('/') + 1); }
}  // namespace

SavedTogether::SavedTogether() : outer_(innermost_saved_together) { innermost_saved_together = this; }

SavedTogether::~SavedTogether() {
  innermost_saved_together = outer_;
  for (const std::string& path : paths_) platform::sync_directory_of(path);
}

void SavedTogether::sync_directory_of(const std::string& path) {
  SavedTogether* together = innermost_saved_together;
  if (!together) return platform::sync_directory_of(path);
  for (const std::string& p : together->paths_)
    if (directory_part(p) == directory_part(path)) return;
  together->paths_.push_back(path);
}

}  // namespace vlr::platform
