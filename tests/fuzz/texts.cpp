// Dictionaries (XML) and config texts (Name<TAB>Value lines) from any text, read by the localization and config
// components: each reads or is refused with a message.
#include <string>

#include "FuzzTarget.h"
#include "framework/ConfigComponent.h"
#include "framework/Language.h"
#include "framework/LocalizationComponent.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::Text(data, size);
    std::string error;
    framework::ConfigComponent config;
    config.ParseData(text, "'fuzz'", &error);
    for (framework::Language language : {framework::Language::English, framework::Language::ChineseSimplified}) {
        framework::LocalizationComponent localization;
        localization.SetLanguage(language);
        localization.ParseData(text, "'fuzz'", &error);
    }
    return 0;
}
