// velora: the game. Headless for now: `velora --headless [options]` (see the README).
#include <cstdio>
#include <string>
#include <vector>

#include "app/HeadlessRunner.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    try {
        velora::RunnerOptions options = velora::ParseOptions(args);
        if (!options.headless) {
            std::fprintf(stderr, "velora: this build has no window yet; run it with --headless\n");
            return 2;
        }
        return velora::RunHeadless(options);
    } catch (const velora::UsageError& e) {
        std::fprintf(stderr, "velora: %s\n", e.what());
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "velora: %s\n", e.what());
        return 1;
    }
}
