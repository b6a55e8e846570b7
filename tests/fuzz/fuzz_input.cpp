#include "fuzz_input.h"

#include <cstdio>
#include <cstdlib>

#include "platform/machine.h"
#include "support/scratch_dir.h"
#include "support/vpc.h"

namespace vlr::fuzzing {

std::string place_input(const std::uint8_t* data, std::size_t size, const std::string& file_name) {
  // One directory for the whole run, removed when the fuzzer exits.
  static const testing::ScratchDir scratch;
  testing::reset_all();
  // No mouse: every wait for a key then gets the scripted keyboard's Esc
  // at once, where a mouse driver would wait for a click that never comes.
  platform::machine().fake_mouse->present = false;
  platform::machine().dos.map_drive(2, scratch.path());
  scratch.write(file_name, std::string(reinterpret_cast<const char*>(data), size));
  return "C:\\" + file_name;
}

void broken(const char* what) {
  std::fprintf(stderr, "fuzz: %s\n", what);
  std::abort();
}

}  // namespace vlr::fuzzing
