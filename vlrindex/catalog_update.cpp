#include "vlrindex/catalog_update.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <set>

#include "catalog/copy.h"
#include "vlrindex/clamp.h"
#include "vlrindex/earlier_names.h"

namespace vlr::index {
namespace {

constexpr std::uint16_t kNone = 0xFFFF;

bool control_character(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }

// A text without the blanks and control characters it starts and ends with.
std::string_view trimmed_text(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || control_character(c); };
  std::size_t first = 0, last = text.size();
  while (first < last && blank(text[first])) ++first;
  while (last > first && blank(text[last - 1])) --last;
  return text.substr(first, last - first);
}

struct Notes {
  std::string comment, category;
};

std::string dos_name(const char* name, const char* ext) { return *ext ? std::string(name) + "." + ext : name; }

std::string dir_of(const CatalogFile& c, std::uint16_t subdir) {
  if (subdir == 0) return "";
  const char* name = c.subdirs[subdir].name;
  return name ? name : "";
}

std::string file_key(const std::string& dir, const std::string& name) { return dir + "\\" + name; }
std::string member_key(const std::string& archive, const std::string& name) { return archive + "|" + name; }
std::string id_key(const std::string& dir) { return dir + "\\.ID"; }

bool is_id_entry(const FileRecord& f) { return f.name[0] == '\0' && std::strcmp(f.ext, "ID") == 0; }

// What tells a file of the old volume from another: its comment (the
// long name, unless the user replaced it) and its size, date and time.
struct OldFile {
  std::string comment;
  std::uint32_t size = 0;
  std::uint16_t date = 0, time = 0;
};

// The comments and categories of an old volume's records by key, and its
// files by key.
struct OldVolume {
  std::map<std::string, Notes> notes;
  std::map<std::string, OldFile> files;
};

enum class Identity { other, by_name, by_stamp };

// Whether a file found under an old file's name is that file: the same
// host name (the long name the old one kept as its comment, or the 8.3
// name itself), or, where the user replaced that comment, the same size,
// date and time.
Identity identity(const OldFile& old, const IndexedFile& f) {
  if (!f.long_name || old.comment == f.host) return Identity::by_name;
  const bool replaced = !may_be_long_name_of(old.comment, f.ext.empty() ? f.name : f.name + "." + f.ext);
  if (replaced && old.size == f.size && old.date == f.date && old.time == f.time) return Identity::by_stamp;
  return Identity::other;
}

OldVolume old_volume(const CatalogFile& c, int v) {
  OldVolume old;
  for (std::size_t i = 0; i < c.files.size(); ++i) {
    const FileRecord& f = c.files[i];
    if (f.volume_number() != v) continue;
    std::string key;
    if (f.is_member()) {
      const FileRecord& a = c.files[f.subdir];
      key = member_key(file_key(dir_of(c, a.subdir), dos_name(a.name, a.ext)), dos_name(f.name, f.ext));
    } else if (is_id_entry(f)) {
      key = id_key(dir_of(c, f.subdir));
    } else {
      key = file_key(dir_of(c, f.subdir), dos_name(f.name, f.ext));
      old.files[key] = {f.comment ? f.comment : "", f.size, f.date, f.time};
    }
    if (f.comment || f.category) old.notes[key] = {f.comment ? f.comment : "", f.category ? f.category : ""};
  }
  return old;
}

class Builder {
 public:
  Builder(CatalogFile& out, const AddOptions& options, const OldVolume* old, AddCounts& counts)
      : out_(out), options_(options), old_(old), counts_(counts) {}

  // The keys of the files of the new volume.
  const std::set<std::string>& seen() const { return seen_; }

