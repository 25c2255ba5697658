#pragma once
// The bridge to the application that hosts the game (the Android activity on a phone, a Java class inside an
// in-process JVM or the in-process substitute on a desktop). A call names a host method and passes bool, int
// and string arguments; the host method is chosen by name and by those argument types. Any failure (no such
// method, wrong argument types, an error thrown by the host) raises HostCallError with the host's message.
// The host answers later by engine messages: Engine::PostMessage(object, method, text), safe from any thread.
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

using HostArg = std::variant<bool, int, std::string>;
using HostArgs = std::vector<HostArg>;

class HostCallError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The answer type of a typed call: Java boolean, int or String.
enum class HostResult { Boolean, Int, String };

class HostBridge {
public:
    virtual ~HostBridge() = default;
    // Calls an instance method of the host that returns nothing.
    virtual void Call(std::string_view method, const HostArgs& args) = 0;
    virtual bool CallBool(std::string_view method, const HostArgs& args) = 0;
    virtual int CallInt(std::string_view method, const HostArgs& args) = 0;
    virtual std::string CallString(std::string_view method, const HostArgs& args) = 0;
    // The same for static methods of the host's class.
    virtual void CallStatic(std::string_view method, const HostArgs& args) = 0;
    virtual bool CallStaticBool(std::string_view method, const HostArgs& args) = 0;
    virtual int CallStaticInt(std::string_view method, const HostArgs& args) = 0;
    virtual std::string CallStaticString(std::string_view method, const HostArgs& args) = 0;
    // What the log and the trace call this host ("substitute", "jvm:<class>", ...).
    virtual std::string Describe() const = 0;
};

// The desktop default: a host that implements no method, so every call fails and every caller's fallback runs.
class SubstituteHost final : public HostBridge {
public:
    void Call(std::string_view method, const HostArgs& args) override;
    bool CallBool(std::string_view method, const HostArgs& args) override;
    int CallInt(std::string_view method, const HostArgs& args) override;
    std::string CallString(std::string_view method, const HostArgs& args) override;
    void CallStatic(std::string_view method, const HostArgs& args) override;
    bool CallStaticBool(std::string_view method, const HostArgs& args) override;
    int CallStaticInt(std::string_view method, const HostArgs& args) override;
    std::string CallStaticString(std::string_view method, const HostArgs& args) override;
    std::string Describe() const override { return "substitute"; }
};

// The JNI signature of a method taking these arguments and answering `result` (none: void), e.g.
// "(ZILjava/lang/String;)V".
std::string JniSignature(const HostArgs& args, const HostResult* result);

}  // namespace engine
