// How VLRINDEX talks to the user, as a program of the shell: plain lines on
// standard output, warnings and errors on standard error, a progress line
// on standard output while it is a terminal, and questions read as lines
// from standard input when that is a terminal (else each takes its default).
#pragma once

#include <cstddef>
#include <string>

namespace vlr::index {

struct ScanProgress;

void say(const std::string& line);
void warn(const std::string& line);  // "Warning: " + line
void error(const std::string& line);

// Whether questions may be asked: standard input is a terminal and --batch
// was not given.
void set_questions(bool allowed);
bool questions_allowed();

// `question` + " (Y/N)? ", asked again until the answer starts with Y or N
// (either case); an empty answer (or the end of the input) is the default,
// Ctrl-C while waiting is No.
bool ask_yes_no(const std::string& question, bool default_answer);
// `prompt` + the default in brackets; an empty answer keeps the default.
std::string ask_text(const std::string& prompt, const std::string& default_text);

// The line that shows how far a scan has got, redrawn at most a few times a
// second; cleared before any other line is written.
void show_progress(const ScanProgress& p);
void clear_progress();

}  // namespace vlr::index
