#pragma once
// The version server's answer on the updatable resource route.
#include <string>
#include <vector>

#include "platform/VeloraPCC/RecordField.h"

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
    // The record a JSON text holds, read as RecordReader.h says; throws RecordError.
    static VersionInfo FromJson(const std::string& text, const std::string& textName);
};

}  // namespace VeloraPCC
