#pragma once
// Running the real `velora` binary in a window under a virtual display (xvfb-run), and reading the screenshots it
// writes. stb_image's implementation is compiled into WindowTest.cpp.
#include <stb/stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include "VeloraRun.h"

namespace e2e {

struct Rgb {
    int r, g, b;
};

struct Image {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    // Rows from the top, as the file stores them.
    Rgb At(int x, int y) const {
        const size_t i = (size_t(y) * size_t(width) + size_t(x)) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
    // How many pixels of the rect (x, y from the top-left, in pixels) pass the test.
    int Count(int x0, int y0, int x1, int y1, const std::function<bool(Rgb)>& test) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += test(At(x, y)) ? 1 : 0;
        return n;
    }
};

inline Image ReadPng(const fs::path& file) {
    Image image;
    int channels = 0;
    unsigned char* data = stbi_load(file.c_str(), &image.width, &image.height, &channels, 3);
    if (!data) return image;
    image.rgb.assign(data, data + size_t(image.width) * size_t(image.height) * 3);
    stbi_image_free(data);
    return image;
}

inline bool HaveXvfb() { return std::system("command -v xvfb-run > /dev/null 2>&1") == 0; }

// The game under a virtual display of the default screen size, over the given assets folder.
inline RunResult RunWindowed(const std::vector<std::string>& args, const TempDir& dir, const fs::path& assets,
                             std::vector<std::string> environment = {}) {
    // Free server numbers are searched from one of this process's own, so runs side by side do not race for one.
    static int next = 0;
    const std::string from = std::to_string(100 + (::getpid() * 7 + next++ * 13) % 5000);
    std::vector<std::string> all{"-a", "-n", from, "-s", "-screen 0 1280x720x24", VELORA_BINARY, "--data-dir", (dir / "data").string()};
    all.insert(all.end(), args.begin(), args.end());
    environment.push_back("VELORA_ASSETS=" + assets.string());
#if defined(__SANITIZE_ADDRESS__)
    // Mesa's driver keeps state for the life of the process and is unloaded before the leak check, so its reports
    // have no module a suppression could name (tests/sanitizers/README.md): the windowed game runs without it.
    environment.push_back("ASAN_OPTIONS=detect_leaks=0:handle_segv=0:allow_user_segv_handler=1");
#endif
    // xvfb-run reports a failure of its own clean-up (its temporary folder could not be removed) as exit code 5,
    // in place of the game's: that run says nothing about the game, so it is run once more.
    for (int attempt = 0;; ++attempt) {
        RunResult run = RunProgram("xvfb-run", all, dir, environment);
        const bool cleanUpFailed =
            run.Code() == 5 && run.err.find("xvfb-run: error: problem while cleaning up temporary directory") != std::string::npos;
        if (!cleanUpFailed || attempt == 1) return run;
    }
}

}  // namespace e2e
