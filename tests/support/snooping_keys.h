// Scripted keys that let a test look at the screen each time the program
// waits for a key, to see what an editor shows in the middle of its work.
#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "platform/machine.h"

namespace vlr::testing {

class SnoopingKeys : public platform::ScriptedKeys {
 public:
  std::function<void()> on_wait;

  std::uint8_t read_wait() override {
    if (on_wait) on_wait();
    return ScriptedKeys::read_wait();
  }

  // Replaces the virtual machine's keyboard by a snooping one.
  static SnoopingKeys& install() {
    auto keys = std::make_unique<SnoopingKeys>();
    SnoopingKeys& ref = *keys;
    platform::machine().keys = std::move(keys);
    platform::machine().scripted_keys = &ref;
    return ref;
  }
};

}  // namespace vlr::testing
