// The build configuration records (BuildInfo, MiniGameInfo, VersionInfo) from any text: each reads or is refused
// with a RecordError; what reads writes back as JSON.
#include <string>

#include "FuzzTarget.h"
#include "platform/VeloraPCC/BuildInfo.h"
#include "platform/VeloraPCC/MiniGameInfo.h"
#include "platform/VeloraPCC/RecordReader.h"
#include "platform/VeloraPCC/VersionInfo.h"

namespace {

template <class R>
void Read(const std::string& text) {
    try {
        const R record = VeloraPCC::ReadRecord<R>(text, "fuzz.json");
        (void)VeloraPCC::RecordToJson(record).dump();
    } catch (const VeloraPCC::RecordError&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(fuzz::Text(data, size));
    Read<VeloraPCC::BuildInfo>(text);
    Read<VeloraPCC::MiniGameInfo>(text);
    Read<VeloraPCC::VersionInfo>(text);
    return 0;
}
