/*
 * Builds the language table on the first call by casting each integer from 0 up to, but not
 * including, LanguageCount; later calls return the same vector.
 */
#include "online/EnumUtility.h"

namespace VeloraGame {

const std::vector<EnumMember<framework::Language>>& EnumMembers<framework::Language>::Get() {
    static const std::vector<EnumMember<framework::Language>> members = [] {
        std::vector<EnumMember<framework::Language>> list;
        for (int i = 0; i < framework::LanguageCount; ++i) {
            const auto value = static_cast<framework::Language>(i);
            list.push_back({value, framework::LanguageName(value)});
        }
        return list;
    }();
    return members;
}

}  // namespace VeloraGame
