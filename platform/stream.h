// Byte streams of the virtual PC: disk files, the console device and the
// printer device, all behind one interface so that report code writes to
// any of them the same way.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace vlr::platform {

enum class OpenMode {
  read_binary,        // "rb"
  write_binary,       // "wb": create or truncate
  read_write_binary,  // "r+b": existing file, read and write, no truncation
  read_text,          // "r": a CR before LF is dropped
  write_text,         // "w": disk files get LF; the printer gets CR LF
  append_text,        // "a"
};

class Stream {
 public:
  virtual ~Stream() = default;
  // Both return the number of bytes transferred; a short count sets eof()
  // (read) or error() (write).
  virtual std::size_t read(void* buf, std::size_t count) = 0;
  virtual std::size_t write(const void* buf, std::size_t count) = 0;
  // Room for the next `count` bytes to be written in place, taken as
  // written; null when the stream has none (write() them then). Only a
  // stream with a buffer of its own gives room.
  virtual std::uint8_t* reserve(std::size_t count) {
    (void)count;
    return nullptr;
  }
  // whence as SEEK_SET, SEEK_CUR, SEEK_END; false for devices.
  virtual bool seek(long offset, int whence) {
    (void)offset;
    (void)whence;
    return false;
  }
  virtual long tell() { return -1; }
  virtual bool flush() { return !error(); }
  // Flushes and, for a disk file, forces what was written to the disk.
  virtual bool sync() { return flush(); }
  // Flushes and closes; false when anything written was lost. Further calls
  // do nothing and return the same answer.
  virtual bool close() { return flush(); }
  // True for the console and the printer.
  virtual bool is_device() const { return false; }

  bool error() const { return error_; }
  bool eof() const { return eof_; }

  int getc();  // the byte, or -1 at end of file or error
  bool putc(std::uint8_t byte);
  bool puts(const char* text);  // the text without a newline
  int printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
  int vprintf(const char* format, std::va_list args);

 protected:
  bool error_ = false;
  bool eof_ = false;
};

using StreamPtr = std::unique_ptr<Stream>;

}  // namespace vlr::platform
