// The file systems of disk images other than ISO 9660, as the image module
// reads them through The Sleuth Kit (see image_source.h for what is read).
// The module is a shared object of its own (kFileSystemModule), loaded
// when the first such image is met: runs over directories, archives and
// ISO images never load the library and its many dependencies. This
// interface is all the two sides share; both are built from one tree.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "vlrindex/byte_source.h"
#include "vlrindex/scan.h"
#include "vlrindex/volume.h"

namespace vlr::index {

constexpr const char* kFileSystemModule = "vlrindex-filesystems.so";
constexpr const char* kFileSystemEntry = "vlr_file_system_reader";

// What a file system says of itself, read once its tree has been walked
// (the walk finds FAT's and exFAT's label entries).
struct FileSystemFacts {
  std::string label;                  // its own label; "" when none
  std::uint64_t total = 0, free = 0;  // bytes
  char bootable = 'N';
};

// One readable file system of an image: its tree and its facts.
class FileSystemVolume : public SourceTree {
 public:
  virtual FileSystemFacts facts() = 0;
};

// The readable file systems of an image, in the order of its partitions.
class FileSystemImage {
 public:
  virtual ~FileSystemImage() = default;
  virtual std::size_t count() const = 0;
  virtual std::unique_ptr<FileSystemVolume> volume(std::size_t i) = 0;
};

// The module's one entry. open() gives the file systems of `bytes`, which
// must outlive them, warning in `log` about partitions it skips (`where`
// names the image); nullptr with the reason in `error` when there is none.
struct FileSystemReader {
  int version;  // kFileSystemReaderVersion of the module's build
  std::unique_ptr<FileSystemImage> (*open)(ByteSource& bytes, const std::string& where, ScanLog& log,
                                           std::string& error);
};
constexpr int kFileSystemReaderVersion = 1;

}  // namespace vlr::index

// Exported by the module under the name kFileSystemEntry.
extern "C" const vlr::index::FileSystemReader* vlr_file_system_reader();