  void volume(const IndexedVolume& v, std::uint16_t number) {
    VolumeRecord r;
    std::memcpy(r.name, v.label.data(), std::min<std::size_t>(v.label.size(), 11));
    r.total_bytes = v.total;
    r.free_bytes = v.free;
    r.files = clamp_count(v.file_count());
    r.subdirs = clamp_count(v.dirs.empty() ? 0 : v.dirs.size() - 1);
    r.date = options_.date_indexed;
    r.bootable = v.bootable;
    out_.volumes.push_back(r);

    std::vector<std::uint16_t> subdir_of(v.dirs.size(), 0);
    for (std::size_t d = 1; d < v.dirs.size(); ++d) {
      subdir_of[d] = static_cast<std::uint16_t>(std::min<std::size_t>(out_.subdirs.size(), kNone));
      out_.subdirs.push_back({number, out_.keep(v.dirs[d].path)});
    }
    for (std::size_t d = 0; d < v.dirs.size(); ++d) {
      const IndexedDir& dir = v.dirs[d];
      const std::uint16_t sub = subdir_of[d];
      const std::optional<Notes> id = same_directory(dir) ? carried(id_key(dir.path)) : std::nullopt;
      const bool disk_note = d == 0 && !options_.disk_comment.empty();
      if (options_.id_entries || id || disk_note || !dir.long_name.empty()) {
        FileRecord e = record("", "ID", number, sub);
        if (disk_note) {
          e.comment = keep_text(options_.disk_comment);
          if (id) e.category = out_.keep(id->category);
        } else if (id) {
          e.comment = out_.keep(id->comment);
          e.category = out_.keep(id->category);
        }
        if (!e.comment) e.comment = keep_text(dir.long_name);
        out_.files.push_back(e);
      }
      for (const IndexedFile& f : dir.files) file(f, dir.path, number, sub);
    }
  }

 private:
  // Whether the old ".ID" notes under a directory's path are that
  // directory's: always for an 8.3 host name; for a name made from a long
  // one, when the old comment is that long name or one the user wrote (not
  // the long name of another directory that had the name before).
  bool same_directory(const IndexedDir& dir) const {
    if (!old_ || dir.long_name.empty()) return true;
    const auto it = old_->notes.find(id_key(dir.path));
    if (it == old_->notes.end() || it->second.comment == dir.long_name) return true;
    return !may_be_long_name_of(it->second.comment, dir.path.substr(dir.path.rfind('\\') + 1));
  }

  // A text as catalog_text() makes it, kept in the catalog: most hold no
  // control character and are kept as they are.
  const char* keep_text(std::string_view text) {
    const std::string_view t = trimmed_text(text);
    return std::any_of(t.begin(), t.end(), control_character) ? out_.keep(catalog_text(t)) : out_.keep(t);
  }

  std::optional<Notes> carried(const std::string& key) {
    if (!old_) return std::nullopt;
    auto it = old_->notes.find(key);
    if (it == old_->notes.end()) return std::nullopt;
    ++counts_.carried;
    return it->second;
  }

  FileRecord record(const std::string& name, const std::string& ext, std::uint16_t volume, std::uint16_t subdir) {
    FileRecord r;
    std::strncpy(r.name, name.c_str(), 8);
    std::strncpy(r.ext, ext.c_str(), 3);
    r.volume = volume;
    r.subdir = subdir;
    return r;
  }

  void notes(FileRecord& r, const std::string& key, const std::string& comment, bool same_file) {
    if (std::optional<Notes> n = same_file ? carried(key) : std::nullopt) {
      r.comment = out_.keep(n->comment);
      r.category = out_.keep(n->category);
    }
    if (!r.comment && !r.category) r.comment = keep_text(comment);
    if (!r.category) r.category = keep_text(options_.category);
  }

  template <typename Entry>
  FileRecord entry(const Entry& e, std::uint16_t volume, std::uint16_t subdir) {
    FileRecord r = record(e.name, e.ext, volume, subdir);
    r.date = e.date;
    r.time = e.time;
    r.size = e.size;
    return r;
  }

  void file(const IndexedFile& f, const std::string& dir, std::uint16_t number, std::uint16_t sub) {
    // Keys only name the records of an old volume.
    const std::string key = old_ ? file_key(dir, f.ext.empty() ? f.name : f.name + "." + f.ext) : "";
    const auto old = old_ ? old_->files.find(key) : std::map<std::string, OldFile>::const_iterator();
    const Identity same = old_ && old != old_->files.end() ? identity(old->second, f) : Identity::other;
    if (same == Identity::other) {
      ++counts_.added;
    } else {
      ++counts_.kept;
      counts_.by_stamp += same == Identity::by_stamp;
      seen_.insert(key);
    }
    FileRecord r = entry(f, number, sub);
    notes(r, key, f.comment, same != Identity::other);
    const std::uint16_t archive = static_cast<std::uint16_t>(std::min<std::size_t>(out_.files.size(), kNone));
    out_.files.push_back(r);
    for (const IndexedMember& m : f.members) {
      FileRecord mr = entry(m, static_cast<std::uint16_t>(number | kArchiveMemberBit), archive);
      notes(mr, old_ ? member_key(key, m.ext.empty() ? m.name : m.name + "." + m.ext) : "", m.comment,
            same != Identity::other);
      out_.files.push_back(mr);
    }
  }

