/*
 * Turns each call on the substitute host into a HostCallError that names the method and its JNI
 * signature. The call methods differ only in the result type they hand to NoMethod, and
 * JniSignature, which builds the text, also serves JniHost.cpp for finding real Java methods.
 */
#include "engine/Host/HostBridge.h"

#include <fmt/format.h>

namespace engine {

namespace {

// Marked noreturn so that the value-returning methods below need no return statement.
[[noreturn]] void NoMethod(std::string_view method, const HostArgs& args, const HostResult* result) {
    throw HostCallError(fmt::format("the substitute host has no method {}{}", method, JniSignature(args, result)));
}

// Named objects because NoMethod takes the result type by pointer, with null for void.
constexpr HostResult kBool = HostResult::Boolean, kInt = HostResult::Int, kString = HostResult::String;

}  // namespace

// Two ints answering a boolean give "(II)Z"; no arguments and a null result give "()V".
std::string JniSignature(const HostArgs& args, const HostResult* result) {
    std::string s = "(";
    for (const HostArg& a : args) {
        if (std::holds_alternative<bool>(a)) s += 'Z';
        else if (std::holds_alternative<int>(a)) s += 'I';
        else s += "Ljava/lang/String;";
    }
    s += ')';
    if (!result) s += 'V';
    else if (*result == HostResult::Boolean) s += 'Z';
    else if (*result == HostResult::Int) s += 'I';
    else s += "Ljava/lang/String;";
    return s;
}

void SubstituteHost::Call(std::string_view m, const HostArgs& a) { NoMethod(m, a, nullptr); }
bool SubstituteHost::CallBool(std::string_view m, const HostArgs& a) { NoMethod(m, a, &kBool); }
int SubstituteHost::CallInt(std::string_view m, const HostArgs& a) { NoMethod(m, a, &kInt); }
std::string SubstituteHost::CallString(std::string_view m, const HostArgs& a) { NoMethod(m, a, &kString); }
void SubstituteHost::CallStatic(std::string_view m, const HostArgs& a) { NoMethod(m, a, nullptr); }
bool SubstituteHost::CallStaticBool(std::string_view m, const HostArgs& a) { NoMethod(m, a, &kBool); }
int SubstituteHost::CallStaticInt(std::string_view m, const HostArgs& a) { NoMethod(m, a, &kInt); }
std::string SubstituteHost::CallStaticString(std::string_view m, const HostArgs& a) { NoMethod(m, a, &kString); }

}  // namespace engine
