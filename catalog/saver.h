// The catalog saver: writes the whole in-memory catalog back to a file of
// the user's choosing, in the current layout (version "5.03").
#pragma once

#include "platform/stream.h"

namespace vlr {

// Every record of the in-memory catalog in array order, in the layout of
// the file, after the header with the counts; false on any short write.
bool write_catalog(platform::Stream& out);

// Asks for the output name (the catalog name, which keeps the edited
// text), refuses blanks inside it and, with "Create .BAK files" on, a name
// that is its own backup; with the setting off asks before overwriting a
// file. The new catalog is written beside the target and takes its place
// only when complete; with the setting on the old file then becomes NAME.BAK
// (an older backup removed). A failure or refusal leaves the files on disk
// as they were. True when the catalog was saved (the catalog-modified flag
// is then cleared).
bool save_catalog();

}  // namespace vlr
