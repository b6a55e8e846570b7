/*
 * Paces screen flushes by counting changes and reading the clock on few of them.
 */
#include "platform/internal/flush_pace.h"

namespace vlr::platform {

FlushPacing flush_pacing;

void set_flush_hook(void (*flush)()) {
  flush_pacing.hook = flush;
  flush_pacing.calls = 0;
  restart_flush_interval();
}

void restart_flush_interval() { flush_pacing.interval_start = flush_pacing.now(); }

void maybe_flush() {
  FlushPacing& p = flush_pacing;
  if (p.hook == nullptr || ++p.calls % FlushPacing::kCallsPerClockRead != 0) return;
  if (p.now() - p.interval_start < FlushPacing::kFrameInterval) return;
  p.hook();
  // Restarted after the hook, so a slow flush does not shorten the next interval.
  restart_flush_interval();
}

}  // namespace vlr::platform
