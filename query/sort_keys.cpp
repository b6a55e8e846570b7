// The sort-key list's named changes and the key-line parser.
#include "query/sort_keys.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace vlr::query {
namespace {

constexpr std::string_view kSeparators = ", ";
constexpr std::size_t kLongestToken = 79;  // a key line is at most this long

// A token read as "%d" reads it; values beyond the int range are kept at
// its ends. False when no digit follows the sign.
bool read_number(std::string_view token, int& value) {
  // The buffer is zero-filled and one byte longer than the longest copy, so strtol finds a
  // terminator that a string_view does not supply. A longer token is cut at 79 characters.
  char text[kLongestToken + 1] = {};
  token.copy(text, std::min(token.size(), kLongestToken));
  char* end = nullptr;
  const long n = std::strtol(text, &end, 10);
  // strtol leaves `end` at the start when it read no digits, as for "x" or a lone "-". Text after
  // the digits is ignored, so "3x" gives 3.
  if (end == text) return false;
  value = static_cast<int>(std::clamp<long>(n, INT_MIN, INT_MAX));
  return true;
}

long magnitude(int value) { return value < 0 ? -static_cast<long>(value) : value; }

struct KeyName {
  std::uint16_t key;
  const char* name;
};
constexpr KeyName kKeyNames[] = {
    {kKeyName, "name"},          {kKeyExt, "ext"},
    {kKeyDisk, "disk"},          {kKeyDiskNumber, "disknum"},
    {kKeySubdir, "dir"},         {kKeySize, "size"},
    {kKeyDateTime, "date"},      {kKeyCategory, "category"},
    {kKeyComment, "comment"},    {kKeyArchiveName, "archive"},
    {kKeyArchiveExt, "archext"},
};

}  // namespace

SortKeyList SortKeyList::of(std::initializer_list<int> signed_keys) {
  SortKeyList list;
  // The sign becomes the direction: -7 is stored as key 7 with direction -1.
  for (int k : signed_keys) list.add(static_cast<std::uint16_t>(k < 0 ? -k : k), k < 0 ? -1 : 1);
  return list;
}

SortKeyList SortKeyList::unsorted() { return of({kKeyNone}); }

SortKeyList SortKeyList::backup_check(std::uint16_t disk) {
  SortKeyList list = of({kKeyName, kKeyExt, kKeyDiskUnderTest, -kKeyDateTime});
  list.disk_under_test = disk;
  return list;
}

bool SortKeyList::add(std::uint16_t key, int direction) {
  if (count >= kMaxSortKeys) return false;
  keys[count] = key;
  directions[count] = static_cast<std::int16_t>(direction < 0 ? -1 : 1);
  ++count;
  return true;
}

SortKeyList SortKeyList::first(int n) const {
  SortKeyList list = *this;
  // A negative n, or one not below the count, leaves the list whole. Cut keys stay in the arrays;
  // only the count hides them.
  if (n >= 0 && n < list.count) list.count = static_cast<std::uint16_t>(n);
  return list;
}

SortKeyList SortKeyList::without_grouping() const {
  SortKeyList list = *this;
  // The count stays as it was, so later keys keep their positions while is_unsorted() turns true.
  list.keys[0] = kKeyNone;
  return list;
}

std::uint16_t SortKeyList::grouping_key() const {
  if (count == 0) return kKeyNone;
  return keys[count > 1 ? 1 : 0];
}

KeyLineResult parse_sort_keys(std::string_view line, const SortKeyList& in_front) {
  KeyLineResult result;
  // Numbers are gathered in full before they are judged, so a bad token or a thirteenth key is
  // reported ahead of a duplicate: "3,3,x" faults on "x", not on the second 3.
  int typed[kMaxSortKeys] = {};
  int count = std::min<int>(in_front.count, kMaxSortKeys);
  for (int i = 0; i < count; ++i) typed[i] = in_front.signed_key(i);
  for (std::string_view rest = line;;) {
    const std::size_t start = rest.find_first_not_of(kSeparators);
    if (start == std::string_view::npos) break;
    rest.remove_prefix(start);
    const std::string_view token = rest.substr(0, rest.find_first_of(kSeparators));
    rest.remove_prefix(token.size());
    // Tested before the token is read, because typed[count] would lie past the array once twelve
    // keys are in.
    if (count == kMaxSortKeys) {
      result.fault = KeyLineFault::kTooMany;
      return result;
    }
    if (!read_number(token, typed[count])) {
      result.fault = KeyLineFault::kBadToken;
      result.token = std::string(token);
      return result;
    }
    ++count;
  }
  if (count == 0) {
    result.keys = SortKeyList::unsorted();
    return result;
  }
  SortKeyList& keys = result.keys;
  for (int i = 0; i < count; ++i) {
    const long key = magnitude(typed[i]);
    // The first i places of the list hold the keys already accepted, without signs, so "3,-3" is a
    // duplicate with value 3.
    if (std::find(keys.keys, keys.keys + i, key) != keys.keys + i) {
      result.fault = KeyLineFault::kDuplicate;
      result.value = key;
      return result;
    }
    // Checked on the long, before the cast to 16 bits: 65539 would otherwise wrap to key 3. Zero
    // passes, and so may stand first for unsorted.
    if (key > kHighestTypedKey) {
      result.fault = KeyLineFault::kIllegal;
      result.value = typed[i];
      return result;
    }
    keys.add(static_cast<std::uint16_t>(key), typed[i] < 0 ? -1 : 1);
  }
  return result;
}

const char* sort_key_name(std::uint16_t key) {
  for (const KeyName& k : kKeyNames)
    if (k.key == key) return k.name;
  // Keys 0 and 12 are not in the table, so they end here too.
  return "";
}

std::optional<std::uint16_t> sort_key_by_name(std::string_view name) {
  // The match is exact, in lower case and without abbreviations.
  for (const KeyName& k : kKeyNames)
    if (name == k.name) return k.key;
  return std::nullopt;
}

}  // namespace vlr::query
