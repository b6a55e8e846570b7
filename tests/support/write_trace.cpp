#include "write_trace.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace vlr::testing {

WriteTrace::WriteTrace(std::string shim, std::string trace_file)
    : shim_(std::move(shim)), file_(std::move(trace_file)) {}

std::vector<std::pair<std::string, std::string>> WriteTrace::environment() const {
  // The sanitizers' runtime wants to be first among the loaded libraries;
  // the tracer comes before it and is harmless to it.
  const char* asan = std::getenv("ASAN_OPTIONS");
  std::string asan_options = asan != nullptr && *asan != '\0' ? std::string(asan) + ":" : "";
  asan_options += "verify_asan_link_order=0";
  return {{"LD_PRELOAD", shim_}, {"VLR_WRITE_TRACE", file_}, {"ASAN_OPTIONS", asan_options}};
}

std::vector<std::string> WriteTrace::take_new() {
  std::ifstream in(file_, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::vector<std::string> writes;
  std::size_t at = read_offset_;
  while (at + sizeof(std::uint32_t) <= bytes.size()) {
    std::uint32_t length = 0;
    std::memcpy(&length, bytes.data() + at, sizeof length);
    if (at + sizeof length + length > bytes.size()) break;  // still being written
    writes.push_back(bytes.substr(at + sizeof length, length));
    at += sizeof length + length;
  }
  read_offset_ = at;
  return writes;
}

}  // namespace vlr::testing
