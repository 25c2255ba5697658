// The layer order of the source tree, checked on every #include: a file may include its own layer and the layers
// below it, never one above. The longest folder prefix names a file's layer, so platform/VeloraPCC, menus/progress
// and frame/Procedures are layers of their own inside their parent folders. GameEntry's hub file is the one
// exception: it fills a property for components of every layer.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Layer {
    std::string folder;
    int rank;
};

// Bottom to top.
const std::vector<Layer> kLayers{
    {"engine", 0},           {"tween", 1},  {"framework", 2}, {"platform/VeloraPCC", 3}, {"frame", 4},
    {"platform", 5},         {"online", 6}, {"forms", 7},     {"menus/progress", 8},     {"game", 9},
    {"menus", 10},           {"frame/Procedures", 11},        {"app", 12},
};

// Files that may include any layer.
const std::vector<std::string> kExceptions{"frame/GameEntry.cpp"};

// The layer of a path relative to the source root ("game/FrontCrash.cpp", "menus/PauseMenu.h"), by the longest
// folder that holds it; none for a path outside every layer.
std::optional<Layer> LayerOf(const std::string& path) {
    std::optional<Layer> best;
    for (const Layer& l : kLayers)
        if (path.compare(0, l.folder.size() + 1, l.folder + "/") == 0 && (!best || l.folder.size() > best->folder.size()))
            best = l;
    return best;
}

struct Upward {
    std::string file;
    int line;
    std::string include;
};

// Every include against the order in the layer folders under root.
std::vector<Upward> UpwardIncludes(const fs::path& root) {
    static const std::regex kInclude(R"(^\s*#\s*include\s*["<]([^">]+)[">])");
    std::vector<Upward> found;
    for (const Layer& top : kLayers) {
        if (top.folder.find('/') != std::string::npos) continue;  // scanned with its parent folder
        const fs::path dir = root / top.folder;
        if (!fs::is_directory(dir)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(dir)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
            const std::string file = entry.path().lexically_relative(root).generic_string();
            if (std::find(kExceptions.begin(), kExceptions.end(), file) != kExceptions.end()) continue;
            const std::optional<Layer> own = LayerOf(file);
            std::ifstream in(entry.path());
            std::string text;
            int lineNo = 0;
            while (std::getline(in, text)) {
                ++lineNo;
                std::smatch m;
                if (!std::regex_search(text, m, kInclude)) continue;
                std::string include = m[1].str();
                // A path next to the including file counts by where it lies.
                const fs::path beside = entry.path().parent_path() / include;
                if (!LayerOf(include) && fs::exists(beside))
                    include = beside.lexically_normal().lexically_relative(root).generic_string();
                const std::optional<Layer> target = LayerOf(include);
                if (own && target && target->rank > own->rank) found.push_back({file, lineNo, include});
            }
        }
    }
    return found;
}

std::string Describe(const std::vector<Upward>& list) {
    std::string text;
    for (const Upward& u : list)
        text += u.file + ":" + std::to_string(u.line) + " includes " + u.include + " (" + LayerOf(u.include)->folder +
                " is above " + LayerOf(u.file)->folder + ")\n";
    return text;
}

// A scratch source tree with the given files (path, text).
class ScratchTree {
public:
    explicit ScratchTree(const std::vector<std::pair<std::string, std::string>>& files) {
        m_root = fs::temp_directory_path() / ("velora-layers-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                             "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_root);
        for (const auto& [path, text] : files) {
            fs::create_directories((m_root / path).parent_path());
            std::ofstream(m_root / path) << text;
        }
    }
    ~ScratchTree() { fs::remove_all(m_root); }
    const fs::path& Root() const { return m_root; }

private:
    fs::path m_root;
};

}  // namespace

TEST(LayerOrder, NoFileOfTheSourceTreeIncludesALayerAboveItsOwn) {
    const fs::path root = VELORA_SOURCE_DIR;
    for (const Layer& l : kLayers) EXPECT_TRUE(fs::is_directory(root / l.folder)) << l.folder << " is missing";
    const std::vector<Upward> upward = UpwardIncludes(root);
    EXPECT_TRUE(upward.empty()) << Describe(upward);
}

TEST(LayerOrder, ALayerIsItsLongestFolder) {
    struct Case {
        const char* path;
        const char* layer;  // "" for none
    };
    for (Case c : {Case{"engine/Engine.h", "engine"}, Case{"platform/VeloraPCC/BuildInfo.h", "platform/VeloraPCC"},
                   Case{"platform/AdComponent.h", "platform"}, Case{"frame/Procedures/ProcedureLaunch.h", "frame/Procedures"},
                   Case{"frame/ProcedureBase.h", "frame"}, Case{"menus/progress/SavedProgress.h", "menus/progress"},
                   Case{"menus/PauseMenu.h", "menus"}, Case{"gameplay/X.h", ""}, Case{"fmt/format.h", ""}}) {
        const std::optional<Layer> l = LayerOf(c.path);
        EXPECT_EQ(l ? l->folder : "", c.layer) << c.path;
    }
}

// The scan itself: an include upwards is found (also one written next to the file), downwards and sideways
// pass, and so does the exception.
TEST(LayerOrder, TheScanFindsUpwardIncludesAndOnlyThose) {
    ScratchTree tree({
        {"game/Car.cpp", "#include \"game/Car.h\"\n#include \"menus/progress/Keys.h\"\n#include <vector>\n"
                         "  #  include \"menus/Pause.h\"\n"},
        {"game/Car.h", "#include \"engine/Component.h\"\n"},
        {"menus/Pause.h", "#include \"game/Car.h\"\n"},
        {"menus/progress/Keys.h", "#include \"Near.h\"\n"},
        {"menus/progress/Near.h", ""},
        {"frame/UI/Form.cpp", "#include \"../Procedures/Chain.h\"\n"},
        {"frame/Procedures/Chain.h", "#include \"frame/UI/Form.h\"\n"},
        {"frame/GameEntry.cpp", "#include \"platform/Ad.h\"\n#include \"online/Switch.h\"\n"},
        {"platform/VeloraPCC/Records.h", "#include \"frame/Constant.h\"\n"},
    });
    const std::vector<Upward> upward = UpwardIncludes(tree.Root());
    std::vector<std::string> got;
    for (const Upward& u : upward) got.push_back(u.file + ":" + std::to_string(u.line) + " " + u.include);
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<std::string>{"frame/UI/Form.cpp:1 frame/Procedures/Chain.h", "game/Car.cpp:4 menus/Pause.h",
                                             "platform/VeloraPCC/Records.h:1 frame/Constant.h"}));
}
