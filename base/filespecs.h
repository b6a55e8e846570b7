// Lists of file specifications (base name, extension), as the exception
// list and the selection and rejection lists hold them. A list owns its
// entries; an entry whose name and extension are both empty is a deleted
// entry, kept until the list is purged.
#pragma once

#include <memory>

namespace vlr {

struct SpecEntry {
  char name[9] = {};
  char ext[4] = {};
  std::unique_ptr<SpecEntry> next;
  ~SpecEntry();  // frees the rest of the list iteratively
};

using SpecList = std::unique_ptr<SpecEntry>;

inline bool is_deleted(const SpecEntry& e) { return e.name[0] == '\0' && e.ext[0] == '\0'; }

// Splits "NAME.EXT" into a name of up to 8 characters (name[9]) and an
// extension of up to 3 (ext[4]); further characters are dropped. A text
// without a period whose first 8 characters hold "*" gets the extension "*".
void split_spec(const char* text, char* name, char* ext);

// Number of entries, deleted ones included.
int count_list(const SpecList& list);
void free_list(SpecList& list);
// The list without its deleted entries, which are freed.
SpecList purge_list(SpecList list);

}  // namespace vlr
