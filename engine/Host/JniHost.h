#pragma once
// The host bridge over JNI: the host is the Java object in the static field `currentActivity` of
// com.velora.engine.VeloraPlayer, read afresh on every call (nothing about it is cached, so a host that replaces
// its activity is followed at once). Methods are found by name and by the JNI signature of the argument types
// (JniSignature); static calls go to static methods of the activity's class. A Java exception thrown by the
// host is cleared and becomes HostCallError with its text, as do a missing method, a method that is not public,
// and a missing activity.
//
// The host answers through VeloraPlayer.sendMessage(objectName, methodName, message), a native method that
// queues the message to the engine (Engine::PostMessage); it may be called from any Java thread.
//
// On a phone the JVM loads the game library, JNI_OnLoad finds VeloraPlayer and registers sendMessage, and the
// activity fills currentActivity. On a desktop StartJvm starts a JVM inside the process (libjvm is loaded at run
// time, so the game runs without a JDK as long as no JVM is asked for) and CreateHostActivity puts an instance of
// a host class there.
//
// No JNI type appears here: the engine's other code and the application never see jni.h.
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Host/HostBridge.h"

namespace engine {

// The JVM cannot be started or the host class cannot be made.
class JvmError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// No JVM library could be loaded (no JDK or JRE on this machine, or this build has no JNI support).
class JvmNotFound : public JvmError {
public:
    using JvmError::JvmError;
};

struct JvmSettings {
    std::string classPath;             // entries joined by ':'
    std::vector<std::string> options;  // further JVM options, e.g. "-Dvelora.host.appType=1"
};

// Where libjvm is looked for, in order: $JAVA_HOME, /usr/lib/jvm/default-java, the JDK the build found; only
// $VELORA_JVM_LIBRARY when that names a library file.
std::vector<std::filesystem::path> JvmLibraryCandidates();

// Starts the JVM of this process with these settings and registers VeloraPlayer's native methods. A process has
// at most one JVM, which lives until the process ends: a second call with the same settings does nothing, one
// with other settings throws JvmError.
void StartJvm(const JvmSettings& settings);
bool JvmRunning();

// Creates an instance of the class (a binary name such as "com.velora.engine.ReferenceHost") with its public
// no-argument constructor and stores it in VeloraPlayer.currentActivity. Throws JvmError naming the class and
// what went wrong.
void CreateHostActivity(std::string_view className);
// Empties VeloraPlayer.currentActivity.
void ClearHostActivity();

class JniHost final : public HostBridge {
public:
    // Needs a running JVM (StartJvm, or the phone's through JNI_OnLoad); throws JvmError otherwise.
    JniHost();

    void Call(std::string_view method, const HostArgs& args) override;
    bool CallBool(std::string_view method, const HostArgs& args) override;
    int CallInt(std::string_view method, const HostArgs& args) override;
    std::string CallString(std::string_view method, const HostArgs& args) override;
    void CallStatic(std::string_view method, const HostArgs& args) override;
    bool CallStaticBool(std::string_view method, const HostArgs& args) override;
    int CallStaticInt(std::string_view method, const HostArgs& args) override;
    std::string CallStaticString(std::string_view method, const HostArgs& args) override;
    // "jvm:" and the class of the current activity ("jvm:(no activity)" while there is none).
    std::string Describe() const override;
};

}  // namespace engine
