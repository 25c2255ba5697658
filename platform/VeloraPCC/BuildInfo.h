#pragma once
// Everything that differs between builds for different stores, hosts and publishers.
#include <string>
#include <vector>

#include "platform/VeloraPCC/RecordField.h"

namespace VeloraPCC {

class BuildInfo {
public:
    static constexpr const char* kRecordName = "BuildInfo";

    std::string FirstGameSceneName;
    bool UseAssetBundle = false;
    int Age = 0;
    std::string DevCompany;
    std::string CopyrightOwner;
    std::string RegisterCode;
    float HealthTime = 0.f;
    int HeartbeatCdTime = 0;
    bool TestMode = false;
    bool SimAd = false;
    bool UseRemoteServer = false;
    std::string SwUrl;
    std::string HeartbeatVerifyURL;
    bool IsBaseGame = false;
    std::string GameVersion;
    int InternalGameVersion = 0;
    std::string CheckVersionUrl;
    std::string WindowsAppUrl;
    std::string MacOSAppUrl;
    std::string IOSAppUrl;
    std::string AndroidAppUrl;

    static const std::vector<RecordField<BuildInfo>>& Fields();
    // The record a JSON text holds, read as RecordReader.h says; throws RecordError.
    static BuildInfo FromJson(const std::string& text, const std::string& textName);
};

}  // namespace VeloraPCC
