/*
 * Blocks the calling thread; zero or a negative wait returns at once.
 */
#include <chrono>
#include <thread>

#include "platform/services.h"

namespace vlr::platform {

void sleep_ms(int milliseconds) {
  if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace vlr::platform
