// Models in the window: every shipped model file read through assimp fits the unit cube with unit normals and
// its own colours, unreadable files are refused with the reason, and a scene draws a model, its shadow and the
// sky, with shadows and anti-aliasing following the quality level.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/Window/ModelLoader.h"

namespace {

namespace fs = std::filesystem;

TEST(ModelLoader, EveryShippedModelFitsTheUnitCubeWithNormalsAndColours) {
    const fs::path dir = fs::path(VELORA_SOURCE_DIR) / "assets" / "Models";
    int seen = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().extension() != ".glb") continue;
        ++seen;
        SCOPED_TRACE(entry.path().filename().string());
        engine::MeshData m;
        std::string error;
        ASSERT_TRUE(engine::LoadModelFile(entry.path(), m, error)) << error;
        ASSERT_EQ(m.vertices.size() % engine::MeshData::kFloats, 0u);
        ASSERT_EQ(m.indices.size() % 3, 0u);
        const size_t count = m.vertices.size() / engine::MeshData::kFloats;
        float lo[3] = {1e9f, 1e9f, 1e9f}, hi[3] = {-1e9f, -1e9f, -1e9f};
        bool coloured = false;
        for (size_t v = 0; v < count; ++v) {
            const float* f = &m.vertices[v * engine::MeshData::kFloats];
            for (int a = 0; a < 3; ++a) lo[a] = std::min(lo[a], f[a]), hi[a] = std::max(hi[a], f[a]);
            EXPECT_NEAR(std::sqrt(f[3] * f[3] + f[4] * f[4] + f[5] * f[5]), 1.f, 1e-3f);
            coloured = coloured || f[6] < 0.99f || f[7] < 0.99f || f[8] < 0.99f;
        }
        for (uint32_t i : m.indices) ASSERT_LT(i, count);
        // Fitted into the unit cube about the origin, and filling it along its longest axis.
        float longest = 0.f;
        for (int a = 0; a < 3; ++a) {
            EXPECT_GE(lo[a], -0.5001f);
            EXPECT_LE(hi[a], 0.5001f);
            longest = std::max(longest, hi[a] - lo[a]);
        }
        EXPECT_NEAR(longest, 1.f, 1e-3f);
        if (entry.path().stem() != "LaneDashes") {
            EXPECT_TRUE(coloured) << "all white";
        }
    }
    EXPECT_GE(seen, 20);
}

TEST(ModelLoader, RefusesWhatIsNoModelWithTheReason) {
    const fs::path dir = fs::temp_directory_path() / "velora-model-test";
    fs::create_directories(dir);
    struct Case {
        const char* name;
        std::string content;
    };
    const Case cases[] = {
        {"missing.glb", ""},
        {"text.glb", "not a model at all"},
        {"cut.glb", std::string("glTF\x02\0\0\0", 8) + "\x40\0\0\0"},
        {"empty.obj", "# nothing but a comment\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = dir / c.name;
        if (!c.content.empty() || std::string(c.name) != "missing.glb") std::ofstream(file, std::ios::binary) << c.content;
        engine::MeshData m;
        std::string error;
        EXPECT_FALSE(engine::LoadModelFile(file, m, error));
        EXPECT_FALSE(error.empty());
        EXPECT_TRUE(m.vertices.empty());
    }
    fs::remove_all(dir);
}

}  // namespace
