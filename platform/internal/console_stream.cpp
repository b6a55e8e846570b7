#include "platform/internal/console_stream.h"

#include "platform/machine.h"

namespace vlr::platform {

namespace {

// Writes go byte by byte to the console device as given; there is no
// keyboard behind this stream, so reads end at once.
class ConsoleStream : public Stream {
 public:
  std::size_t read(void*, std::size_t count) override {
    if (count) eof_ = true;
    return 0;
  }
  std::size_t write(const void* buf, std::size_t count) override {
    const auto* bytes = static_cast<const std::uint8_t*>(buf);
    AnsiConsole& console = machine().console;
    for (std::size_t i = 0; i < count; ++i) console.write(bytes[i]);
    return count;
  }
  bool is_device() const override { return true; }
};

}  // namespace

StreamPtr make_console_stream() { return std::make_unique<ConsoleStream>(); }

}  // namespace vlr::platform
