// The version list from any bytes, plain and as the compressed file a server sends: it parses or is refused with a
// VersionListError, every name it accepts stays inside the resources folder, and what parses writes back to the
// same bytes.
#include <string>

#include "FuzzTarget.h"
#include "engine/Crc32.h"
#include "engine/Package.h"
#include "engine/VersionList.h"

namespace {

void Check(std::string_view bytes) {
    try {
        const engine::VersionList list = engine::VersionList::Parse(bytes, "fuzz");
        for (const auto& r : list.Resources())
            if (!engine::CheckPackagePath(r.name).empty()) __builtin_trap();
        if (list.Serialize() != bytes) __builtin_trap();
    } catch (const engine::VersionListError&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Check(bytes);
    // As a compressed list announcing up to 64 KiB: unpacked only to exactly that length.
    for (std::size_t announced : {std::size_t(0), std::size_t(64), std::size_t(65536)})
        if (auto plain = engine::ZlibDecompress(bytes, announced)) {
            if (plain->size() != announced) __builtin_trap();
            Check(*plain);
        }
    return 0;
}
