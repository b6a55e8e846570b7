// What the catalog benchmarks share: a virtual PC whose drive C: is the
// benchmark's directory, large catalogs written record by record, and a
// configuration file whose size limits fit them, so that LISTMAKR's own
// load (getvlr) takes them.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "base/settings.h"
#include "catalog/catalog.h"
#include "catalog/records.h"
#include "config/configfile.h"
#include "platform/machine.h"

inline void boot_in(const std::string& dir) {
  vlr::platform::boot_virtual();
  vlr::platform::machine().dos.map_drive(2, dir);
}

struct BenchCatalogShape {
  std::uint16_t disks, subdirs, files;
};

// A catalog of `shape`: disk v named by `disk_name(v)`, subdirectory s
// "\DIRs" on disk s % disks, file f a .TXT in subdirectory 1 + f % (subdirs
// - 1) with a comment and a category of typical length; `fill` sets the
// file's name and anything else that differs.
inline void write_bench_catalog(const char* dos_name, BenchCatalogShape shape,
                                const std::function<std::string(int)>& disk_name,
                                const std::function<void(int, vlr::FileRecord&)>& fill) {
  auto out = vlr::platform::machine().dos.open(dos_name, vlr::platform::OpenMode::write_binary);
  vlr::write_header(*out, shape.disks, shape.subdirs, shape.files);
  for (int v = 0; v < shape.disks; ++v) {
    vlr::VolumeRecord vol;
    std::snprintf(vol.name, sizeof vol.name, "%s", disk_name(v).c_str());
    vlr::write_volume(*out, vol);
  }
  vlr::write_subdir(*out, 0, "Root");
  for (int s = 1; s < shape.subdirs; ++s)
    vlr::write_subdir(*out, static_cast<std::uint16_t>(s % shape.disks), ("\\DIR" + std::to_string(s)).c_str());
  for (int f = 0; f < shape.files; ++f) {
    vlr::FileRecord rec;
    std::memcpy(rec.ext, "TXT", 4);
    const int s = 1 + f % (shape.subdirs - 1);
    rec.subdir = static_cast<std::uint16_t>(s);
    rec.volume = static_cast<std::uint16_t>(s % shape.disks);
    rec.comment = "a comment of a typical length, some forty characters";
    rec.category = "category text";
    fill(f, rec);
    vlr::write_file_record(*out, rec);
  }
  out->close();
}

inline void write_limits_config(const char* dos_name, std::uint16_t files, std::uint16_t subdirs, std::uint16_t disks) {
  vlr::reset_settings_to_load_time();
  vlr::reset_settings(0x7FFFFFFF);
  vlr::settings.word(vlr::kWordMaxFiles) = files;
  vlr::settings.word(vlr::kWordMaxSubdirs) = subdirs;
  vlr::settings.word(vlr::kWordMaxDisks) = disks;
  auto out = vlr::platform::machine().dos.open(dos_name, vlr::platform::OpenMode::write_binary);
  vlr::write_config(*out);
  out->close();
}
