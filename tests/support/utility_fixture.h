// A test base for the streaming utilities on the virtual PC: drive C: is a
// scratch directory holding a configuration file (so that the start-up
// reads it without a menu) and, as when a program starts there, the
// working directory, against which host paths on the command line count; the banner pause is off, and a program's run
// is driven by scripted keys while every screen it waits on is kept.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "catalog_reader.h"
#include "catalog_writer.h"
#include "env_var.h"
#include "scratch_dir.h"
#include "snooping_keys.h"
#include "vpc.h"

namespace vlr::testing {

using Program = int (*)(int argc, const char* const* argv);

// Extended keys as typed: 0, then the scan code.
inline const std::string kCtrlEndKey("\x00\x75", 2);  // cuts the text at the cursor

class UtilityTest : public VirtualPcTest {
 protected:
  ScratchDir dir;

  void SetUp() override;

  // Runs `program` with the parameters `args` on the keys `typed`; the
  // program's exit status.
  int run(Program program, const std::vector<std::string>& args, const std::string& typed);
  // Whether any screen the program waited on, or its last one, showed
  // `text`.
  bool saw(const std::string& text) const;
  // The last screen's rows, trailing blanks removed, joined by LF.
  std::string last_screen() const;
  // Keys left unread by the last run.
  std::size_t keys_left() const { return snoop_->pending(); }

  // A catalog written into C:\ / read back from it.
  void put(const std::string& name, const CatalogBuilder& catalog) const { catalog.write(dir.path(name)); }
  std::optional<CatalogBuilder> get(const std::string& name) const;

 private:
  // C: mapped to the scratch directory, the keys snooped.
  void prepare_machine();
  void snapshot();

  EnvVar no_pause_{"VLRNOPAUSE", "1"};
  std::optional<WorkingDir> working_dir_;
  SnoopingKeys* snoop_ = nullptr;
  std::vector<std::string> seen_;
};

}  // namespace vlr::testing
