// The README's bad-input table, row by row, through the real binary: each row's input is made here, and the run
// must end with the row's exit code and say every `quoted` text of its last column. A row without a case here,
// or a case without its row, fails too, so the table and the game cannot drift apart.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "VeloraRun.h"

namespace fs = std::filesystem;
using namespace e2e;

namespace {

// Reads the table out of README.md, pairs each row with a function that prepares its input, runs
// the game and compares exit code and error output with the row. The pairing key is the text of
// the row's first cell, so that text has to match the key in the case map exactly, backticks
// included. Cases are stored as functions and not as ready arguments because the files they need
// go into a temporary directory that exists only while their row runs. Row names are collected
// along the way, and a last pass over the map finds cases that no row asked for.
struct Row {
    std::string input;
    int exitCode = -1;
    std::vector<std::string> says;  // the `quoted` texts of the last column
};

// The rows of the table under the README heading "Bad input".
std::vector<Row> ReadmeRows() {
    // If the file cannot be opened the loop does not run and the result is empty, which the test
    // reports as a missing table.
    std::ifstream in(fs::path(VELORA_SOURCE_DIR) / "README.md");
    std::string line;
    bool inSection = false;
    std::vector<Row> rows;
    while (std::getline(in, line)) {
        // A second or third level heading opens the section if it contains the words and closes it
        // otherwise, so tables under later headings are left out.
        if (line.rfind("## ", 0) == 0 || line.rfind("### ", 0) == 0) inSection = line.find("Bad input") != std::string::npos;
        // Table rows are known by a bar and a space at the start, and the header row by its first
        // word, input. Renaming that column would make the header count as a row.
        if (!inSection || line.rfind("| ", 0) != 0 || line.rfind("| input", 0) == 0) continue;
        std::vector<std::string> cells;
        // The leading bar and space are dropped, then the rest is split at each bar. A cell
        // therefore cannot contain a bar, not even between backticks.
        std::stringstream cellsIn(line.substr(2));
        for (std::string cell; std::getline(cellsIn, cell, '|');) {
            const auto first = cell.find_first_not_of(' '), last = cell.find_last_not_of(' ');
            // A cell of blanks only has no first character to find and becomes empty text; substr
            // with npos as its start would throw.
            cells.push_back(first == std::string::npos ? "" : cell.substr(first, last - first + 1));
        }
        if (cells.size() < 3) continue;
        // atoi gives 0 for text that is not a number, so a mistyped exit code in the table reads
        // as success expected.
        Row row{cells[0], std::atoi(cells[1].c_str()), {}};
        // Collects the texts between pairs of backticks, continuing after each closing one: a cell
        // reading `one` and `two` gives one, two. A backtick without a partner ends the search.
        for (std::size_t open = cells[2].find('`'); open != std::string::npos; open = cells[2].find('`', open)) {
            const std::size_t close = cells[2].find('`', open + 1);
            if (close == std::string::npos) break;
            row.says.push_back(cells[2].substr(open + 1, close - open - 1));
            open = close + 1;
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

std::string Shipped(const std::string& file) { return ReadFile(fs::path(VELORA_SOURCE_DIR) / file); }

// The shipped BuildInfo with one member's text replaced (member must be in it).
std::string BuildInfoWith(const std::string& member, const std::string& value) {
    std::string text = Shipped("config/BuildInfo.json");
    // The key includes the colon and exactly one space, so it finds only members laid out that way
    // in the shipped file.
    const std::string key = "\"" + member + "\": ";
    const std::size_t at = text.find(key);
    // A member that is not found leaves the text unchanged, and the run then uses the shipped
    // settings.
    if (at == std::string::npos) return text;
    // The old value is taken to end at the next comma or line end, which suits numbers and
    // booleans but not lists or texts with commas.
    const std::size_t start = at + key.size(), end = text.find_first_of(",\n", start);
    // The value goes in unquoted, so 1e400 or true becomes a bare JSON token.
    return text.replace(start, end - start, value);
}

// The arguments and extra environment for one run of the game. The empty default lets most cases
// give the arguments alone.
struct Invocation {
    std::vector<std::string> args;
    std::vector<std::string> environment = {};
};

// How each row's input is made, by the row's first column.
std::map<std::string, std::function<Invocation(const TempDir&)>> Cases() {
    // The helper lambdas below are captured by value, since the functions they return are called
    // after Cases() has ended and its locals are gone.
    const auto data = [](const TempDir& dir) { return (dir / "data").string(); };
    // Takes the script's text and returns a case that writes it and plays it. One second of game
    // time bounds the run if the script never quits.
    const auto script = [data](const std::string& text) {
        return [data, text](const TempDir& dir) {
            WriteFile(dir / "script.jsonl", text);
            return Invocation{{"--headless", "--data-dir", data(dir), "--seconds", "1", "--script", (dir / "script.jsonl").string()}};
        };
    };
    const auto buildInfo = [data](const std::string& text, const std::vector<std::string>& environment = {}) {
        return [data, text, environment](const TempDir& dir) {
            WriteFile(dir / "BuildInfo.json", text);
            std::vector<std::string> env;
            // Each entry is copied so that filling in the directory changes the copy and leaves
            // the captured list as it was. The placeholder {dir} is five characters long, hence
            // the 5 in the replacement.
            for (std::string e : environment) {
                if (const std::size_t at = e.find("{dir}"); at != std::string::npos) e.replace(at, 5, dir.String());
                env.push_back(e);
            }
            return Invocation{{"--headless", "--data-dir", data(dir), "--seconds", "3", "--build-info", (dir / "BuildInfo.json").string()},
                       env};
        };
    };
    const auto race = [data](std::vector<std::string> prefs) {
        return [data, prefs](const TempDir& dir) {
            Invocation run{{"--headless", "--data-dir", data(dir), "--scene", "Level1", "--seconds", "2"}};
            // A flag is added for each setting, so one case can save several.
            for (const std::string& p : prefs) run.args.insert(run.args.end(), {"--pref-int", p});
            return run;
        };
    };
    // The keys repeat the README's first column word for word; changing the wording of either side
    // means changing the other.
    return {
        {"an unknown flag", [](const TempDir&) { return Invocation{{"--headless", "--bogus"}}; }},
        {"a flag without its value", [](const TempDir&) { return Invocation{{"--headless", "--frames"}}; }},
        {"`--scene` not in the build list", [data](const TempDir& dir) {
             return Invocation{{"--headless", "--data-dir", data(dir), "--scene", "Nowhere"}};
         }},
        {"`--script` file missing", [data](const TempDir& dir) {
             return Invocation{{"--headless", "--data-dir", data(dir), "--script", (dir / "none.jsonl").string()}};
         }},
        {"`--script` a directory", [data](const TempDir& dir) {
             return Invocation{{"--headless", "--data-dir", data(dir), "--script", dir.String()}};
         }},
        {"a script line that is not JSON", script("{\"at\": 0, \"quit\": true}\nnot json\n")},
        {"a script number past a double", script("{\"at\": 1e400, \"quit\": true}\n")},
        {"a script axis value outside -1 … 1", script("{\"at\": 0, \"axis\": \"Horizontal\", \"value\": 1e39}\n")},
        {"`--build-info` a directory", [data](const TempDir& dir) {
             return Invocation{{"--headless", "--data-dir", data(dir), "--build-info", dir.String()}};
         }},
        {"a `BuildInfo` that is not JSON", buildInfo("{\"UseAssetBundle\": fals")},
        {"a `BuildInfo` number past a double", buildInfo(BuildInfoWith("HealthTime", "1e400"))},
        {"a `MiniGameInfo` number past a double", [data](const TempDir& dir) {
             // Only the one faulty member is written, so the message can come only from that
             // number or from how the file is read.
             WriteFile(dir / "MiniGameInfo.json", "{\"GameVersion\": 1e400}");
             return Invocation{{"--headless", "--data-dir", data(dir), "--seconds", "1", "--mini-game-info",
                         (dir / "MiniGameInfo.json").string()}};
         }},
        {"`UseAssetBundle` with `velora.pak` missing",
         buildInfo(BuildInfoWith("UseAssetBundle", "true"), {"VELORA_PACKAGE={dir}/missing.pak"})},
        {"`UseAssetBundle` with `velora.pak` truncated", [buildInfo](const TempDir& dir) {
             // Starts from the real built package and keeps its first 100 bytes, so the file
             // begins as a genuine one and then breaks off. It is written before the inner case is
             // called, which adds the settings file and points VELORA_PACKAGE at it.
             const std::string package = ReadFile(VELORA_BUILT_PACKAGE);
             WriteFile(dir / "velora.pak", package.substr(0, 100));
             return buildInfo(BuildInfoWith("UseAssetBundle", "true"), {"VELORA_PACKAGE={dir}/velora.pak"})(dir);
         }},
        {"a saved \"Difficulty\" of 1000", race({"Difficulty=1000"})},
        {"a saved \"CarID\" of 99", race({"CarID=99"})},
        {"a host message text with a newline", script("{\"at\": 0, \"message\": [\"Nobody\", \"OnLogin\", \"x\\n[error] forged\"]}\n")},
        {"a host message text of 100 KB",
         script("{\"at\": 0, \"message\": [\"Nobody\", \"OnLogin\", \"" + std::string(100000, 'x') + "\"]}\n")},
    };
}

TEST(BadInputTest, EveryRowOfTheReadmeTableHoldsThroughTheBinary) {
    const std::vector<Row> rows = ReadmeRows();
    // Without rows the loop would check nothing, so an empty table stops the test here.
    ASSERT_FALSE(rows.empty()) << "no table under the README heading \"Bad input\"";
    auto cases = Cases();
    std::set<std::string> seen;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.input);
        // Recorded before the lookup and the run, so a row that fails is not also reported as
        // missing by the last loop.
        seen.insert(row.input);
        auto it = cases.find(row.input);
        if (it == cases.end()) {
            ADD_FAILURE() << "the README row has no case here";
            continue;
        }
        // A new directory for each row keeps saved settings and files of one case away from the
        // next.
        TempDir dir;
        const Invocation run = it->second(dir);
        const RunResult result = RunVelora(run.args, dir, run.environment);
        // A run that did not exit normally has no exit code to compare. ASSERT leaves the whole
        // test, so the later rows are not run after such a failure.
        ASSERT_TRUE(result.Exited()) << result.Describe();
        EXPECT_EQ(result.Code(), row.exitCode) << result.Describe();
        for (const std::string& text : row.says)
            EXPECT_NE(result.err.find(text), std::string::npos) << "no '" << text << "' in: " << result.err.substr(0, 4000);
        // No line of the log comes from inside a text: every one starts with its level.
        std::istringstream lines(result.err);
        for (std::string line; std::getline(lines, line);) {
            // Lines starting with velora: are messages of the program itself and carry no level,
            // so they are let through, as are empty ones.
            if (line.empty() || line.rfind("velora: ", 0) == 0) continue;
            EXPECT_EQ(line[0], '[') << line.substr(0, 200);
            // The limit makes the 100 KB message row meaningful: its text has to be shortened
            // before it reaches the log.
            EXPECT_LE(line.size(), 1200u) << line.substr(0, 200);
        }
    }
    // The other direction of the comparison: a case whose row was deleted or reworded in the
    // README shows up here.
    for (const auto& [input, make] : cases) EXPECT_TRUE(seen.count(input)) << "no README row for the case " << input;
}

}  // namespace
