// The switch server's game-info answer, as the switch helper reads it: the bytes decoded as UTF-8 (malformed bytes
// as U+FFFD), the ServerRsp envelope, its "data" descrambled, and the GameInfo record in it. Each step reads or is
// refused with its own error; a record that reads writes back to the same record.
#include <string>

#include "FuzzTarget.h"
#include "engine/Utf16.h"
#include "online/GameInfo.h"
#include "online/ServerRsp.h"
#include "online/Utf16Json.h"
#include "platform/VeloraPCC/RecordReader.h"
#include "online/XORUtil.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    VeloraGame::XORUtil::SetKey(u"AbcdEfghIjklM\u8F66\u9053");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using engine::Utf16::LoneSurrogates;
    namespace Utf16Json = VeloraGame::Utf16Json;
    const std::string text = engine::Utf16::ToUtf8(engine::Utf16::FromUtf8(fuzz::Text(data, size), LoneSurrogates::Replace));
    try {
        const VeloraPCC::ServerRsp rsp = VeloraPCC::ServerRsp::FromTree(Utf16Json::Parse(text), "fuzz");
        if (!rsp.data) return 0;
        const auto plain = VeloraGame::XORUtil::Decrypt(rsp.data);
        if (!plain || plain->size() != rsp.data->size()) __builtin_trap();
        const VeloraPCC::GameInfo record = VeloraPCC::GameInfo::FromTree(Utf16Json::Parse(Utf16Json::UnitsToText(*plain)), "fuzz");
        const VeloraPCC::GameInfo again =
            VeloraPCC::GameInfo::FromTree(Utf16Json::Parse(Utf16Json::Dump(VeloraPCC::RecordToJson(record))), "fuzz");
        if (again.ToString() != record.ToString()) __builtin_trap();
    } catch (const VeloraGame::JsonTextError&) {
    } catch (const VeloraPCC::RecordError&) {
    }
    return 0;
}
