#pragma once
// What a build for the mini-game hosts needs: ids on the host and on the switch server, share card, regions.
#include <string>
#include <vector>

#include "platform/VeloraPCC/RecordField.h"

namespace VeloraPCC {

class MiniGameInfo {
public:
    static constexpr const char* kRecordName = "MiniGameInfo";

    std::string GameVersion;
    std::string GameId;
    std::string AppId;
    std::string UmaKey;
    std::string BannerId;
    std::string InterstitialId;
    std::vector<std::string> NativeId;
    std::string RewardId;
    std::vector<std::string> PushBoxId;
    std::vector<std::string> NativeBannerId;
    bool IsUseTestDev = false;
    std::string ShareId;
    std::vector<std::string> Areas;
    std::string DfSw;
    std::string ShareTitle;
    std::string ShareDesc;
    std::string ShareTexturePath;
    std::string SwUrlTestLocal;

    static const std::vector<RecordField<MiniGameInfo>>& Fields();
    // The record a JSON text holds, read as RecordReader.h says; throws RecordError.
    static MiniGameInfo FromJson(const std::string& text, const std::string& textName);
};

}  // namespace VeloraPCC
