/*
 * Builds, per directory, a list of one volume's earlier entries whose short name holds a "~", then
 * matches a fresh listing against it. The constructor fills dirs_ from the catalog's
 * subdirectories and file records; names() only reads it. Matching runs in two passes, first by
 * comment and then by stamp, and the second sees just what the first left over.
 */
#include "vlrindex/earlier_names.h"

#include <cstring>
#include <map>
#include <tuple>

#include "platform/host_text.h"

namespace vlr::index {
namespace {

bool generated(const char* name) { return std::strchr(name, '~') != nullptr; }

// A subdirectory's path split into its parent's path and its own name.
std::pair<std::string, std::string> split_path(const std::string& path) {
  // "\A\B" gives "\A" and "B", while "\A" gives "" and "A", so top-level directories land under
  // the root's key, "".
  const std::size_t cut = path.rfind('\\');
  if (cut == std::string::npos) return {"", path};
  return {path.substr(0, cut), path.substr(cut + 1)};
}

platform::ShortName short_name(const std::string& dos) {
  platform::ShortName n;
  const std::size_t dot = dos.find('.');
  n.name = dos.substr(0, dot);
  if (dot != std::string::npos) n.ext = dos.substr(dot + 1);
  return n;
}

auto stamp_of(const ListedEntry& e) { return std::make_tuple(e.is_dir, e.size, e.date, e.time); }

}  // namespace

bool may_be_long_name_of(const std::string& comment, const std::string& dos_name) {
  if (comment.empty()) return false;
  const platform::ShortName name = short_name(dos_name);
  // Short names are made from the host's form of the name.
  const platform::ShortName made = platform::map_short_names({platform::cp437_to_host_text(comment)})[0];
  // Only the part before "~" is compared, and either may be a prefix of the other, since a longer
  // number leaves less room for the base: REPOR~10 still agrees with REPORT~1.
  const std::string a = made.name.substr(0, made.name.find('~'));
  const std::string b = name.name.substr(0, name.name.find('~'));
  return made.ext == name.ext && (a.starts_with(b) || b.starts_with(a));
}

EarlierNames::EarlierNames(const CatalogFile& c, int volume) {
  // The ".ID" entry of each subdirectory holds its long name.
  std::unordered_map<std::size_t, std::string> id_comment;
  for (const FileRecord& f : c.files) {
    if (f.volume_number() != volume || f.is_member() || f.name[0] != '\0' || std::strcmp(f.ext, "ID") != 0) continue;
    if (f.subdir != 0 && f.comment) id_comment[f.subdir] = f.comment;
  }
  // Runs after the loop above, which must have gathered the comments by subdirectory index. Index
  // 0, the root, has no name to keep.
  for (std::size_t s = 1; s < c.subdirs.size(); ++s) {
    if (c.subdirs[s].owner != volume || !c.subdirs[s].name) continue;
    const auto [parent, name] = split_path(c.subdirs[s].name);
    if (!generated(name.c_str())) continue;
    Entry e{short_name(name), id_comment.count(s) ? id_comment[s] : "", {}};
    // Size, date and time stay zero, so a directory can be matched by its comment only.
    e.stamp.is_dir = true;
    dirs_[parent].push_back(std::move(e));
  }
  for (const FileRecord& f : c.files) {
    if (f.volume_number() != volume || f.is_member() || !generated(f.name)) continue;
    const std::string dir =
        f.subdir != 0 && f.subdir < c.subdirs.size() && c.subdirs[f.subdir].name ? c.subdirs[f.subdir].name : "";
    Entry e{{f.name, f.ext, true}, f.comment ? f.comment : "", {"", false, f.size, f.date, f.time}};
    dirs_[dir].push_back(std::move(e));
  }
}

std::vector<platform::ShortName> EarlierNames::names(const std::string& dir,
                                                     const std::vector<ListedEntry>& listed) const {
  std::vector<platform::ShortName> out(listed.size());
  const auto it = dirs_.find(dir);
  if (it == dirs_.end()) return out;
  const std::vector<Entry>& earlier = it->second;

  std::unordered_map<std::string, std::size_t> by_host;  // comment -> earlier entry
  // Where several earlier entries share a comment, the first one keeps it.
  for (std::size_t k = 0; k < earlier.size(); ++k)
    if (!earlier[k].comment.empty()) by_host.try_emplace(earlier[k].comment, k);
  std::vector<bool> claimed(earlier.size(), false);
  std::vector<std::size_t> unmatched;
  for (std::size_t i = 0; i < listed.size(); ++i) {
    const auto h = by_host.find(listed[i].host);
    // The kind must agree too, and a claimed entry is not given out twice, so two listed entries
    // never receive the same earlier name here.
    if (h != by_host.end() && earlier[h->second].stamp.is_dir == listed[i].is_dir && !claimed[h->second]) {
      claimed[h->second] = true;
      out[i] = earlier[h->second].name;
    } else if (!listed[i].is_dir) {
      // Unmatched directories are left out and keep an empty name.
      unmatched.push_back(i);
    }
  }

  // Files whose comment the user replaced: by size, date and time, when
  // that stamp is unique on both sides.
  using Stamp = decltype(stamp_of(ListedEntry{}));
  std::map<Stamp, std::vector<std::size_t>> old_by_stamp, new_by_stamp;
  for (std::size_t k = 0; k < earlier.size(); ++k)
    if (!claimed[k] && !earlier[k].stamp.is_dir &&
        !may_be_long_name_of(earlier[k].comment, platform::dos_name(earlier[k].name)))
      old_by_stamp[stamp_of(earlier[k].stamp)].push_back(k);
  for (std::size_t i : unmatched) new_by_stamp[stamp_of(listed[i])].push_back(i);
  for (const auto& [stamp, news] : new_by_stamp) {
    const auto olds = old_by_stamp.find(stamp);
    // Two earlier files of equal size, date and time cannot be told apart, so neither name is
    // reused; the same holds for two new ones.
    if (news.size() == 1 && olds != old_by_stamp.end() && olds->second.size() == 1)
      out[news[0]] = earlier[olds->second[0]].name;
  }
  return out;
}

}  // namespace vlr::index
