#include "platform/short_names.h"

#include <algorithm>
#include <numeric>
#include <set>

#include "platform/ascii.h"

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

bool fits_short_name(std::string_view host, ShortName& out) {
  const std::size_t dot = host.find('.');
  const std::string_view base = host.substr(0, dot);
  const std::string_view ext = dot == std::string_view::npos ? "" : host.substr(dot + 1);
  if (base.empty() || base.size() > kBase || ext.size() > kExt) return false;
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

std::string key(const ShortName& n) { return n.name + "." + n.ext; }

}  // namespace

std::vector<ShortName> map_short_names(const std::vector<std::string>& names) {
  std::vector<std::size_t> order(names.size());
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return names[a] < names[b]; });

  std::vector<ShortName> result(names.size());
  std::set<std::string> taken;
  std::vector<std::size_t> others;
  for (std::size_t i : order) {
    if (fits_short_name(names[i], result[i]) && taken.insert(key(result[i])).second) continue;
    others.push_back(i);
  }
  for (std::size_t i : others) {
    std::string_view host = names[i];
    host.remove_prefix(std::min(host.find_first_not_of('.'), host.size()));
    const std::size_t dot = host.rfind('.');
    ShortName& n = result[i];
    n.mapped = true;
    n.ext = dot == std::string_view::npos ? "" : cleaned(host.substr(dot + 1), kExt);
    std::string base = cleaned(host.substr(0, dot), kBase);
    if (base.empty()) base = "_";
    for (int number = 1;; ++number) {
      const std::string tail = "~" + std::to_string(number);
      n.name = base.substr(0, kBase - tail.size()) + tail;
      if (taken.insert(key(n)).second) break;
    }
  }
  return result;
}

std::string dos_name(const ShortName& name) { return name.ext.empty() ? name.name : name.name + "." + name.ext; }

std::string volume_label(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size() && out.size() < kLabel; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      while (i + 1 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80) ++i;
      out += '_';
    } else if (c == ' ' || allowed_in_name(platform::upper_ascii(c))) {
      out += static_cast<char>(platform::upper_ascii(c));
    } else {
      out += '_';
    }
  }
  out.resize(kLabel, ' ');
  return out;
}

}  // namespace vlr::platform
