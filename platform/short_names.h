// Host names as DOS 8.3 names.
//
// The names of one directory (or one archive) are mapped together:
//  1. A name that is a valid 8.3 name once its ASCII letters are upper-cased
//     keeps that upper-case form ("readme.txt" -> README.TXT). When two such
//     names meet in one upper-case form, the first in byte order keeps it
//     and the others are mapped as in 2.
//  2. Every other name, taken in byte order of the host names, becomes
//     BASE~N.EXT: leading dots are dropped; EXT is the first three
//     characters after the last remaining dot, BASE the characters before
//     it with blanks and dots removed; ASCII letters are upper-cased, the
//     characters DOS allows in names (digits and ! # $ % & ' ( ) - @ ^ _ `
//     { } ~) are kept, and any other character (a whole UTF-8 sequence
//     counts as one) becomes "_". N is the smallest number from 1 whose
//     name is not yet taken in the directory; BASE is cut so that BASE~N
//     fits 8 characters. An empty BASE is "_".
// The same set of names always gives the same mapping, whatever order the
// host lists them in. A name mapped again may keep the short name it had
// before (see the second map_short_names): between 1. and 2., such a name
// keeps its earlier BASE~N.EXT when no name of 1. took it, so that a
// directory listed again keeps its names and new names take free numbers.
// Mapping a directory takes time in proportion to its number of names.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vlr::platform {

struct ShortName {
  std::string name;     // 1 to 8 characters
  std::string ext;      // 0 to 3 characters
  bool mapped = false;  // the host name had to change beyond letter case
};

// The upper-case form of a name that is a valid 8.3 name once its ASCII
// letters are upper-cased (as in 1. above); false for any other.
bool fits_short_name(std::string_view name, ShortName& out);

// result[i] is the short name of names[i].
std::vector<ShortName> map_short_names(const std::vector<std::string>& names);
// The same, where earlier[i], when it holds a name, is the short name
// names[i] had before (ignored unless it is a valid 8.3 name).
std::vector<ShortName> map_short_names(const std::vector<std::string>& names, const std::vector<ShortName>& earlier);

// "NAME.EXT" or "NAME".
std::string dos_name(const ShortName& name);

// An 11-character volume label (blank-padded) from host text: in code page
// 437 (host_text.h), letters upper-cased, characters a label cannot hold
// become "_", cut to 11.
std::string volume_label(std::string_view text);

}  // namespace vlr::platform
