// LISTMAKR, the report program: start-up, then the main menu for good.
#include "listmakr/main_menu.h"
#include "listmakr/startup.h"
#include "platform/machine.h"

int main(int argc, char** argv) {
  vlr::platform::boot_host();
  vlr::listmakr_startup(argc, argv);
  vlr::main_loop();
}
