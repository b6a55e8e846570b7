// The printer definition reader on any bytes, read as the definition file
// from drive C: in text mode, as LISTMAKR opens it. Whatever the bytes,
// every control string must stay within its 50 bytes and a definition that
// was read must have its label id.
#include <cstddef>
#include <cstdint>

#include "fuzz_input.h"
#include "listmakr/printer_def.h"
#include "platform/machine.h"

namespace {

using namespace vlr;
using namespace vlr::listmakr;
using fuzzing::broken;

void check(const PrinterDefinition& d, bool read) {
  for (const PrinterString* s :
       {&d.listing_init, &d.label_init, &d.cover_init, &d.deinit, &d.cover_advance, &d.box_side, &d.box_top,
        &d.box_upper_left, &d.box_upper_right, &d.box_lower_left, &d.box_lower_right})
    if (s->length > kPrinterStringMax) broken("control string longer than its field");
  if (read && !d.label_id) broken("definition read without its label id");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string name = fuzzing::place_input(data, size, "VLRPRINT.DEF");
  platform::StreamPtr in = platform::machine().dos.open(name, platform::OpenMode::read_text);
  if (!in) broken("definition file not opened");
  PrinterDefinition def;
  const bool read = parse_printer_definition(*in, def);
  check(def, read);
  return 0;
}
