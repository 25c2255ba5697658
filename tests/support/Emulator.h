#pragma once
// Programs of the build started by a test: directly on the machine that built them; in a cross build (the arm64
// one of scripts/test-arm64) through the emulator named by VELORA_TEST_EMULATOR ("qemu-aarch64-static -L /"),
// whose words come first on the command line.
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace support {

// The command line that runs the program with these arguments (program first).
inline std::vector<std::string> EmulatedCommand(std::vector<std::string> command) {
    const char* emulator = std::getenv("VELORA_TEST_EMULATOR");
    if (!emulator || !*emulator) return command;
    std::vector<std::string> out;
    std::istringstream words(emulator);
    for (std::string w; words >> w;) out.push_back(w);
    out.insert(out.end(), command.begin(), command.end());
    return out;
}

}  // namespace support
