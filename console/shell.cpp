#include "console/shell.h"

#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include "base/settings.h"
#include "console/dialog.h"
#include "console/screen.h"
#include "platform/machine.h"
#include "platform/services.h"

namespace vlr {

ShellState shell;

namespace {

void flush_output() {
  if (screen.output) screen.output->flush();
  if (platform::machine().standard_output) platform::machine().standard_output->flush();
  platform::flush_screen();
}

}  // namespace

void break_state(int mode) {
  if (mode == 0) shell.saved_break = platform::break_checking() ? 1 : 0;
  platform::set_break_checking(mode == 2 && shell.saved_break);
}

void restore_console() {
  raw_mode(RawMode::restore);
  break_state(2);
  // The adapter is put back as it was found at start-up, then the method
  // in force returns for the final clear.
  std::uint16_t& method = settings.word(kWordScreenMethod);
  std::uint16_t& segment = settings.word(kWordVideoSegment);
  const std::uint16_t method_in_force = method;
  const std::uint16_t segment_in_force = segment;
  method = screen.startup_method;
  segment = screen.startup_segment;
  apply_colours(ColourApply::with_mode_escape);
  method = method_in_force;
  segment = segment_in_force;
  clear_screen(kToScreen);
}

int run_command_processor() {
  const std::string program = platform::command_processor();
  std::vector<std::string> copy;
  std::vector<char*> env;
  try {
    for (char* const* e = platform::environment(); e && *e; ++e) copy.emplace_back(*e);
    for (std::string& s : copy) env.push_back(s.data());
    env.push_back(nullptr);
  } catch (const std::bad_alloc&) {
    return -1;
  }
  flush_output();
  return platform::run_program(program, env.data());
}

void push_to_dos() {
  restore_console();
  if (settings.flag(kFlagChangePrompt)) platform::set_environment("PROMPT", "EXIT to return>");
  platform::Stream& out = *platform::machine().standard_output;
  out.puts("\nLoading secondary command processor, type EXIT to return to VOLARIUM\n");
  // A shell's own exit status says how its last command went, not whether
  // it could be loaded; only a failed start is reported.
  if (run_command_processor() < 0) {
    message("Unable to load command processor ", kMsgBottomRow | kMsgNoAlarm | kMsgNoWait);
    message(platform::command_processor().c_str(), kMsgNoAlarm | kMsgInPlace);
  }
  raw_mode(RawMode::set);
  break_state(1);
}

void quit(std::uint16_t quick) {
  if (quick == 0) {
    message("\nReturn to DOS? ", kMsgNoAlarm | kMsgNoWait);
    if (!yes_no(YesNoDefault::yes)) return;
  }
  restore_console();
  platform::exit_program(0);
}

}  // namespace vlr
