// The GameInfo record from any JSON text: it reads or is refused with a RecordError, all or nothing, and what
// reads writes back to the same record; its key paths walk any region answer.
#include <string>

#include "FuzzTarget.h"
#include "online/DefaultSwitchHelper.h"
#include "online/GameInfo.h"
#include "online/Utf16Json.h"
#include "platform/VeloraPCC/RecordReader.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace Utf16Json = VeloraGame::Utf16Json;
    try {
        const nlohmann::ordered_json tree = Utf16Json::Parse(fuzz::Text(data, size));
        const VeloraPCC::GameInfo record = VeloraPCC::GameInfo::FromTree(tree, "fuzz");
        const VeloraPCC::GameInfo again =
            VeloraPCC::GameInfo::FromTree(Utf16Json::Parse(Utf16Json::Dump(VeloraPCC::RecordToJson(record))), "fuzz");
        if (again.ToString() != record.ToString()) __builtin_trap();
        // The record's own key paths into its own tree.
        for (const std::string* path : {&record.l_country, &record.l_pro, &record.l_city, &record.l_area, &record.l_ip})
            if (const auto* node = VeloraGame::DefaultSwitchHelper::ParseJsonData(tree, *path))
                (void)VeloraGame::DefaultSwitchHelper::NodeText(*node);
    } catch (const VeloraGame::JsonTextError&) {
    } catch (const VeloraPCC::RecordError&) {
    }
    return 0;
}
