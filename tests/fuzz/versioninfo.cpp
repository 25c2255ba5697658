// The version check answer from any text: a VersionInfo record reads or is refused with a RecordError, all or
// nothing, as ProcedureCheckVersion parses it.
#include <string>

#include "FuzzTarget.h"
#include "platform/VeloraPCC/VersionInfo.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const VeloraPCC::VersionInfo info = VeloraPCC::VersionInfo::FromJson(std::string(fuzz::Text(data, size)), "fuzz");
        (void)info.UpdatePrefixUri.size();
    } catch (const VeloraPCC::RecordError&) {
    } catch (const std::exception&) {
        // Any other exception escaping the reader is a fault.
        __builtin_trap();
    }
    return 0;
}
