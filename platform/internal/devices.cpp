/*
 * Tells names that mean a device from other names and makes the stream for that device. The Device
 * found by device_named() is what open_device() switches on.
 */
#include "platform/internal/devices.h"

#include "platform/internal/console_stream.h"
#include "platform/ascii.h"
#include "platform/internal/filestream.h"
#include "platform/services.h"

namespace vlr::platform {

namespace {

struct DeviceName {
  std::string_view name;
  Device device;
};

constexpr DeviceName kDevices[] = {
    {"PRN", Device::printer},
    {"LPT1", Device::printer},
    {"CON", Device::console},
};

// The printer opened for reading: nothing to read, nothing may be written.
class EmptyDevice : public Stream {
 public:
  std::size_t read(void*, std::size_t count) override {
    if (count) eof_ = true;
    return 0;
  }
  std::size_t write(const void*, std::size_t count) override {
    if (count) error_ = true;
    return 0;
  }
  bool is_device() const override { return true; }
};

}  // namespace

Device device_named(std::string_view dos_name) {
  // "C:\DOS\lpt1.txt" is cut to "lpt1.txt" here, then to "lpt1" at the dot, and matches LPT1
  // whatever its case.
  std::size_t slash = dos_name.find_last_of("\\/");
  std::string_view last = slash == std::string_view::npos ? dos_name : dos_name.substr(slash + 1);
  // Without a slash a drive may still stand in front: "A:PRN" becomes "PRN". A trailing colon, as
  // in "CON:", goes next.
  if (slash == std::string_view::npos && last.size() >= 2 && last[1] == ':') last.remove_prefix(2);
  if (!last.empty() && last.back() == ':') last.remove_suffix(1);
  last = last.substr(0, last.find('.'));
  for (const DeviceName& d : kDevices)
    if (same_dos_name(last, d.name)) return d.device;
  return Device::none;
}

StreamPtr open_device(Device device, OpenMode mode) {
  switch (device) {
    case Device::console: return make_console_stream();
    case Device::printer:
      if (is_read_mode(mode)) return std::make_unique<EmptyDevice>();
      // The flag is true for the two text modes and false for the other modes that are not for
      // reading.
      return open_printer(mode == OpenMode::write_text || mode == OpenMode::append_text);
    case Device::none: break;
  }
  return nullptr;
}

}  // namespace vlr::platform
