// The file layout: the line reader and writer, the one-record readers and
// writers, checked against bytes built from the layout by the test writer.
#include <cstring>
#include <fstream>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "base/dosdate.h"
#include "base/lineio.h"
#include "catalog/copy.h"
#include "catalog/records.h"
#include "platform/bulk.h"
#include "support/catalog_fixture.h"
#include "support/catalog_writer.h"

namespace vlr::testing {
namespace {

class FormatTest : public CatalogTest {
 protected:
  platform::StreamPtr open_bytes(const std::string& bytes) {
    std::ofstream(host("T.BIN"), std::ios::binary) << bytes;
    return pc().dos.open("C:\\T.BIN", platform::OpenMode::read_binary);
  }
  platform::StreamPtr create() { return pc().dos.open("C:\\OUT.BIN", platform::OpenMode::write_binary); }
  std::string written(platform::StreamPtr& out) {
    EXPECT_TRUE(out->close());
    return read_host_file(host("OUT.BIN"));
  }
};

int next_byte(InputBuffer& in) {
  const auto bytes = in.window(1);
  if (bytes.empty()) return -1;
  in.skip(1);
  return bytes[0];
}

std::optional<std::string> text_of(const char* text) { return text ? std::optional<std::string>(text) : std::nullopt; }

struct LineCase {
  const char* bytes;
  int n;
  bool strip;
  ReadResult status;
  const char* text;
  int next;  // the byte read after the line, -1 at the end
};

TEST_F(FormatTest, LineReader) {
  const LineCase cases[] = {
      {"VOLARIUM\nx", 9, false, ReadResult::ok, "VOLARIUM", 'x'},
      {"VOLARIUMX\n", 9, false, ReadResult::too_long, "VOLARIUM", '\n'},
      {"ab\r\n", 9, false, ReadResult::ok, "ab\r", -1},
      {"abc", 9, false, ReadResult::end, "abc", -1},
      {"", 9, false, ReadResult::end, "", -1},
      {"\xC1\xE2\n", 9, true, ReadResult::ok, "Ab", -1},
      {"\xC1\n", 9, false, ReadResult::ok, "\xC1", -1},
      {"\n\n", 9, false, ReadResult::ok, "", '\n'},
      {"abcd", 4, false, ReadResult::too_long, "abc", -1},
      {"abc\n", 4, false, ReadResult::ok, "abc", -1},
      {"x\n", 1, false, ReadResult::too_long, "", '\n'},
  };
  // Straight from the stream, and through buffers so small that lines
  // and their LF fall across refills.
  const std::size_t buffer_sizes[] = {0, 1, 2, 3, InputBuffer::kDefaultSize};
  for (const LineCase& c : cases) {
    for (std::size_t size : buffer_sizes) {
      SCOPED_TRACE(std::string(c.bytes) + " buffer " + std::to_string(size));
      platform::StreamPtr f = open_bytes(c.bytes);
      char buf[16];
      if (size == 0) {
        EXPECT_EQ(read_line(buf, c.n, *f, c.strip), c.status);
        EXPECT_EQ(f->getc(), c.next);
      } else {
        InputBuffer in(*f, size);
        EXPECT_EQ(read_line(buf, c.n, in, c.strip), c.status);
        EXPECT_EQ(next_byte(in), c.next);
      }
      EXPECT_STREQ(buf, c.text);
    }
  }
}

TEST_F(FormatTest, LineReaderKeeps254CharactersAndFlagsLongerLines) {
  platform::StreamPtr f = open_bytes(std::string(254, 'a') + "\n" + std::string(255, 'b') + "\n");
  InputBuffer in(*f);
  char buf[kTextLineSize];
  EXPECT_EQ(read_line(buf, kTextLineSize, in, false), ReadResult::ok);
  EXPECT_EQ(std::strlen(buf), 254u);
  EXPECT_EQ(read_line(buf, kTextLineSize, in, false), ReadResult::too_long);
  EXPECT_EQ(std::string(buf), std::string(254, 'b'));
}

// Lines of every length up to a few words, read from bytes in memory, made
// of bytes that differ from LF in one bit or in the high bit only: the LF is
// found where it is, and a line without one runs to the end.
TEST_F(FormatTest, LineEndFoundAtEveryPosition) {
  const char lookalikes[] = {'\x0B', '\x8A', '\x09', '\xFF', '\x8B', 'a'};
  for (std::size_t length = 0; length <= 40; ++length) {
    SCOPED_TRACE(length);
    std::string text;
    for (std::size_t i = 0; i < length; ++i) text += lookalikes[i % sizeof lookalikes];
    const std::string line = text + "\n\x0B\n";
    InputBuffer in(std::span(reinterpret_cast<const std::uint8_t*>(line.data()), line.size()));
    char buf[64];
    EXPECT_EQ(read_line(buf, 64, in, false), ReadResult::ok);
    EXPECT_EQ(std::string(buf), text);
    EXPECT_EQ(next_byte(in), 0x0B);

    InputBuffer unended(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    EXPECT_EQ(read_line(buf, 64, unended, false), ReadResult::end);
    EXPECT_EQ(std::string(buf), text);
  }
}

TEST_F(FormatTest, HeaderWriterPutsNfAtOffset18) {
  platform::StreamPtr out = create();
  ASSERT_TRUE(write_header(*out, 0x0102, 0x0304, 0x0506));
  std::string bytes = written(out);
  CatalogBuilder b;
  b.nv = 0x0102;
  b.ns = 0x0304;
  b.nf = 0x0506;
  b.subdirs.clear();
  EXPECT_EQ(bytes, b.bytes());
  ASSERT_EQ(bytes.size(), 20u);
  EXPECT_EQ(bytes.substr(18, 2), "\x06\x05");
  EXPECT_EQ(kFileCountOffset, 18);
}

TEST_F(FormatTest, HeaderReader) {
  CatalogBuilder b;
  b.version = "1.0abcdef";  // 6 characters kept, the rest left unread
  std::string bytes = b.bytes();
  bytes.erase(9 + 7, 3);  // so that the counts follow the kept part
  platform::StreamPtr f = open_bytes(bytes);
  InputBuffer in(*f);
  CatalogHeader h;
  ASSERT_EQ(read_header(in, h), ReadResult::ok);
  EXPECT_STREQ(h.version, "1.0abc");
  EXPECT_TRUE(h.release1);
  EXPECT_EQ(h.ns, 1);

  // Counts with a zero byte in them, built with their length (a literal
  // would end at the first zero byte): they read; an end mark (FFFF) where
  // the subdirectory count belongs, or counts cut short, do not.
  const auto header_of = [this](const char* counts) {
    return open_bytes("VOLARIUM\n5.03\n" + std::string(counts, 6));
  };
  platform::StreamPtr good = header_of("\x01\x00\x02\x00\x00\x00");
  InputBuffer in_good(*good);
  ASSERT_EQ(read_header(in_good, h), ReadResult::ok);
  EXPECT_EQ(h.nv, 1);
  EXPECT_EQ(h.ns, 2);
  EXPECT_EQ(h.nf, 0);
  platform::StreamPtr g = header_of("\x01\x00\xFF\xFF\x00\x00");
  InputBuffer in2(*g);
  EXPECT_EQ(read_header(in2, h), ReadResult::failed);
  platform::StreamPtr cut = open_bytes(std::string("VOLARIUM\n5.03\n\x01\x00\x02", 17));
  InputBuffer in_cut(*cut);
  EXPECT_EQ(read_header(in_cut, h), ReadResult::failed);
  platform::StreamPtr w = open_bytes("volarium\n5.03\n");
  InputBuffer in3(*w);
  EXPECT_EQ(read_header(in3, h), ReadResult::foreign);
}

TEST_F(FormatTest, RecordsRoundTripAgainstTheLayout) {
  CatalogBuilder b;
  b.volumes = {{"LABEL", 0xA1B2C3D4, 0x01020304, 7, 3, dos_date(10, 6, 15), 'B'}};
  b.subdirs = {{0, "Root"}, {0, "\\GAMES\\OLD"}};
  TestFile f = test_file("PROGRAM", "EXE", 0, 1);
  f.date = dos_date(9, 12, 31);
  f.time = dos_time(23, 59, 58);
  f.size = 123456789;
  f.comment = "a comment";
  f.comment_flag = 'X';
  TestFile g = archive_member("INNER", "TXT", 0, 0);
  g.category = "docs";
  b.files = {f, g};
  std::string bytes = b.bytes();

  platform::StreamPtr in_file = open_bytes(bytes);
  InputBuffer in(*in_file);
  CatalogHeader h;
  ASSERT_EQ(read_header(in, h), ReadResult::ok);
  VolumeRecord v;
  ASSERT_EQ(read_volume(in, v), ReadResult::ok);
  EXPECT_STREQ(v.name, "LABEL      ");
  EXPECT_EQ(v.total_bytes, 0xA1B2C3D4u);
  EXPECT_EQ(v.files, 7);
  EXPECT_EQ(v.bootable, 'B');
  std::uint16_t owner[2];
  const char* names[2];
  TextStore store;
  for (int i = 0; i < 2; ++i) ASSERT_EQ(read_subdir(in, owner[i], names[i], store), ReadResult::ok);
  EXPECT_STREQ(names[1], "\\GAMES\\OLD");
  FileRecord r[2];
  for (auto& rec : r) ASSERT_EQ(read_file_record(in, rec, false, store), ReadResult::ok);
  EXPECT_STREQ(r[0].name, "PROGRAM");
  EXPECT_EQ(r[0].size, 123456789u);
  EXPECT_EQ(date_two_digit_year(r[0].date), 89);
  EXPECT_EQ(time_second(r[0].time), 58);
  EXPECT_STREQ(r[0].comment, "a comment");
  EXPECT_EQ(r[0].category, nullptr);
  EXPECT_TRUE(r[1].is_member());
  EXPECT_STREQ(r[1].category, "docs");
  EXPECT_EQ(next_byte(in), -1);

  // Written back, the only difference is "C" for the comment flag.
  platform::StreamPtr out = create();
  ASSERT_TRUE(write_header(*out, 1, 2, 2));
  ASSERT_TRUE(write_volume(*out, v));
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(write_subdir(*out, owner[i], names[i]));
  for (auto& rec : r) ASSERT_TRUE(write_file_record(*out, rec));
  b.files[0].comment_flag = 'C';
  EXPECT_EQ(written(out), b.bytes());
}

// A record reaches the stream in one piece: in place in the buffer of a
// catalog output, else from a buffer of the writer's (on the heap for a
// text longer than any the line reader takes). Each way gives the bytes of
// the layout; a stream that takes nothing fails the write.
TEST_F(FormatTest, RecordWritersGiveTheSameBytesThroughEveryKindOfStream) {
  CatalogBuilder b;
  b.subdirs = {{0, "Root"}, {3, std::string(300, 'd')}};
  TestFile plain = test_file("PROGRAM", "EXE", 0, 1);
  plain.comment = "a comment";
  TestFile long_texts = test_file("LONG", "TXT", 0, 1);
  long_texts.comment = std::string(600, 'c');
  long_texts.category = std::string(254, 'k');
  b.files = {plain, long_texts};
  const std::string expected = b.bytes();
  auto record_of = [](const TestFile& t) {
    FileRecord f;
    std::strcpy(f.name, t.name.c_str());
    std::strcpy(f.ext, t.ext.c_str());
    f.subdir = t.subdir;
    f.comment = t.comment ? t.comment->c_str() : nullptr;
    f.category = t.category ? t.category->c_str() : nullptr;
    return f;
  };
  auto write_records = [&](platform::Stream& out) {
    if (!write_header(out, 0, 2, 2)) return false;
    for (const auto& [owner, name] : b.subdirs)
      if (!write_subdir(out, owner, name.c_str())) return false;
    for (const TestFile& t : b.files)
      if (!write_file_record(out, record_of(t))) return false;
    return true;
  };
  platform::StreamPtr direct = create();
  ASSERT_TRUE(write_records(*direct));
  EXPECT_EQ(written(direct), expected);

  CatalogOutput buffered;
  ASSERT_TRUE(buffered.create("C:\\OUT.BIN"));
  ASSERT_TRUE(write_records(buffered.stream()));
  ASSERT_TRUE(buffered.commit());
  EXPECT_EQ(read_host_file(host("OUT.BIN")), expected);

  platform::StreamPtr read_only = open_bytes("");
  EXPECT_FALSE(write_subdir(*read_only, 0, "Root"));
  EXPECT_FALSE(write_file_record(*read_only, record_of(long_texts)));
}

TEST_F(FormatTest, AVolumeNameIsWrittenAsElevenBytesWhateverItHolds) {
  VolumeRecord v;
  v.total_bytes = 0x01020304;
  for (const char* name : {"SHORT", "", "ELEVENCHARS"}) {
    std::strcpy(v.name, name);
    platform::StreamPtr out = create();
    ASSERT_TRUE(write_volume(*out, v));
    const std::string bytes = written(out);
    ASSERT_EQ(bytes.size(), 26u) << name;
    EXPECT_EQ(bytes.substr(0, 11), (std::string(name) + "           ").substr(0, 11));
    EXPECT_EQ(bytes[11], '\x04');
  }
  std::memcpy(v.name, "AB\0CD\0\0\0\0\0\0", 12);  // a NUL inside, as a damaged file can hold
  platform::StreamPtr out = create();
  ASSERT_TRUE(write_volume(*out, v));
  EXPECT_EQ(written(out).size(), 26u);
}

// Records of every length read through buffers whose reads end anywhere
// inside them: each record is still seen whole.
TEST_F(FormatTest, RecordsStraddlingBufferRefills) {
  CatalogBuilder b;
  b.volumes = {{"ONE"}, {"TWO"}};
  b.subdirs.push_back({1, "\\" + std::string(200, 's')});
  for (int i = 0; i < 12; ++i) {
    TestFile f = test_file("F" + std::to_string(i), "TXT", static_cast<std::uint16_t>(i % 2), 1);
    f.comment = std::string(static_cast<std::size_t>(i * 23), static_cast<char>('a' + i));
    if (i % 3 != 0) f.category = std::string(254 - i, 'k');
    b.files.push_back(f);
  }
  for (std::size_t size : {1, 5, 64, 300}) {
    SCOPED_TRACE("buffer " + std::to_string(size));
    platform::StreamPtr f = open_bytes(b.bytes());
    InputBuffer in(*f, size);
    CatalogHeader h;
    ASSERT_EQ(read_header(in, h), ReadResult::ok);
    VolumeRecord v[2];
    for (auto& vol : v) ASSERT_EQ(read_volume(in, vol), ReadResult::ok);
    EXPECT_STREQ(v[1].name, "TWO        ");
    TextStore store;
    std::uint16_t owner = 0;
    const char* name = nullptr;
    for (int i = 0; i < 2; ++i) ASSERT_EQ(read_subdir(in, owner, name, store), ReadResult::ok);
    EXPECT_EQ(owner, 1);
    EXPECT_EQ(std::string(name), b.subdirs[1].name);
    for (const TestFile& expected : b.files) {
      FileRecord r;
      ASSERT_EQ(read_file_record(in, r, false, store), ReadResult::ok);
      EXPECT_EQ(std::string(r.name), expected.name);
      EXPECT_EQ(text_of(r.comment), expected.comment);
      EXPECT_EQ(text_of(r.category), expected.category);
    }
    EXPECT_EQ(next_byte(in), -1);
  }
}

TEST_F(FormatTest, FileRecordFailures) {
  struct Case {
    const char* what;
    std::string tail;  // after the 25 fixed bytes
    bool release1;
    ReadResult result;
  };
  const Case cases[] = {
      {"no comment flag", "", false, ReadResult::failed},
      {"0xFF comment flag", "\xFF", false, ReadResult::failed},
      {"comment without LF", "Cabc", false, ReadResult::failed},
      {"no category flag", "  ", true, ReadResult::ok},
      {"missing category flag", " ", false, ReadResult::failed},
      {"0xFF category flag", " \xFF", false, ReadResult::failed},
      {"empty comment kept", "C\n ", false, ReadResult::ok},
      {"comment too long", "C" + std::string(300, 'z') + "\n ", false, ReadResult::too_long},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    platform::StreamPtr f = open_bytes(std::string(25, '\0') + c.tail);
    InputBuffer in(*f);
    FileRecord r;
    TextStore store;
    EXPECT_EQ(read_file_record(in, r, c.release1, store), c.result);
  }
  platform::StreamPtr f = open_bytes(std::string(24, 'A'));
  InputBuffer in(*f);
  FileRecord r;
  TextStore store;
  EXPECT_EQ(read_file_record(in, r, false, store), ReadResult::failed);
  EXPECT_STREQ(r.name, "AAAAAAAA");  // the unterminated field is cut to 8
}

TEST_F(FormatTest, TextStoreKeepsEveryTextAcrossBlocks) {
  TextStore store;
  std::vector<std::pair<const char*, std::string>> kept;
  for (int i = 0; i < 1000; ++i) {  // some 250 KB: several blocks
    std::string text = std::to_string(i) + std::string(250, static_cast<char>('a' + i % 26));
    kept.emplace_back(store.copy(text.c_str()), text);
  }
  for (const auto& [copy, text] : kept) ASSERT_STREQ(copy, text.c_str());

  EXPECT_STREQ(store.copy("abcdef", 3), "abc");
  EXPECT_EQ(store.copy(std::string(TextStore::kBlockBytes, 'x').c_str()), nullptr);
  EXPECT_STREQ(store.copy(""), "");
}

// Texts in an adopted block are terminated where they stand (their LF
// becomes the terminator); texts elsewhere, or reaching the block's end,
// are copied; clear() lets the block go.
TEST_F(FormatTest, TextStoreKeepsTextsOfAnAdoptedBlockInPlace) {
  TextStore store;
  platform::BulkBlock block(12);
  char* bytes = block.data();
  std::memcpy(bytes, "first\nsecond", 12);
  ASSERT_TRUE(store.adopt(std::move(block)));
  const char* first = store.keep(bytes, 5);
  EXPECT_EQ(first, bytes);
  EXPECT_STREQ(first, "first");
  const char* last = store.keep(bytes + 6, 6);  // no byte after it in the block
  EXPECT_NE(last, bytes + 6);
  EXPECT_STREQ(last, "second");
  const std::string outside = "outside\n";
  const char* copied = store.keep(outside.data(), 7);
  EXPECT_NE(copied, outside.data());
  EXPECT_STREQ(copied, "outside");
  EXPECT_EQ(outside, "outside\n");

  store.clear();
  const std::string again = "again\n";
  EXPECT_NE(store.keep(again.data(), 5), again.data());
}

TEST_F(FormatTest, DateAndTimeWords) {
  const std::uint16_t d = dos_date(19, 2, 29);
  EXPECT_EQ(d, (19 << 9) | (2 << 5) | 29);
  EXPECT_EQ(date_day(d), 29);
  EXPECT_EQ(date_month(d), 2);
  EXPECT_EQ(date_two_digit_year(d), 99);
  EXPECT_EQ(date_two_digit_year(dos_date(20, 1, 1)), 0);
  const std::uint16_t t = dos_time(13, 45, 31);
  EXPECT_EQ(time_hour(t), 13);
  EXPECT_EQ(time_minute(t), 45);
  EXPECT_EQ(time_second(t), 30);
  EXPECT_LT(date_time_key(d, 0xFFFF), date_time_key(static_cast<std::uint16_t>(d + 1), 0));
}

TEST_F(FormatTest, LineWriterReportsShortWrites) {
  platform::StreamPtr out = create();
  EXPECT_EQ(write_line("text", *out), 0);
  EXPECT_EQ(written(out), "text\n");
  platform::StreamPtr ro = open_bytes("");
  EXPECT_EQ(write_line("text", *ro), -1);
}

}  // namespace
}  // namespace vlr::testing
