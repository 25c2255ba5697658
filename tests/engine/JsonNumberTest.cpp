// The one check of JSON numbers: each C++ number type takes exactly the JSON numbers of its kind that it can hold,
// at both ends of its range, and says what it expected of any other value.
#include "engine/JsonNumber.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "engine/TypeRegistry.h"

using nlohmann::json;

namespace {

// What JsonNumber<V> makes of the JSON text: the value as text, or "expected " and its words.
template <class V>
std::string Read(const std::string& text) {
    std::string expected;
    const std::optional<V> v = engine::JsonNumber<V>(json::parse(text), expected);
    if (!v) return "expected " + expected;
    return json(*v).dump();
}

TEST(JsonNumberTest, EachTypeTakesTheNumbersItHolds) {
    struct Case {
        const char* text;
        std::string asInt, asUint8, asInt64, asUint64, asFloat;
    };
    const std::string notInteger = "expected an integer, got a decimal number";
    const std::string int32 = "expected an integer from -2147483648 to 2147483647, got ";
    const std::string uint8 = "expected an integer from 0 to 255, got ";
    const std::string int64 = "expected an integer from -9223372036854775808 to 9223372036854775807, got ";
    const std::string uint64 = "expected an integer from 0 to 18446744073709551615, got ";
    const Case cases[] = {
        {"0", "0", "0", "0", "0", "0.0"},
        {"-1", "-1", uint8 + "-1", "-1", uint64 + "-1", "-1.0"},
        {"255", "255", "255", "255", "255", "255.0"},
        {"256", "256", uint8 + "256", "256", "256", "256.0"},
        {"2147483647", "2147483647", uint8 + "2147483647", "2147483647", "2147483647", "2147483648.0"},
        {"2147483648", int32 + "2147483648", uint8 + "2147483648", "2147483648", "2147483648", "2147483648.0"},
        {"-2147483648", "-2147483648", uint8 + "-2147483648", "-2147483648", uint64 + "-2147483648", "-2147483648.0"},
        {"-2147483649", int32 + "-2147483649", uint8 + "-2147483649", "-2147483649", uint64 + "-2147483649",
         "-2147483648.0"},
        // Unsigned: read as unsigned, so it never wraps to -1.
        {"18446744073709551615", int32 + "18446744073709551615", uint8 + "18446744073709551615",
         int64 + "18446744073709551615", "18446744073709551615", "1.8446744073709552e+19"},
        {"-9223372036854775808", int32 + "-9223372036854775808", uint8 + "-9223372036854775808",
         "-9223372036854775808", uint64 + "-9223372036854775808", "-9.223372036854776e+18"},
        {"2.5", notInteger, notInteger, notInteger, notInteger, "2.5"},
        {"20.0", notInteger, notInteger, notInteger, notInteger, "20.0"},
        {"-3.4e38", notInteger, notInteger, notInteger, notInteger, "-3.3999999521443642e+38"},
        {"1e39", notInteger, notInteger, notInteger, notInteger, "expected a number within float range, got 1e+39"},
        {"-1e39", notInteger, notInteger, notInteger, notInteger, "expected a number within float range, got -1e+39"},
        {"\"8\"", "expected an integer, got a string", "expected an integer, got a string",
         "expected an integer, got a string", "expected an integer, got a string", "expected a number, got a string"},
        {"true", "expected an integer, got a boolean", "expected an integer, got a boolean",
         "expected an integer, got a boolean", "expected an integer, got a boolean", "expected a number, got a boolean"},
        {"null", "expected an integer, got null", "expected an integer, got null", "expected an integer, got null",
         "expected an integer, got null", "expected a number, got null"},
        {"[1]", "expected an integer, got an array", "expected an integer, got an array",
         "expected an integer, got an array", "expected an integer, got an array", "expected a number, got an array"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Read<int>(c.text), c.asInt);
        EXPECT_EQ(Read<std::uint8_t>(c.text), c.asUint8);
        EXPECT_EQ(Read<std::int64_t>(c.text), c.asInt64);
        EXPECT_EQ(Read<std::uint64_t>(c.text), c.asUint64);
        EXPECT_EQ(Read<float>(c.text), c.asFloat);
    }
    // A double holds what a float cannot; past its own range there is only an infinity, never a JSON number.
    EXPECT_EQ(Read<double>("1e39"), "1e+39");
    EXPECT_EQ(engine::JsonNumber<double>(json(std::numeric_limits<double>::infinity())), std::nullopt);
    EXPECT_EQ(engine::JsonNumber<int>(json("x")), std::nullopt);
    EXPECT_EQ(engine::JsonNumber<int>(json(7)), 7);
}

// An enum field takes its number through the same check: a number its type cannot hold is refused, not wrapped
// into another value.
TEST(JsonNumberTest, EnumFieldsRefuseNumbersTheirTypeCannotHold) {
    enum class Gear : std::uint8_t { Low, High };
    struct NoFile : engine::FieldReader {
        void DeferReference(const std::string&, std::function<void(engine::SceneObject*)>) override {}
        engine::SceneObject* Template(const std::string&) override { return nullptr; }
        std::shared_ptr<const engine::TextAsset> Text(const std::string&) override { return nullptr; }
    } reader;
    Gear gear = Gear::Low;
    engine::FieldCodec<Gear>::Read(json(1), gear, reader);
    EXPECT_EQ(gear, Gear::High);
    for (const json& bad : {json(257), json(-255), json(1.0), json("High")}) {
        SCOPED_TRACE(bad.dump());
        EXPECT_THROW(engine::FieldCodec<Gear>::Read(bad, gear, reader), engine::FieldError);
        EXPECT_EQ(gear, Gear::High);
    }
}

}  // namespace
