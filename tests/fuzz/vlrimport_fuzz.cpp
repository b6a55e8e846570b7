// VLRIMPORT's pass on any comment file: the reader and the line parsing,
// then the lookup in a small catalog. The first four input bytes are the
// pass's answers (bit 0 fn.ext, bit 1 strip high bits, bit 2 replace; the
// name, extension and comment columns, 0-based); the rest is the file.
// Every line must stay within its buffer, every field taken out of it
// within its size and rules, and the counts must fit together.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "catalog/catalog.h"
#include "fuzz_input.h"
#include "platform/machine.h"
#include "support/catalog_fixture.h"
#include "support/catalog_writer.h"
#include "vlrimport/comment_file.h"
#include "vlrimport/comment_line.h"
#include "vlrimport/import.h"
#include "vlrimport/name_index.h"

namespace {

using namespace vlr;
using namespace vlr::import;
using fuzzing::broken;

constexpr std::size_t kAnswerBytes = 4;
constexpr const char* kCatalogName = "C:\\CAT.DIR";

// README.DOC on two disks, one of them inside an archive, a disk's ".ID"
// entry and a record that has a comment and a category.
void load_small_catalog() {
  vlr::testing::CatalogBuilder b;
  b.volumes = {{"DISK1"}, {"DISK2"}};
  vlr::testing::TestFile kept = vlr::testing::test_file("MAIN", "C", 1, 0);
  kept.comment = "kept";
  kept.category = "code";
  b.files = {vlr::testing::test_file("", "ID", 0, 0), vlr::testing::test_file("README", "DOC", 0, 0),
             vlr::testing::test_file("PKG", "ZIP", 1, 0), vlr::testing::archive_member("README", "DOC", 1, 2), kept};
  const std::string bytes = b.bytes();
  platform::StreamPtr out = platform::machine().dos.open(kCatalogName, platform::OpenMode::write_binary);
  if (!out || out->write(bytes.data(), bytes.size()) != bytes.size() || !out->close()) broken("catalog not written");
  if (!vlr::testing::size_catalog_arrays(16, 4, 4) || vlr::testing::load_catalog_file(kCatalogName) != 0)
    broken("catalog not loaded");
}

bool is_comment_byte(unsigned char c) { return c >= 0x20 && c != 0x7F && c != 0xFF; }

void check_comment(const char* text) {
  const std::size_t n = std::strlen(text);
  if (n == 0 || n > kCommentChars) broken("comment empty or too long");
  if (text[0] == ' ' || text[n - 1] == ' ') broken("comment with leading or trailing blanks");
  for (std::size_t i = 0; i < n; ++i)
    if (!is_comment_byte(static_cast<unsigned char>(text[i]))) broken("control character in a comment");
}

void check_field(const char* field, std::size_t size) {
  if (!std::memchr(field, 0, size)) broken("field unterminated");
  for (const char* p = field; *p; ++p)
    if (*p == ' ' || (*p >= 'a' && *p <= 'z')) broken("blank or lower case in a name field");
}

// Reads every line and takes it apart; the number of lines.
std::uint32_t parse_every_line(const std::string& name, const PassSettings& pass) {
  platform::StreamPtr file = platform::machine().dos.open(name, platform::OpenMode::read_text);
  if (!file) broken("comment file not opened");
  CommentReader reader(*file);
  char line[kCommentLineSize + 1];
  line[kCommentLineSize] = 'X';  // a guard after the buffer
  std::uint32_t lines = 0;
  while (reader.next(line, pass.strip)) {
    ++lines;
    if (line[kCommentLineSize] != 'X') broken("line written beyond its buffer");
    // (Stripping can make an LF of 0x8A; that one stays in the line.)
    if (!pass.strip && std::memchr(line, '\n', std::strlen(line))) broken("LF inside a line");
    CommentLine parsed;
    if (!parse_comment_line(line, pass.format, parsed)) continue;
    check_field(parsed.name, sizeof parsed.name);
    check_field(parsed.ext, sizeof parsed.ext);
    check_comment(parsed.comment);
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < kAnswerBytes) return 0;
  PassSettings pass;
  pass.format.fn_ext = (data[0] & 1) != 0;
  pass.strip = (data[0] & 2) != 0;
  pass.replace = (data[0] & 4) != 0;
  pass.format.name_column = data[1];
  pass.format.ext_column = data[2];
  pass.format.comment_column = data[3];
  const std::string name = fuzzing::place_input(data + kAnswerBytes, size - kAnswerBytes, "NOTES.TXT");
  load_small_catalog();
  pass.category = catalog.strings.copy("fuzz");

  const std::uint32_t lines = parse_every_line(name, pass);
  NameIndex index;
  index.build();
  platform::StreamPtr file = platform::machine().dos.open(name, platform::OpenMode::read_text);
  PassCounts counts;
  if (!file || !import_lines(*file, pass, index, counts)) broken("pass did not read the file");
  if (counts.input_lines != lines) broken("pass counted other lines than the reader gave");
  if (counts.with_comment > counts.input_lines || counts.matched > counts.with_comment ||
      counts.changed < counts.matched)
    broken("counts do not fit together");
  for (std::uint16_t i = 0; i < catalog.nf; ++i) {
    const char* comment = catalog.files[i].comment;
    if (comment && std::strcmp(comment, "kept") != 0) check_comment(comment);
  }
  return 0;
}
