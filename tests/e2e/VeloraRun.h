#pragma once
// Running the real `velora` binary from a test: a temporary folder, the process with its output in files, and
// its trace read back line by line.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/Emulator.h"

extern char** environ;

namespace e2e {

namespace fs = std::filesystem;
using nlohmann::json;

class TempDir {
public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "velora_e2e_XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        m_path = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(m_path, ec);
    }
    const fs::path& Path() const { return m_path; }
    std::string String() const { return m_path.string(); }
    fs::path operator/(const std::string& name) const { return m_path / name; }

private:
    fs::path m_path;
};

inline std::string ReadFile(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void WriteFile(const fs::path& file, const std::string& text) { std::ofstream(file) << text; }

struct RunResult {
    int status = -1;
    std::string out, err;
    bool Exited() const { return WIFEXITED(status); }
    int Code() const { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }
    std::string Describe() const {
        if (WIFSIGNALED(status)) return "killed by signal " + std::to_string(WTERMSIG(status)) + "; stderr: " + err;
        return "exit code " + std::to_string(Code()) + "; stderr: " + err;
    }
};

// The environment without the variables that point the game at other folders, so every run uses the source
// tree's assets. The switch key (VELORA_SWITCH_KEY) stays: the developer server a test starts has the test's
// environment too, and both must scramble with the same key.
inline std::vector<std::string> GameEnvironment() {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        if (entry.rfind("VELORA_", 0) == 0 && entry.rfind("VELORA_SWITCH_KEY=", 0) != 0) continue;
        env.push_back(std::move(entry));
    }
    return env;
}

// Runs a program (found on the PATH unless the name has a slash) with these arguments; its standard output and
// error go to files in dir. A program named by its path is one of the build's, run through the emulator of a cross
// build (support/Emulator.h). extraEnvironment adds "NAME=value" entries to the game's environment.
inline RunResult RunProgram(const std::string& program, const std::vector<std::string>& args, const TempDir& dir,
                            const std::vector<std::string>& extraEnvironment = {}) {
    RunResult result;
    const fs::path out = dir / "stdout.txt", err = dir / "stderr.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);

    std::vector<std::string> argvText{program};
    argvText.insert(argvText.end(), args.begin(), args.end());
    if (program.find('/') != std::string::npos) argvText = support::EmulatedCommand(std::move(argvText));
    std::vector<char*> argv;
    for (auto& a : argvText) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envText = GameEnvironment();
    envText.insert(envText.end(), extraEnvironment.begin(), extraEnvironment.end());
    std::vector<char*> envp;
    for (auto& e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);

    pid_t pid = 0;
    int rc = posix_spawnp(&pid, argvText.front().c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        ADD_FAILURE() << "cannot start " << program << ": " << std::strerror(rc);
        return result;
    }
    while (waitpid(pid, &result.status, 0) < 0 && errno == EINTR) {
    }
    result.out = ReadFile(out);
    result.err = ReadFile(err);
    return result;
}

// Runs the game with these arguments; see RunProgram.
inline RunResult RunVelora(const std::vector<std::string>& args, const TempDir& dir,
                           const std::vector<std::string>& extraEnvironment = {}) {
    return RunProgram(VELORA_BINARY, args, dir, extraEnvironment);
}

inline std::vector<json> ReadTrace(const fs::path& file) {
    std::vector<json> lines;
    std::ifstream in(file);
    std::string text;
    while (std::getline(in, text)) {
        try {
            lines.push_back(json::parse(text));
        } catch (const json::parse_error& e) {
            ADD_FAILURE() << "trace line is not JSON: " << text << " (" << e.what() << ")";
        }
    }
    return lines;
}

}  // namespace e2e