  CatalogFile& out_;
  const AddOptions& options_;
  const OldVolume* old_;
  AddCounts& counts_;
  std::set<std::string> seen_;
};

// What the result holds more of than the format can number, if anything:
// volume numbers stay below the archive-member bit, the other records
// below the end mark.
std::string too_many(const CatalogFile& c) {
  if (c.volumes.size() > kMaxVolumes) return std::to_string(kMaxVolumes) + " disks";
  if (c.subdirs.size() > kMaxCatalogCount) return std::to_string(kMaxCatalogCount) + " subdirectories";
  if (c.files.size() > kMaxCatalogCount) return std::to_string(kMaxCatalogCount) + " files";
  return "";
}

}  // namespace

std::string catalog_text(std::string_view text) {
  std::string out(trimmed_text(text));
  std::replace_if(out.begin(), out.end(), control_character, ' ');
  return out;
}

int find_volume(const CatalogFile& catalog, const std::string& label) {
  for (std::size_t i = 0; i < catalog.volumes.size(); ++i)
    if (label == catalog.volumes[i].name) return static_cast<int>(i);
  return -1;
}

bool add_volume(const CatalogFile& old, const IndexedVolume& volume, int replace, const AddOptions& options,
                CatalogFile& out, AddCounts& counts, std::string& error) {
  out = CatalogFile();
  out.volumes.reserve(old.volumes.size() + 1);
  counts = {};
  const std::size_t nv = replace < 0 ? old.volumes.size() + 1 : old.volumes.size();
  OldVolume previous;
  if (replace >= 0) previous = old_volume(old, replace);
  Builder build(out, options, replace >= 0 ? &previous : nullptr, counts);
  // Room for every record at once: the new volume's records, a ".ID"
  // entry per directory at most, and the old ones.
  std::size_t records = 0;
  for (const IndexedDir& d : volume.dirs) {
    records += 1 + d.files.size();
    for (const IndexedFile& f : d.files) records += f.members.size();
  }
  out.files.reserve(old.files.size() + records);
  out.subdirs.reserve(old.subdirs.size() + volume.dirs.size());

  // Where each old record went; members and subdirectory words are fixed
  // once every record has its new number.
  std::vector<std::uint16_t> subdir_map(old.subdirs.size(), 0);
  std::vector<std::uint16_t> file_map(old.files.size(), 0);
  std::vector<std::size_t> copied_from;  // per output record: old index + 1, or 0
  std::vector<std::vector<std::size_t>> files_of(old.volumes.size());
  for (std::size_t i = 0; i < old.files.size(); ++i) files_of[old.files[i].volume_number()].push_back(i);
  for (std::size_t v = 0; v < nv; ++v) {
    const auto number = static_cast<std::uint16_t>(std::min<std::size_t>(v, kNone));
    if (static_cast<int>(v) == replace || v == old.volumes.size()) {
      build.volume(volume, number);
      copied_from.resize(out.files.size(), 0);
      continue;
    }
    out.volumes.push_back(old.volumes[v]);
    for (std::size_t s = 1; s < old.subdirs.size(); ++s) {
      if (old.subdirs[s].owner != v) continue;
      subdir_map[s] = static_cast<std::uint16_t>(std::min<std::size_t>(out.subdirs.size(), kNone));
      out.subdirs.push_back({number, out.keep(old.subdirs[s].name ? old.subdirs[s].name : "")});
    }
    for (std::size_t i : files_of[v]) {
      const FileRecord& f = old.files[i];
      file_map[i] = static_cast<std::uint16_t>(std::min<std::size_t>(out.files.size(), kNone));
      FileRecord r = f;
      r.volume = static_cast<std::uint16_t>(number | (f.volume & kArchiveMemberBit));
      r.comment = f.comment ? out.keep(f.comment) : nullptr;
      r.category = f.category ? out.keep(f.category) : nullptr;
      out.files.push_back(r);
      copied_from.push_back(i + 1);
    }
  }
  for (std::size_t k = 0; k < out.files.size(); ++k) {
    if (copied_from[k] == 0) continue;
    FileRecord& r = out.files[k];
    const FileRecord& f = old.files[copied_from[k] - 1];
    r.subdir = f.is_member() ? file_map[f.subdir] : subdir_map[f.subdir];
  }
  for (const auto& [key, file] : previous.files)
    if (!build.seen().count(key)) ++counts.removed;
  if (const std::string limit = too_many(out); !limit.empty()) {
    error = "Adding " + catalog_text(volume.label) + " would take the catalog past " + limit;
    return false;
  }
  return true;
}

}  // namespace vlr::index
