// The updatable route's pure parts: the size units of the progress text and the platform folder of the version
// check address.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "frame/Procedures/ProcedureCheckVersion.h"
#include "frame/Procedures/ProcedureUpdateResources.h"

namespace {

using VeloraGame::ProcedureCheckVersion;
using VeloraGame::ProcedureUpdateResources;

// The unit is chosen from the raw byte count and rounding comes after, so a size one byte short of
// a megabyte stays in KB: 1048575 / 1024 is 1023.999, written "1024.00 KB". Below 1024 the count
// is written whole, without decimals.
TEST(UpdateResourcesProgress, SizesAreWrittenInTheirUnitByPowersOf1024) {
    // Being 64-bit, K keeps the products below in 64-bit arithmetic. Six factors make 2^60; the
    // largest int64, 2^63 - 1, is just under eight of those and rounds to "8.00 EB".
    constexpr std::int64_t K = 1024;
    const struct {
        std::int64_t bytes;
        const char* text;
    } cases[] = {
        {0, "0 Bytes"},
        {1023, "1023 Bytes"},
        {1024, "1.00 KB"},
        {1536, "1.50 KB"},
        {K * K - 1, "1024.00 KB"},
        {K * K, "1.00 MB"},
        {5 * K * K / 2, "2.50 MB"},
        {K * K * K, "1.00 GB"},
        {K * K * K * K, "1.00 TB"},
        {K * K * K * K * K, "1.00 PB"},
        {K * K * K * K * K * K, "1.00 EB"},
        {std::numeric_limits<std::int64_t>::max(), "8.00 EB"},
    };
    for (const auto& c : cases) EXPECT_EQ(ProcedureUpdateResources::GetByteLengthString(c.bytes), c.text) << c.bytes;
}

TEST(CheckVersion, OnlyFourPlatformsHaveAFolderOnTheVersionServer) {
    using P = engine::RuntimePlatform;
    EXPECT_EQ(ProcedureCheckVersion::PlatformFolderName(P::WindowsPlayer), "Windows");
    EXPECT_EQ(ProcedureCheckVersion::PlatformFolderName(P::OSXPlayer), "MacOS");
    EXPECT_EQ(ProcedureCheckVersion::PlatformFolderName(P::IPhonePlayer), "IOS");
    EXPECT_EQ(ProcedureCheckVersion::PlatformFolderName(P::Android), "Android");
    // A platform without a folder gives an empty result, not an empty name, so callers must test
    // it before use.
    EXPECT_FALSE(ProcedureCheckVersion::PlatformFolderName(P::LinuxPlayer));
}

}  // namespace
