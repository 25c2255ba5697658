#pragma once
// What every fuzz target of tests/fuzz/ defines: LLVMFuzzerTestOneInput takes one input and must neither crash,
// hang, leak nor read outside its bytes, whatever they are; bad input may only be refused the way the game
// refuses it (an exception of the parser's own error type, a false answer, a log line). Under clang's libFuzzer
// (scripts/fuzz) the library drives it; otherwise ReplayMain.cpp runs it over the checked-in corpus as a test.
#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
// Optional: set-up once before the first input (quiet logs, registered types).
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace fuzz {

inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// The log's console stays quiet while fuzzing: millions of refusals would only slow the run. The log itself
// (escaping, cutting) still runs for every line.
void QuietLog();

}  // namespace fuzz
