#pragma once
// The version server of the updatable resources, served from a resource directory written by velora-pack
// --updatable (build/updatable at every build):
//
//   version check   GET /version/PLATFORM/version.txt   the VersionInfo record: the directory's VersionInfo.json
//                                                     (resource version, version list lengths and hashes) over
//                                                     the defaults ForceUpdateGame false, LatestGameVersion
//                                                     "1.0.0", InternalGameVersion 1 and UpdatePrefixUri
//                                                     "{base}res/PLATFORM/"; any member the file has wins, so a
//                                                     test makes a forced update by writing it. 404 without a
//                                                     resource directory.
//   resource file   GET /res/PLATFORM/PATH              the file PATH of the directory, as it is (the compressed
//                                                     resources and version list); 404 for one it lacks or a
//                                                     path with "..", 400 for another platform
//
// PLATFORM is one of "Windows", "MacOS", "IOS", "Android"; every platform is served the same directory. The
// directory is read at every request, so a test may change it while the server runs.
#include <filesystem>

#include "app/devserver/DevServer.h"

namespace velora::devserver {

void AddResourceEndpoints(DevServer& server, std::filesystem::path resourceDir);

}  // namespace velora::devserver
