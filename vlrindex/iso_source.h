// ISO 9660 images (CDs and DVDs) through libarchive, which reads the
// directory records in one pass in the order they lie on the disc.
//
// Names are the Rock Ridge names where the image has them, else the
// Joliet names, else the ISO 9660 names without their version; each file
// has its own date (the Rock Ridge modification time, else the recording
// date of its directory record), a moment in time like a host file's.
// Label: the primary volume identifier; total bytes: the volume space;
// free: 0; bootable when an El Torito boot record follows the primary
// descriptor.
#pragma once

#include <string>

#include "vlrindex/byte_source.h"
#include "vlrindex/scan.h"

namespace vlr::index {

// Whether the bytes hold a primary volume descriptor where ISO 9660 puts it.
bool is_iso_image(ByteSource& image);

enum class IsoScan { ok, unreadable, stopped };

// The volume of an ISO image; `where` names the image in messages. Its
// label is the volume identifier ("" when blank).
IsoScan scan_iso(ByteSource& image, const std::string& where, const ScanOptions& options, IndexedVolume& volume,
                 std::string& label, ScanLog& log, std::string& error);

}  // namespace vlr::index
