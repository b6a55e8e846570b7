// The small services of the virtual PC: clock and date, free memory, the
// printer device, the command processor, Ctrl-Break checking and the IOCTL
// device information of standard output.
#pragma once

#include <cstdint>
#include <string>

#include "platform/stream.h"

namespace vlr::platform {

struct DosDate {
  int year;     // e.g. 1990
  int month;    // 1-12
  int day;      // 1-31
  int weekday;  // 0 = Sunday
};
struct DosTime {
  int hour, minute, second, hundredths;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual DosDate date() = 0;  // DOS function 2Ah
  virtual DosTime time() = 0;  // DOS function 2Ch
  // A count of milliseconds that only goes up (the PC's timer tick, finer),
  // for telling how long ago something happened.
  virtual std::uint64_t milliseconds() = 0;
};

class HostClock : public Clock {
 public:
  DosDate date() override;
  DosTime time() override;
  std::uint64_t milliseconds() override;
};

// Test double.
class FixedClock : public Clock {
 public:
  DosDate fixed_date{1990, 6, 15, 5};
  DosTime fixed_time{12, 0, 0, 0};
  std::uint64_t fixed_milliseconds = 0;
  DosDate date() override { return fixed_date; }
  DosTime time() override { return fixed_time; }
  std::uint64_t milliseconds() override { return fixed_milliseconds; }
};

// Gives the processor away for about `milliseconds` (busy waits that poll
// the clock call it between readings).
void sleep_ms(int milliseconds);

class Memory {
 public:
  virtual ~Memory() = default;
  // Bytes the heap could still take, read at the moment asked (the host's
  // available memory, at most 0x7FFFFFFF so that it fits a signed long).
  virtual std::uint32_t free_bytes() = 0;
};

class HostMemory : public Memory {
 public:
  std::uint32_t free_bytes() override;
};

class FixedMemory : public Memory {
 public:
  std::uint32_t figure = 400000;
  std::uint32_t free_bytes() override { return figure; }
};

// The printer device "PRN": a byte stream to the host command or file that
// VLRPRINTER names. A value starting with "|" is a command run by /bin/sh
// with the bytes on its standard input ("|lp -d office"); any other value is
// a file the bytes are appended to. Unset or empty: "|lp" when lp is on
// PATH. The command's own output is discarded (it would land on the
// screen); close() fails when the command fails. Text mode sends CR LF for
// each LF. nullptr when it cannot be opened.
StreamPtr open_printer(bool text_mode);
// Whether PRN leads anywhere: VLRPRINTER is set, or lp is on PATH.
bool printer_configured();

// A data file installed with the programs (share/volarium/NAME, found from
// the directory of the running program), opened for reading as text;
// nullptr when there is none.
StreamPtr open_installed_file(const char* name);
// A loadable module installed with the programs (lib/volarium/NAME, found
// from the directory of the running program; in a build tree, NAME beside
// the program), loaded; nullptr with the reason in `why` when it is
// missing or cannot be loaded.
void* load_installed_module(const char* name, std::string& why);
// The address of a symbol of a loaded module; nullptr when it has none.
void* module_symbol(void* module, const char* name);

// The command processor: COMSPEC, else SHELL, else /bin/sh.
std::string command_processor();
// Puts command_processor() into COMSPEC when COMSPEC is not set, so that a
// program reading COMSPEC finds the fallback. DosFs::configure calls it.
void publish_command_processor();

// Runs `program` (searched on PATH when it has no "/") with no arguments
// and the given environment ("NAME=value" strings, null-terminated; PROMPT
// also given as PS1, and kept through the start-up files of bash and the
// POSIX shells: see internal/shell_startup.h), the host terminal handed
// back to it meanwhile (see set_console_handover) and taken again
// afterwards. While it runs, SIGINT and SIGQUIT reach only the child; a
// fatal signal that ends the program ends the child too. Returns the exit
// status (128 + signal number when it was killed), or -1 when it could not
// be started.
int run_program(const std::string& program, char* const* environment);

// How run_program hands the host terminal to a child and takes it back: by
// default the terminal session's terminal_suspend and terminal_resume
// (terminal.h; nothing happens while no session is installed, as on the
// virtual machine). Tests put their own pair; nullptr restores the default.
void set_console_handover(void (*suspend)(), void (*resume)());

// The process environment, for callers that pass it on or change it.
char* const* environment();
// One variable of the environment, or nullptr when it is not set.
const char* get_environment(const char* name);
bool set_environment(const char* name, const char* value);

// State kept for DOS functions 33h and 44h; one instance, reset by tests.
struct DeviceState {
  bool break_checking = false;          // DOS starts with BREAK=OFF
  std::uint16_t console_info = 0x80D3;  // CON: device, stdin, stdout, cooked
};
extern DeviceState device_state;

// DOS function 33h: the Ctrl-Break checking state.
bool break_checking();
void set_break_checking(bool on);

// DOS function 44h subfunctions 0 and 1 on handles 0 to 2 (standard
// input, output and error: the console): the device information word
// (bit 7 device, bit 5 raw; setting keeps only bit 5). False for any other
// handle, which is not a device here.
bool ioctl_get_info(int handle, std::uint16_t& info);
bool ioctl_set_info(int handle, std::uint16_t info);

}  // namespace vlr::platform
