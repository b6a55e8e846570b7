/*
 * Writes the fields in file order with their terminators and no checks on lengths or counts, so
 * odd values reach the file exactly as the test set them.
 */
#include "config_writer.h"

#include <fstream>
#include <stdexcept>

namespace vlr::testing {

namespace {

void put_word(std::string& out, std::uint16_t w) {
  out += static_cast<char>(w & 0xFF);
  out += static_cast<char>(w >> 8);
}

void put_line(std::string& out, const std::string& text) {
  out += text;
  out += '\n';
}

}  // namespace

std::string ConfigFile::bytes() const {
  std::string out;
  put_line(out, magic);
  out += drives;
  for (const std::string& m : macros) put_line(out, m);
  out += flags;
  out += '\0';
  out += archive_types;
  out += '\0';
  // A marker byte precedes each word, so the zero that ends the list stands where a marker would,
  // and words of value 0 do not end it.
  for (std::uint16_t w : words) {
    out += static_cast<char>(word_marker);
    put_word(out, w);
  }
  out += '\0';
  for (std::uint16_t c : colours) put_word(out, c);
  for (const auto& [name, ext] : exceptions) {
    put_line(out, name);
    put_line(out, ext);
  }
  // An empty name and an empty extension close the exception pairs.
  out += "\n\n";
  put_line(out, auto_category);
  put_line(out, drive_path);
  put_line(out, selection_list);
  out += sort_keys;
  if (final_lf) out += '\n';
  return out;
}

void ConfigFile::write(const std::string& host_path) const {
  std::ofstream f(host_path, std::ios::binary | std::ios::trunc);
  const std::string b = bytes();
  f.write(b.data(), static_cast<std::streamsize>(b.size()));
  // A failed open is caught here too, since writing to an unopened stream sets its error state.
  if (!f) throw std::runtime_error("cannot write " + host_path);
}

}  // namespace vlr::testing
