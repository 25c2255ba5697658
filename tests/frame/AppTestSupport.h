#pragma once
// What the application's test worlds share: files of the source tree, and the data the start-up forms read
// (the UIForm and UISound tables and the launch dictionary of the shipped config/).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "frame/DataTables/DRUIForm.h"
#include "frame/DataTables/DRUISound.h"
#include "frame/GameEntry.h"
#include "framework/DataTableComponent.h"
#include "framework/LocalizationComponent.h"

namespace apptest {

inline const std::filesystem::path kSource = VELORA_SOURCE_DIR;

inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Parses the UIForm and UISound tables into the root's data tables and the launch dictionary, in Simplified
// Chinese, into its localization.
inline void LoadStartupData() {
    framework::DataTableComponent* tables = VeloraGame::GameEntry::DataTable();
    EXPECT_TRUE(tables->CreateDataTable<VeloraGame::DRUIForm>()->ParseData(
        ReadFile(kSource / "config/DataTables/UIForm.txt"), "'UIForm'"));
    EXPECT_TRUE(tables->CreateDataTable<VeloraGame::DRUISound>()->ParseData(
        ReadFile(kSource / "config/DataTables/UISound.txt"), "'UISound'"));
    framework::LocalizationComponent* localization = VeloraGame::GameEntry::Localization();
    localization->SetLanguage(framework::Language::ChineseSimplified);
    EXPECT_TRUE(localization->ParseData(ReadFile(kSource / "config/Localization/BuiltinDictionary.xml")));
}

}  // namespace apptest
