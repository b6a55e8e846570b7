/*
 * Writes the program's messages and questions around a single progress line that is redrawn in
 * place. One shared state records whether questions may be asked and whether the progress line is
 * on screen; messages and prompts first go through clear_progress, so their text does not land on
 * a half-filled line. While questions are off, both ask functions return their default without
 * reading input.
 */
#include "vlrindex/shell.h"

#include <chrono>
#include <cstdio>

#include "console/keyboard.h"
#include "platform/host_text.h"
#include "platform/hostdir.h"
#include "vlrindex/scan.h"

namespace vlr::index {
namespace {

constexpr auto kRedrawEvery = std::chrono::milliseconds(200);
constexpr std::size_t kShownPath = 50;

struct ShellState {
  bool questions = false;
  bool progress_shown = false;
  std::chrono::steady_clock::time_point last_drawn{};
};
ShellState state;

void line_to(std::FILE* stream, const std::string& line) {
  clear_progress();
  std::fputs(line.c_str(), stream);
  std::fputc('\n', stream);
  std::fflush(stream);
}

bool interrupted() { return keyboard.interrupt_request != 0; }

// One answer line from standard input; false at its end or on Ctrl-C.
bool read_answer(std::string& answer) { return platform::read_standard_input_line(answer, interrupted); }

void prompt(const std::string& text) {
  clear_progress();
  std::fputs(text.c_str(), stderr);
  std::fflush(stderr);
}

}  // namespace

void say(const std::string& line) { line_to(stdout, line); }
void warn(const std::string& line) { line_to(stderr, "Warning: " + line); }
void error(const std::string& line) { line_to(stderr, line); }

void set_questions(bool allowed) { state.questions = allowed; }
bool questions_allowed() { return state.questions; }

bool ask_yes_no(const std::string& question, bool default_answer) {
  if (!state.questions) return default_answer;
  for (;;) {
    prompt(question + " (Y/N)? ");
    std::string answer;
    // Reading stops early for two reasons: Ctrl-C gives No even when the default is yes, while the
    // plain end of input gives the default.
    if (!read_answer(answer)) return !interrupted() && default_answer;
    if (answer.empty()) return default_answer;
    if (answer[0] == 'y' || answer[0] == 'Y') return true;
    if (answer[0] == 'n' || answer[0] == 'N') return false;
  }
}

std::string ask_text(const std::string& prompt_text, const std::string& default_text) {
  if (!state.questions) return default_text;
  prompt(default_text.empty() ? prompt_text + ": " : prompt_text + " [" + default_text + "]: ");
  std::string answer;
  if (!read_answer(answer) || answer.empty()) return default_text;
  return answer;
}

void show_progress(const ScanProgress& p) {
  static const bool on_terminal = platform::standard_output_is_terminal();
  if (!on_terminal) return;
  const auto now = std::chrono::steady_clock::now();
  // The interval counts only while a line is on screen; after clear_progress the next call draws
  // at once.
  if (state.progress_shown && now - state.last_drawn < kRedrawEvery) return;
  state.last_drawn = now;
  std::string where = platform::cp437_to_host_text(p.current);
  // Keeps the end of the path: of 60 bytes the last 47 stay, which with the dots makes 50.
  if (where.size() > kShownPath) where = "..." + where.substr(where.size() - kShownPath + 3);
  // The erase sequence after the path removes what a longer earlier line left behind.
  std::printf("\r%zu files, %zu directories  %s\033[K", p.files, p.dirs, where.c_str());
  std::fflush(stdout);
  state.progress_shown = true;
}

void clear_progress() {
  if (!state.progress_shown) return;
  std::fputs("\r\033[K", stdout);
  std::fflush(stdout);
  state.progress_shown = false;
}

}  // namespace vlr::index
