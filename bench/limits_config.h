// A configuration file whose size limits fit a benchmark's catalogs, so that
// LISTMAKR's own load (getvlr) takes them.
#pragma once

#include <cstdint>

#include "base/settings.h"
#include "config/configfile.h"
#include "platform/machine.h"

inline void write_limits_config(const char* dos_name, std::uint16_t files, std::uint16_t subdirs,
                                std::uint16_t disks) {
  vlr::reset_settings_to_load_time();
  vlr::reset_settings(0x7FFFFFFF);
  vlr::settings.word(vlr::kWordMaxFiles) = files;
  vlr::settings.word(vlr::kWordMaxSubdirs) = subdirs;
  vlr::settings.word(vlr::kWordMaxDisks) = disks;
  auto out = vlr::platform::machine().dos.open(dos_name, vlr::platform::OpenMode::write_binary);
  vlr::write_config(*out);
  out->close();
}
