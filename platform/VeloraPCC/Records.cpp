/*
 * Ties the JSON member names of the three configuration records to their C++ properties and reads
 * each record from text. The generic code in RecordReader.h walks these tables in both directions:
 * reading looks up each JSON member by name, and writing emits the entries in table order. A
 * property left out of its table is neither read nor written, with no error.
 */
#include "platform/VeloraPCC/BuildInfo.h"
#include "platform/VeloraPCC/MiniGameInfo.h"
#include "platform/VeloraPCC/VersionInfo.h"

#include <string>
#include <vector>

#include "platform/VeloraPCC/RecordReader.h"

namespace VeloraPCC {

const std::vector<RecordField<BuildInfo>>& BuildInfo::Fields() {
    using R = BuildInfo;
    // Built on the first call and shared afterwards, so the returned reference stays valid. The
    // type of each member pointer picks the parsing: Age is an int, so 12 is read and "12" throws,
    // while HealthTime is a float and takes 3 as 3.0.
    static const std::vector<RecordField<R>> fields{
        {"FirstGameSceneName", &R::FirstGameSceneName}, {"UseAssetBundle", &R::UseAssetBundle},
        {"Age", &R::Age}, {"DevCompany", &R::DevCompany},
        {"CopyrightOwner", &R::CopyrightOwner}, {"RegisterCode", &R::RegisterCode},
        {"HealthTime", &R::HealthTime}, {"HeartbeatCdTime", &R::HeartbeatCdTime},
        {"TestMode", &R::TestMode}, {"SimAd", &R::SimAd},
        {"UseRemoteServer", &R::UseRemoteServer}, {"SwUrl", &R::SwUrl},
        {"HeartbeatVerifyURL", &R::HeartbeatVerifyURL}, {"IsBaseGame", &R::IsBaseGame},
        {"GameVersion", &R::GameVersion}, {"InternalGameVersion", &R::InternalGameVersion},
        {"CheckVersionUrl", &R::CheckVersionUrl}, {"WindowsAppUrl", &R::WindowsAppUrl},
        {"MacOSAppUrl", &R::MacOSAppUrl}, {"IOSAppUrl", &R::IOSAppUrl},
        {"AndroidAppUrl", &R::AndroidAppUrl},
    };
    return fields;
}

const std::vector<RecordField<MiniGameInfo>>& MiniGameInfo::Fields() {
    using R = MiniGameInfo;
    // NativeId, PushBoxId, NativeBannerId and Areas are string lists: null empties them, but a
    // bare string in place of an array throws.
    static const std::vector<RecordField<R>> fields{
        {"GameVersion", &R::GameVersion}, {"GameId", &R::GameId},
        {"AppId", &R::AppId}, {"UmaKey", &R::UmaKey},
        {"BannerId", &R::BannerId}, {"InterstitialId", &R::InterstitialId},
        {"NativeId", &R::NativeId}, {"RewardId", &R::RewardId},
        {"PushBoxId", &R::PushBoxId}, {"NativeBannerId", &R::NativeBannerId},
        {"IsUseTestDev", &R::IsUseTestDev}, {"ShareId", &R::ShareId},
        {"Areas", &R::Areas}, {"DfSw", &R::DfSw},
        {"ShareTitle", &R::ShareTitle}, {"ShareDesc", &R::ShareDesc},
        {"ShareTexturePath", &R::ShareTexturePath}, {"SwUrlTestLocal", &R::SwUrlTestLocal},
    };
    return fields;
}

const std::vector<RecordField<VersionInfo>>& VersionInfo::Fields() {
    using R = VersionInfo;
    // Lengths and hash codes are signed ints, so a hash sent as 3000000000, above 2147483647,
    // fails the whole record; its sender must write it as a signed value.
    static const std::vector<RecordField<R>> fields{
        {"ForceUpdateGame", &R::ForceUpdateGame}, {"LatestGameVersion", &R::LatestGameVersion},
        {"InternalGameVersion", &R::InternalGameVersion}, {"InternalResourceVersion", &R::InternalResourceVersion},
        {"UpdatePrefixUri", &R::UpdatePrefixUri}, {"VersionListLength", &R::VersionListLength},
        {"VersionListHashCode", &R::VersionListHashCode}, {"VersionListCompressedLength", &R::VersionListCompressedLength},
        {"VersionListCompressedHashCode", &R::VersionListCompressedHashCode},
    };
    return fields;
}

// Bad syntax and a wrong member type both surface as RecordError carrying textName. The record is
// returned only when complete, so a failed read leaves the caller's old one untouched.
BuildInfo BuildInfo::FromJson(const std::string& text, const std::string& textName) {
    return ReadRecord<BuildInfo>(text, textName);
}

MiniGameInfo MiniGameInfo::FromJson(const std::string& text, const std::string& textName) {
    return ReadRecord<MiniGameInfo>(text, textName);
}

VersionInfo VersionInfo::FromJson(const std::string& text, const std::string& textName) {
    return ReadRecord<VersionInfo>(text, textName);
}

}  // namespace VeloraPCC
