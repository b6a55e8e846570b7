// The temporary files of the safe writer. A file being saved is written as
// ".NAME.XXXXXX" beside its target NAME (six letters or digits) and holds
// an exclusive flock(2) lock for as long as the save is under way, so that
// a save that was killed outright can be told from one still running: its
// file is unlocked. Each save first removes the unlocked temporary files of
// its target (and of its backup), what killed saves left.
#pragma once

#include <string>

namespace vlr::platform {

// Removes the unlocked ".NAME.XXXXXX" files beside `target`.
void remove_stale_temporaries(const std::string& target);
// Creates a temporary file for `target`, locked; its descriptor, with its
// name in `path`, or -1 with errno set.
int create_temporary(const std::string& target, std::string& path);
// Makes a temporary name for `target` a second name (a hard link) of the
// file `existing`; false with errno set when links cannot be made.
bool link_temporary(const std::string& existing, const std::string& target, std::string& path);
// Forces the directory entry changes beside `path` (a rename into its
// directory) to the disk. File systems that cannot are left as they are.
void sync_directory_of(const std::string& path);

}  // namespace vlr::platform
