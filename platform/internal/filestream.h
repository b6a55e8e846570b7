// Buffered host file streams behind the Stream interface: disk files, and
// the byte pipes and files the printer device writes to.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "platform/dosfs.h"
#include "platform/stream.h"

namespace vlr::platform {

inline bool is_read_mode(OpenMode mode) { return mode == OpenMode::read_binary || mode == OpenMode::read_text; }

struct FileOptions {
  bool text_read = false;   // a CR before LF is dropped; Ctrl-Z ends the file
  bool crlf_write = false;  // every LF goes out as CR LF
  bool device = false;      // reported by is_device(); seeking fails
  // Data forced to the disk before the close, unless a sync() since the
  // last write already did. Every flush, and every kWritebackStep bytes
  // written, tells the host to start writing what it holds to the disk
  // (without waiting), so that the last sync waits only for the rest.
  bool sync_on_close = false;
};

class FileStream : public Stream {
 public:
  FileStream(std::FILE* file, FileOptions options);
  ~FileStream() override;
  FileStream(const FileStream&) = delete;
  FileStream& operator=(const FileStream&) = delete;

  std::size_t read(void* buf, std::size_t count) override;
  std::size_t write(const void* buf, std::size_t count) override;
  bool seek(long offset, int whence) override;
  long tell() override;
  bool flush() override;
  bool sync() override;
  // Flushes and closes the file, then runs finish(); the answer is kept.
  bool close() override;
  bool is_device() const override { return options_.device; }

 protected:
  // Runs once after the file is closed by close(); `ok` tells whether every
  // byte reached the host. The result is close()'s answer.
  virtual bool finish(bool ok) { return ok; }
  // Closes the host file without finish(); false when written bytes were
  // lost. Safe to call more than once.
  bool close_file();
  bool closed() const { return closed_; }

 private:
  enum class LastOp { none, read, write };
  static constexpr std::size_t kWritebackStep = 1 << 20;
  void count_written(std::size_t bytes);
  void start_writeback();
  // A disk file's own buffer, larger than the C library's, so that a report
  // of megabytes reaches the host in few large writes. Freed only after the
  // file is closed.
  std::unique_ptr<char[]> buffer_;
  std::FILE* file_;
  FileOptions options_;
  LastOp last_ = LastOp::none;
  bool closed_ = false;
  bool close_result_ = false;
  bool unsynced_ = false;           // written since the last sync
  std::size_t since_writeback_ = 0;  // bytes written since the last writeback hint
  bool switch_to(LastOp op);
  std::size_t read_text(unsigned char* out, std::size_t count);
};

// A disk file written under a temporary name in the target's directory and
// renamed over the target by a successful close(), which then syncs the
// directory. A failed write, a failed close or destroying the stream
// without close() removes the temporary file and leaves the target as it
// was; so does a fatal signal (pending_files.h). The temporary file stays
// locked until it has its name (temp_names.h).
class ReplacingStream : public FileStream {
 public:
  // `file` is the temporary file `temp_path`, created for `target_path`.
  ReplacingStream(std::FILE* file, std::string temp_path, std::string target_path);
  ~ReplacingStream() override;

  // Once the new contents are complete, close() keeps the target's old
  // contents under backup_path before it renames the new file into place:
  // the old file gets that second name under a temporary name first, which
  // is then renamed over an older backup, so that a backup is there at
  // every moment. Without an old target there is nothing to keep. When that
  // fails, the target stays as it was.
  void keep_backup(std::string backup_path) { backup_path_ = std::move(backup_path); }
  // Where close() puts what made it fail.
  void report_failure_to(ReplaceFailure* failure) { report_ = failure; }

 protected:
  bool finish(bool ok) override;

 private:
  bool make_backup();
  // The temporary file is no longer this stream's to remove.
  void release();

  std::string temp_path_;
  std::string target_path_;
  std::string backup_path_;
  ReplaceFailure* report_ = nullptr;
  int lock_fd_ = -1;  // holds the temporary file's lock past the close
  bool fail(ReplaceFailure failure);
};

}  // namespace vlr::platform
