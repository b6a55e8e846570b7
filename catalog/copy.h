// Streaming copies of catalogs, for the utilities that copy a catalog record
// by record instead of loading it: an input whose every reference is
// checked against its counts as it is read, and an output that is written
// under a temporary name, has its counts patched at the end and takes its
// real name only when it is complete.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>

#include "base/lineio.h"
#include "catalog/catalog.h"
#include "catalog/catalog_file.h"
#include "catalog/records.h"
#include "catalog/textstore.h"
#include "platform/stream.h"

namespace vlr {

// Volume numbers stay below the archive-member bit.
constexpr std::size_t kMaxVolumes = kArchiveMemberBit;

// What the utilities show for a release-1 catalog, after "This" or its name.
extern const char* const release1_explanation;

enum class InputStatus {
  ok,
  not_found,  // the file cannot be opened
  no_memory,  // no room for the input buffer
  foreign,    // its magic line is not "VOLARIUM"
  release1,   // a release-1 catalog (header() holds its counts)
  failed,     // a short or damaged header
};

// A catalog read one record at a time: the volumes, then the subdirectory
// entries, then the file records, in the order of the file. Each read
// fails on a short or damaged record and on a reference that points
// outside the catalog: a volume number not below nv, a subdirectory owner
// not below nv (except the root entry's), a subdirectory word not below
// ns, an archive-file number not below nf. A header with ns = 0 (no root
// entry) is damaged too.
class CatalogInput {
 public:
  InputStatus open(const char* name);
  const CatalogHeader& header() const { return header_; }

  bool next_volume(VolumeRecord& volume);
  // The name stays valid until the next read.
  bool next_subdir(std::uint16_t& owner, const char*& name);
  // The comment and category stay valid until the next read.
  bool next_file(FileRecord& file);
  // The number of file records read so far.
  std::uint16_t files_read() const { return files_read_; }
  // Whether a read has failed.
  bool failed() const { return failed_; }

  // False when the file could not be closed cleanly.
  bool close();

 private:
  // Notes a failed read.
  bool good(bool ok) {
    if (!ok) failed_ = true;
    return ok;
  }

  platform::StreamPtr file_;
  TextStore texts_;  // holds the input buffer's memory
  std::unique_ptr<InputBuffer> in_;
  CatalogHeader header_;
  std::uint16_t subdirs_read_ = 0;
  std::uint16_t files_read_ = 0;
  bool failed_ = false;
};

enum class PatchResult { ok, seek_failed, write_failed };

// How a streaming copy ended.
enum class CopyResult {
  ok,
  read_failed,   // a short or damaged input
  write_failed,  // an output could not be written
  seek_failed,   // an output's counts could not be reached for the patch
  too_large,     // the result would not fit the counts of a catalog
  no_memory,
};
CopyResult copy_result_of(PatchResult patch);

// A catalog being written. Nothing appears under its name until commit();
// an output dropped before that (or whose commit fails) leaves any file of
// that name as it was.
class CatalogOutput {
 public:
  CatalogOutput();
  ~CatalogOutput();
  CatalogOutput(const CatalogOutput&) = delete;
  CatalogOutput& operator=(const CatalogOutput&) = delete;

  // False when the file cannot be created.
  bool create(const char* name);
  // What the record writers of records.h write to; buffered.
  platform::Stream& stream();

  // Overwrite the three counts, or nf alone, of the header written first.
  PatchResult patch_counts(std::uint16_t nv, std::uint16_t ns, std::uint16_t nf);
  PatchResult patch_file_count(std::uint16_t nf);

  // Everything written has reached the temporary file on the disk, so
  // that commit() has only the rename left to do; false after any failed
  // write.
  bool complete();
  // The file takes its name; false when that failed (the old file of the
  // name stays then).
  bool commit();

 private:
  class Buffer;
  PatchResult patch(long offset, std::initializer_list<std::uint16_t> words);

  std::unique_ptr<Buffer> buffer_;
};

}  // namespace vlr
