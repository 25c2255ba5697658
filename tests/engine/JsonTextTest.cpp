// Reading JSON text from outside: every refusal, whatever nlohmann-json calls it, is one JsonTextError with the
// place reading stopped; the vector and rotation fields of files refuse numbers a float cannot hold.
#include "engine/JsonText.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/TypeRegistry.h"

using nlohmann::json;

namespace {

// Each text must fail with the exact line and column, both counted from 1, and a fragment of the
// reason. For a number that is too large the column is its last character: 1e400 fills columns 8
// to 12 of its text, so 12 is expected.
TEST(JsonTextTest, EveryRefusalSaysWhereReadingStopped) {
    struct Case {
        const char* what;
        std::string text;
        std::size_t line, column;
        const char* reason;  // a fragment of Reason()
    };
    // One level past the limit, with every bracket closed, so depth is the only thing wrong with
    // it.
    const std::string deep = std::string(engine::kMaxJsonDepth + 1, '[') + std::string(engine::kMaxJsonDepth + 1, ']');
    // In the last row eight characters come before the run of brackets and the first of them
    // already opens a level, so the last bracket of the run is the one too many. Counting the
    // three inside the string would stop three columns earlier.
    const Case cases[] = {
        {"syntax error", "{\"a\": 1,\n \"b\": }", 2, 7, "syntax error"},
        {"number too large for a double", "{\"at\": 1e400}", 1, 12, "number overflow parsing '1e400'"},
        {"negative one too", "[\n\n  -1e999]", 3, 8, "number overflow"},
        {"empty text", "", 1, 1, "unexpected end of input"},
        {"text after the value", "{} x", 1, 4, "syntax error"},
        {"nested too deep", "\n" + deep, 2, engine::kMaxJsonDepth + 1, "nested deeper than 512 levels"},
        {"brackets inside strings do not count", "[\"[[[\", " + std::string(engine::kMaxJsonDepth, '[') + "]", 1,
         8 + engine::kMaxJsonDepth, "nested deeper"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Only JsonTextError is caught: an exception of the library's own that got through would
        // fail the test.
        try {
            engine::ParseJsonText(c.text);
            ADD_FAILURE() << "read without an error";
        } catch (const engine::JsonTextError& e) {
            EXPECT_EQ(e.Line(), c.line) << e.what();
            EXPECT_EQ(e.Column(), c.column) << e.what();
            EXPECT_NE(e.Reason().find(c.reason), std::string::npos) << e.Reason();
            EXPECT_EQ(std::string(e.what()).rfind("not valid JSON (", 0), 0u) << e.what();
        }
    }
}

TEST(JsonTextTest, GoodTextsReadAsTheLibraryReadsThem) {
    // Exactly at the limit, which is still accepted; one level more is refused above.
    const std::string deepest = std::string(engine::kMaxJsonDepth, '[') + std::string(engine::kMaxJsonDepth, ']');
    for (const std::string& text : {std::string("{\"b\": [1, 2.5, \"x\", null, true], \"a\": {}}"), std::string("1e308"),
                                    std::string(" \"\\u00e9\" "), deepest}) {
        SCOPED_TRACE(text.substr(0, 40));
        EXPECT_EQ(engine::ParseJsonText(text), json::parse(text));
        EXPECT_EQ(engine::ParseOrderedJsonText(text), nlohmann::ordered_json::parse(text));
    }
    // A plain json object sorts its keys and would give "a" first.
    EXPECT_EQ(engine::ParseOrderedJsonText("{\"b\": 1, \"a\": 2}").begin().key(), "b");
}

struct NoFile : engine::FieldReader {
    void DeferReference(const std::string&, std::function<void(engine::SceneObject*)>) override {}
    engine::SceneObject* Template(const std::string&) override { return nullptr; }
    std::shared_ptr<const engine::TextAsset> Text(const std::string&) override { return nullptr; }
};

// A vector or rotation element past float range would turn infinite: it is refused and the field keeps its value.
TEST(JsonTextTest, VectorAndRotationFieldsRefuseNumbersPastFloatRange) {
    NoFile reader;
    // Three different nonzero values, so a partial write shows: "[0, 0, \"1\"]" has two good
    // elements before the bad one.
    glm::vec3 v{1, 2, 3};
    for (const char* bad : {"[1e39, 0, 0]", "[0, -1e39, 0]", "[0, 0, \"1\"]", "[0, 0]"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(engine::FieldCodec<glm::vec3>::Read(json::parse(bad), v, reader), engine::FieldError);
        EXPECT_EQ(v, glm::vec3(1, 2, 3));
    }
    glm::quat q{1, 0, 0, 0};
    // The last row is all finite, but a quaternion of length zero cannot be normalised.
    for (const char* bad : {"[0, 1e39, 0]", "[0, 0, 0, 1e39]", "[0, 0, 0, 0]"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(engine::FieldCodec<glm::quat>::Read(json::parse(bad), q, reader), engine::FieldError);
        EXPECT_EQ(q, glm::quat(1, 0, 0, 0));
    }
    // Large but finite: the quaternion is normalised without overflowing on the way.
    engine::FieldCodec<glm::quat>::Read(json::parse("[3e38, 0, 0, 3e38]"), q, reader);
    // Squaring 3e38 gives 9e76, far past the float maximum of about 3.4e38; two equal parts
    // normalise to 1/sqrt(2).
    EXPECT_NEAR(q.x, 0.70710678f, 1e-6f);
    EXPECT_NEAR(q.w, 0.70710678f, 1e-6f);
}

}  // namespace
