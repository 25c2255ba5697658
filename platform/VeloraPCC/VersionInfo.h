#pragma once
// The version server's answer on the updatable resource route.
#include <string>
#include <vector>

#include "platform/VeloraPCC/RecordReader.h"

namespace VeloraPCC {

class VersionInfo {
public:
    static constexpr const char* kRecordName = "VersionInfo";

    bool ForceUpdateGame = false;
    std::string LatestGameVersion;
    int InternalGameVersion = 0;
    int InternalResourceVersion = 0;
    std::string UpdatePrefixUri;
    int VersionListLength = 0;
    int VersionListHashCode = 0;
    int VersionListCompressedLength = 0;
    int VersionListCompressedHashCode = 0;

    static const std::vector<RecordField<VersionInfo>>& Fields();
    static VersionInfo FromJson(const std::string& text, const std::string& textName) { return ReadRecord<VersionInfo>(text, textName); }
};

}  // namespace VeloraPCC
