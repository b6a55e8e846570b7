/*
 * Gives host file names 8.3 DOS names that are unique within one call. map_short_names makes three
 * passes over one shared set of taken names: names that fit as they stand claim theirs first, the
 * rest try to keep the name from an earlier mapping, and what is left gets a ~N name. The order of
 * the passes matters, because a name claimed in one cannot be handed out by the next. volume_label
 * stands apart and makes a fixed-width label.
 */
#include "platform/short_names.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <unordered_map>
#include <unordered_set>

#include "platform/ascii.h"
#include "platform/host_text.h"

namespace vlr::platform {
namespace {

constexpr std::size_t kBase = 8;
constexpr std::size_t kExt = 3;
constexpr std::size_t kLabel = 11;

bool allowed_in_name(unsigned char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("!#$%&'()-@^_`{}~").find(static_cast<char>(c)) != std::string_view::npos;
}

}  // namespace

// Splits at the first dot. A second dot falls into the extension and is refused there, so
// "read.me" gives READ and ME but "a.b.c" fails. `out` may be partly filled when the result is
// false.
bool fits_short_name(std::string_view host, ShortName& out) {
  const std::size_t dot = host.find('.');
  const std::string_view base = host.substr(0, dot);
  const std::string_view ext = dot == std::string_view::npos ? "" : host.substr(dot + 1);
  if (base.empty() || base.size() > kBase || ext.size() > kExt) return false;
  // "abc." would lose its dot in the short form, so it does not count as fitting.
  if (dot != std::string_view::npos && ext.empty()) return false;
  out = {};
  for (unsigned char c : base) {
    if (!allowed_in_name(platform::upper_ascii(c))) return false;
    out.name += static_cast<char>(platform::upper_ascii(c));
  }
  for (unsigned char c : ext) {
    if (!allowed_in_name(platform::upper_ascii(c))) return false;
    out.ext += static_cast<char>(platform::upper_ascii(c));
  }
  return true;
}

namespace {

// The characters of `text` as they may stand in a short name; blanks and
// dots dropped.
std::string cleaned(std::string_view text, std::size_t limit) {
  std::string out;
  // The limit counts characters put out, not bytes read, so dropped characters cost nothing and a
  // whole UTF-8 sequence costs one.
  for (std::size_t i = 0; i < text.size() && out.size() < limit; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == ' ' || c == '.') continue;
    if (c >= 0x80) {
      // One "_" for the whole UTF-8 sequence.
      while (i + 1 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80) ++i;
      out += '_';
      continue;
    }
    out += allowed_in_name(platform::upper_ascii(c)) ? static_cast<char>(platform::upper_ascii(c)) : '_';
  }
  return out;
}

// A short name (at most 8 and 3 characters, none of them NUL) as one
// value, for the sets of names taken.
struct Key {
  // Both fields must start at zero: key() copies only the characters present, and the zero bytes
  // left over tell "AB" from "ABC".
  std::uint64_t name = 0;
  std::uint32_t ext = 0;
  bool operator==(const Key&) const = default;
};
struct KeyHash {
  std::size_t operator()(const Key& k) const {
    return (k.name ^ (std::uint64_t{k.ext} << 40)) * 0x9E3779B97F4A7C15ull >> 16;
  }
};
using Taken = std::unordered_set<Key, KeyHash>;

Key key(std::string_view name, std::string_view ext) {
  Key k;
  std::memcpy(&k.name, name.data(), std::min(name.size(), kBase));
  std::memcpy(&k.ext, ext.data(), std::min(ext.size(), kExt));
  return k;
}
Key key(const ShortName& n) { return key(n.name, n.ext); }

// BASE~N.EXT for one host name: N the smallest number not taken. `next`
// remembers, per BASE and EXT, the number to start from: the numbers below
// it were all taken and stay taken.
void number_name(std::string_view host, ShortName& n, Taken& taken, std::unordered_map<Key, int, KeyHash>& next) {
  // Without its leading dots, ".bashrc" becomes BASHRC~1 and not a bare extension. A name made of
  // dots alone ends up empty and gets the base "_" below.
  host.remove_prefix(std::min(host.find_first_not_of('.'), host.size()));
  // The last dot splits here, unlike in fits_short_name: "a.tar.gz" becomes ATAR~1.GZ.
  const std::size_t dot = host.rfind('.');
  n.mapped = true;
  n.ext = dot == std::string_view::npos ? "" : cleaned(host.substr(dot + 1), kExt);
  std::string base = cleaned(host.substr(0, dot), kBase);
  if (base.empty()) base.assign(1, '_');
  // A reference into the map, so the count reached here is where the next name with the same base
  // and extension starts.
  int& number = next.try_emplace(key(base, n.ext), 1).first->second;
  for (;; ++number) {
    // Built by appends: GCC 12 at -O3 warns of an overlapping copy in the
    // concatenations.
    std::string tail(1, '~');
    tail += std::to_string(number);
    // The base gives way to the tail to stay within 8 characters: LONGFILE becomes LONGFI~1, and
    // with number 10 LONGF~10.
    n.name.assign(base, 0, kBase - tail.size());
    n.name += tail;
    if (taken.insert(key(n)).second) break;
  }
  ++number;
}

}  // namespace

