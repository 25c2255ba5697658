// velora: the game. `velora` opens its window; `velora --headless [options]` runs it without one (see the README).
#include <cstdio>
#include <string>
#include <vector>

#include "app/GameRunner.h"
#include "app/WindowRunner.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    try {
        velora::RunnerOptions options = velora::ParseOptions(args);
        return options.headless ? velora::RunHeadless(options) : velora::RunWindowed(options);
    } catch (const velora::UsageError& e) {
        std::fprintf(stderr, "velora: %s\n", e.what());
        return 2;
    } catch (const velora::FrontEndError& e) {
        std::fprintf(stderr, "velora: %s\n", e.what());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "velora: %s\n", e.what());
        return 1;
    }
}
