// The virtual PC: one instance of every service the programs use.
//
// `boot_host` wires the real terminal, keyboard, mouse, clock and memory;
// `boot_virtual` wires test doubles (scripted keys, fake mouse, fixed clock,
// fixed free memory) around an in-memory page, so that unit tests can run
// the library without a terminal and read the page's cells.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ansi.h"
#include "platform/dosfs.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/page.h"
#include "platform/services.h"
#include "platform/stream.h"

namespace vlr::platform {

struct Machine {
  TextPage page;
  AnsiConsole console{page};
  DosFs dos;
  std::unique_ptr<KeyInput> keys;
  std::unique_ptr<MouseDriver> mouse;
  std::unique_ptr<Clock> clock;
  std::unique_ptr<Memory> memory;
  // Standard output: the console device (bytes go to `console`).
  StreamPtr standard_output;
  // Said on standard error, after the program's name, when exit_program
  // ends the program (nullptr: nothing).
  const char* exit_note = nullptr;
  // Whether standard input and output are both terminals, a person at
  // them (boot_host; the virtual machine is watched by its tests).
  bool interactive = true;
  // Lines for standard output once the terminal is handed back (notices.h).
  std::vector<std::string> notices;
  // Set by boot_virtual: the same objects as above, typed for tests.
  ScriptedKeys* scripted_keys = nullptr;
  FakeMouse* fake_mouse = nullptr;
  FixedClock* fixed_clock = nullptr;
  FixedMemory* fixed_memory = nullptr;
};

Machine& machine();

// The real machine on the host terminal. Installs the terminal session
// (raw mode, alternate screen, restore on exit and on fatal signals).
void boot_host();
// The real machine for a program of the shell, which writes plain lines
// to standard output and error itself: the DOS drives, clock and memory of
// the host and the Ctrl-Break hook, but no terminal session (the terminal
// stays as the shell left it, the page is drawn nowhere) and no keyboard
// (a wait for a key gets Esc at once).
void boot_shell();
// A fresh machine of test doubles; every call starts over. It is the reset
// of all the platform's state: besides the machine, the flush pacing, the
// Ctrl-Break hook (SIGINT back to what it was), the console handover of
// run_program, the DOS device state and the host mouse counters.
void boot_virtual();

// Puts the page on the host terminal now (a no-op on the virtual machine).
void flush_screen();

// The Ctrl-Break hook: `handler` is called (from a signal handler: it may
// only set flags) when SIGINT arrives or the Ctrl-Break key (Ctrl-\) is
// typed. nullptr takes it away and gives SIGINT back the disposition it
// had before.
void set_break_handler(void (*handler)());

// Ends the program: restores the host terminal, flushes, prints the
// notices on standard output, writes the exit note, exits.
[[noreturn]] void exit_program(int status);

}  // namespace vlr::platform
