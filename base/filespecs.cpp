#include "base/filespecs.h"

#include <cstring>

namespace vlr {

SpecEntry::~SpecEntry() {
  // Unlink the tail one entry at a time so that a long list does not free
  // itself by deep recursion.
  std::unique_ptr<SpecEntry> rest = std::move(next);
  while (rest) rest = std::move(rest->next);
}

namespace {

// Copies at most `max` characters of [from, end) and terminates the copy.
void copy_part(char* to, const char* from, const char* end, std::size_t max) {
  std::size_t n = static_cast<std::size_t>(end - from);
  if (n > max) n = max;
  std::memcpy(to, from, n);
  to[n] = '\0';
}

}  // namespace

void split_spec(const char* text, char* name, char* ext) {
  const char* end = text + std::strlen(text);
  const char* dot = std::strchr(text, '.');
  copy_part(name, text, dot ? dot : end, 8);
  if (dot) {
    copy_part(ext, dot + 1, end, 3);
  } else {
    const char* star = std::strchr(text, '*');
    std::strcpy(ext, star && star - text < 8 ? "*" : "");
  }
}

int count_list(const SpecList& list) {
  int n = 0;
  for (const SpecEntry* e = list.get(); e; e = e->next.get()) ++n;
  return n;
}

void free_list(SpecList& list) { list.reset(); }

SpecList purge_list(SpecList list) {
  SpecList kept;
  SpecList* tail = &kept;
  while (list) {
    SpecList rest = std::move(list->next);
    if (is_deleted(*list)) {
      list.reset();
    } else {
      *tail = std::move(list);
      tail = &(*tail)->next;
    }
    list = std::move(rest);
  }
  return kept;
}

}  // namespace vlr
