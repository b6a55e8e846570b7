// A random search on a fuzzed catalog: the first byte of the input picks
// the options (a pattern, criteria, a sort, --duplicates or --du), the rest
// is the catalog. Whatever the bytes, the run ends with status 0, 1 or 2;
// a damaged catalog is refused with a message and no output (an
// inconsistent one is searched and reported); and the lines it lists are as
// many as --count counts.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "platform/machine.h"
#include "vlrfind/options.h"
#include "vlrfind/search.h"

namespace {

using namespace vlr;
using fuzzing::broken;

// Each bit of the first byte adds its arguments.
const std::vector<std::vector<const char*>> kChoices = {
    {"*.*"},
    {"--members"},
    {"--size", "+100"},
    {"-L", "*E"},
    {"--dir", "\\*", "--newer", "1990-01-01"},
    {"--sort", "archive,archext,name,-date"},
    {"--not-backed-up"},
    {"--duplicates"},
};

int run(std::vector<const char*> args, std::string& out, std::string& err) {
  args.insert(args.begin(), "vlrfind");
  find::Options options;
  std::string error;
  if (!find::parse_options(static_cast<int>(args.size()), args.data(), options, error)) broken("the query is refused");
  find::Sinks sinks;
  sinks.out = [&](std::string_view t) { out += t; };
  sinks.err = [&](std::string_view t) { err += t; };
  const int status = find::run_find(options, sinks);
  if (status < 0 || status > 2) broken("an exit status other than 0, 1 and 2");
  if (status == 2 && err.empty()) broken("status 2 without a message");
  return status;
}

std::size_t lines(const std::string& text) {
  std::size_t n = 0;
  for (char c : text) n += c == '\n';
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string dos_name = fuzzing::place_input(data + 1, size - 1, "FUZZ.DIR");
  const std::string path = *platform::machine().dos.host_path(dos_name);
  std::vector<const char*> args = {"-d", path.c_str(), "--format", "plain"};
  for (std::size_t bit = 0; bit < kChoices.size(); ++bit)
    if (data[0] & (1u << bit)) {
      if (kChoices[bit][0] == std::string("--duplicates") && (data[0] & 0x40)) continue;  // they exclude each other
      args.insert(args.end(), kChoices[bit].begin(), kChoices[bit].end());
    }
  std::string out, err;
  const int status = run(args, out, err);
  if (status == 2 && err.find("inconsistent") == std::string::npos && !out.empty())
    broken("a refused catalog gives output");
  const bool grouped = (data[0] & 0x80) && !(data[0] & 0x40);
  args.push_back("--count");
  std::string count, count_err;
  run(args, count, count_err);
  // Groups are separated by one empty line each.
  std::size_t listed = lines(out);
  if (grouped && listed > 0) {
    std::size_t blank = 0;
    for (std::size_t at = out.find("\n\n"); at != std::string::npos; at = out.find("\n\n", at + 1)) ++blank;
    listed -= blank;
  }
  if (count != std::to_string(listed) + "\n") broken("--count counts other than the lines listed");
  return 0;
}
