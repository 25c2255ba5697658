#pragma once
// Conversions between enumeration values, their names and integers.
//
// C++ enumerations carry no list of their members, so an enumeration takes part by specialising
// EnumMembers<T> with a static Get() that returns a range of EnumMember<T> (value and name). The framework's
// language enumeration is registered here.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/Log.h"
#include "framework/Language.h"

namespace VeloraGame {

template <class T>
struct EnumMember {
    T value;
    std::string_view name;
};

// Specialise for every enumeration used with EnumUtility.
template <class T>
struct EnumMembers;

template <>
struct EnumMembers<framework::Language> {
    static const std::vector<EnumMember<framework::Language>>& Get();
};

template <class T>
class EnumUtility {
    static_assert(std::is_enum_v<T>, "EnumUtility works on enumerations");

public:
    EnumUtility() = delete;

    // The member with that value when T defines it (compared as integers, so a value past an 8-bit type's range
    // never wraps onto a member); otherwise T's zero value.
    static T IntConvertToEnum(int enumInt) {
        for (const auto& m : EnumMembers<T>::Get())
            if (static_cast<long long>(m.value) == enumInt) return m.value;
        return T{};
    }

    static std::int32_t EnumConvertToInt(T enumValue) { return static_cast<std::int32_t>(enumValue); }

    // The member's name; nothing when no member has that value.
    static std::optional<std::string> EnumConvertToString(T enumValue) {
        for (const auto& m : EnumMembers<T>::Get())
            if (m.value == enumValue) return std::string(m.name);
        return std::nullopt;
    }

    // The member of exactly that name (case-sensitive); on failure an error line and T's zero value.
    static T StringConvertToEnum(std::optional<std::string_view> enumString) {
        std::string_view failure;
        if (!enumString) {
            failure = "the text is missing";
        } else if (enumString->empty()) {
            failure = "the text is empty";
        } else {
            for (const auto& m : EnumMembers<T>::Get())
                if (m.name == *enumString) return m.value;
            failure = "no member has that name";
        }
        engine::Log::Error("转换枚举{0}失败:{1}", enumString.value_or(std::string_view{}), failure);
        return T{};
    }
};

}  // namespace VeloraGame