std::vector<ShortName> map_short_names(const std::vector<std::string>& names) {
  return map_short_names(names, std::vector<ShortName>(names.size()));
}

std::vector<ShortName> map_short_names(const std::vector<std::string>& names, const std::vector<ShortName>& earlier) {
  std::vector<std::size_t> order(names.size());
  std::iota(order.begin(), order.end(), 0);
  // Sorting makes the outcome independent of the order in which the names are listed. The indexes
  // are sorted and not the names, so each result still lands at its name's position.
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return names[a] < names[b]; });

  std::vector<ShortName> result(names.size());
  Taken taken;
  taken.reserve(names.size());
  std::vector<std::size_t> others;
  for (std::size_t i : order) {
    // Names that differ only in case collide here: README sorts before Readme and keeps the plain
    // name, and Readme goes on to the later passes.
    if (fits_short_name(names[i], result[i]) && taken.insert(key(result[i])).second) continue;
    others.push_back(i);
  }
  std::vector<std::size_t> numbered;
  for (std::size_t i : others) {
    ShortName again;
    // Earlier names are matched by position, so `earlier` has to line up with `names`; a shorter
    // list is allowed. An empty or malformed entry sends the name to numbering.
    const bool valid = i < earlier.size() && !earlier[i].name.empty() && fits_short_name(dos_name(earlier[i]), again);
    if (valid && taken.insert(key(again)).second) {
      again.mapped = true;
      result[i] = again;
    } else {
      numbered.push_back(i);
    }
  }
  // Numbering waits until every kept name is in `taken`, so a new ~N name cannot take one from a
  // file that already had it.
  std::unordered_map<Key, int, KeyHash> next;
  for (std::size_t i : numbered) number_name(names[i], result[i], taken, next);
  return result;
}

std::string dos_name(const ShortName& name) { return name.ext.empty() ? name.name : name.name + "." + name.ext; }

std::string volume_label(std::string_view text) {
  std::string out;
  for (unsigned char c : host_text_to_cp437(text, {'_', true})) {
    if (out.size() == kLabel) break;
    // Blanks and bytes from 0x80 up stay as they are, unlike in file names, where cleaned() drops
    // or replaces them.
    out += c == ' ' || c >= 0x80 || allowed_in_name(c) ? static_cast<char>(c) : '_';
  }
  // Pads to the full width: "DISK" is followed by 7 blanks, and an empty text gives 11.
  out.resize(kLabel, ' ');
  return out;
}

}  // namespace vlr::platform
