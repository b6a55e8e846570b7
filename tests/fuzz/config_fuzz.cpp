// The configuration reader on any bytes: getconf reads the input as the
// configuration file, as the start-up configuration step does. Whatever
// the bytes, every text setting must stay terminated inside its buffer,
// and the configuration menus, which show every setting, must draw. A
// configuration that was read is then written, read back and written
// again: the writer's file must read, and the two files must be the same.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>

#include "base/settings.h"
#include "config/configfile.h"
#include "config/menus.h"
#include "console/menu.h"
#include "fuzz_input.h"
#include "platform/machine.h"

namespace {

using namespace vlr;
using fuzzing::broken;

template <std::size_t N>
void check_text(const char (&text)[N]) {
  if (!std::memchr(text, '\0', N)) broken("text setting unterminated");
}

void check_settings() {
  for (int d = 0; d < kDriveCount; ++d) {
    check_text(settings.drive_root[d]);
    check_text(settings.drive_pattern[d]);
  }
  for (const auto& macro : settings.macros) check_text(macro);
  check_text(settings.auto_category);
  check_text(settings.drive_path);
  check_text(settings.selection_list);
  check_text(settings.sort_keys);
  for (const SpecEntry* e = settings.exceptions.get(); e != nullptr; e = e->next.get()) {
    check_text(e->name);
    check_text(e->ext);
  }
  for (DatePart part : date_order.order)
    if (part < kDateMonth || part > kDateYear) broken("date order out of range");
}

// Every item of a menu and of the sub-menus it leads to, each menu once.
void draw_menus(MenuItem* menu, std::set<const MenuItem*>& drawn) {
  if (!drawn.insert(menu).second) return;
  for (int i = 1;; ++i) {
    draw_item(&menu[i]);
    if (menu[i].kind == kMenuSubMenu && menu[i].target.submenu != nullptr) draw_menus(menu[i].target.submenu, drawn);
    if (menu[i].last) break;
  }
}

// The settings in force written to `name` by the configuration writer;
// the file's bytes.
std::string written_config(const char* name) {
  platform::DosFs& dos = platform::machine().dos;
  platform::StreamPtr out = dos.open(name, platform::OpenMode::write_binary);
  if (!out || !write_config(*out) || !out->close()) broken("configuration not written");
  platform::StreamPtr in = dos.open(name, platform::OpenMode::read_binary);
  if (!in) broken("written configuration not found");
  std::string bytes;
  char block[4096];
  for (std::size_t n; (n = in->read(block, sizeof block)) > 0;) bytes.append(block, n);
  in->close();
  return bytes;
}

void check_round_trip() {
  const std::string first = written_config("C:\\FIRST.CNF");
  std::strcpy(config_file.name, "C:\\FIRST.CNF");
  if (getconf(ConfigName::current) != Outcome::done) broken("written configuration does not read back");
  check_settings();
  if (written_config("C:\\SECOND.CNF") != first) broken("configuration changed on its way through the file");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string name = fuzzing::place_input(data, size, "FUZZ.CNF");
  std::strcpy(config_file.name, name.c_str());
  const Outcome read = getconf(ConfigName::current);
  check_settings();
  std::set<const MenuItem*> drawn;
  draw_menus(primary_config_menu, drawn);
  if (read == Outcome::done) check_round_trip();
  return 0;
}
