#pragma once
// The JVM of the test process (started once, with the host jar and the test host jar on its class path), an
// engine with the JVM host installed, and a receiver on the root object "Corvane" that notes every host message.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/EngineTestSupport.h"
#include "engine/Host/JniHost.h"

namespace jvmtest {

inline const std::string kHostJar = VELORA_HOST_JAR;
inline const std::string kTestHostJar = VELORA_TEST_HOST_JAR;
inline const std::string kClassPath = kHostJar + ":" + kTestHostJar;
inline constexpr const char* kTestHost = "com.velora.test.TestHost";
inline constexpr const char* kReferenceHost = "com.velora.engine.ReferenceHost";

// Why the JVM tests cannot run here; empty when they can. Only a missing JDK is a reason to skip: any other
// failure to start fails the test.
inline std::string StartTestJvm() {
    if (kHostJar.empty() || kTestHostJar.empty()) return "this build found no javac, so the host jars were not built";
    try {
        engine::StartJvm({kClassPath, {}});
    } catch (const engine::JvmNotFound& e) {
        return std::string("no JDK on this machine: ") + e.what();
    }
    return {};
}

// Why the game cannot start a JVM here (for runs of the binary); empty when it can.
inline std::string NoJdkReason() {
    if (kHostJar.empty() || kTestHostJar.empty()) return "this build found no javac, so the host jars were not built";
    std::error_code ec;
    for (const auto& candidate : engine::JvmLibraryCandidates())
        if (std::filesystem::exists(candidate, ec)) return {};
    return "no JDK on this machine (no JVM library where the game looks for one)";
}

// Notes every message of the host's answer set as "Method(text)".
class HostReceiver : public engine::Component {
public:
    std::vector<std::string> got;
    void Note(const char* method, const std::string& text) { got.push_back(std::string(method) + "(" + text + ")"); }
    void OnLogin(std::string t) { Note("OnLogin", t); }
    void OnPrivacyAgreed(std::string t) { Note("OnPrivacyAgreed", t); }
    void OnSplashAdFinish(std::string t) { Note("OnSplashAdFinish", t); }
    void OnRewardedVideoAdSuccess(std::string t) { Note("OnRewardedVideoAdSuccess", t); }
    void OnRewardedVideoAdFail(std::string t) { Note("OnRewardedVideoAdFail", t); }
    void OnPaySuccess(std::string t) { Note("OnPaySuccess", t); }
    void OnPayFail(std::string t) { Note("OnPayFail", t); }
    void Say(std::string t) { Note("Say", t); }
};

inline void RegisterReceiver() {
    static bool done = [] {
        engine::TypeRegistry::Instance()
            .Add<HostReceiver>("Test.HostReceiver")
            .Method("OnLogin", &HostReceiver::OnLogin)
            .Method("OnPrivacyAgreed", &HostReceiver::OnPrivacyAgreed)
            .Method("OnSplashAdFinish", &HostReceiver::OnSplashAdFinish)
            .Method("OnRewardedVideoAdSuccess", &HostReceiver::OnRewardedVideoAdSuccess)
            .Method("OnRewardedVideoAdFail", &HostReceiver::OnRewardedVideoAdFail)
            .Method("OnPaySuccess", &HostReceiver::OnPaySuccess)
            .Method("OnPayFail", &HostReceiver::OnPayFail)
            .Method("Say", &HostReceiver::Say);
        return true;
    }();
    (void)done;
}

// The activity the JVM host talks to, and the Java system properties a test set (cleared again by Reset).
class HostActivity {
public:
    void Become(const char* hostClass) {
        engine::CreateHostActivity(hostClass);
        m_class = hostClass;
    }
    // Sets (or, with an empty value, clears) a Java system property through the test host's static method; the
    // activity is the same class afterwards.
    void SetProperty(engine::HostBridge& host, const std::string& key, const std::string& value) {
        const std::string was = m_class;
        if (was != kTestHost) Become(kTestHost);
        host.CallStatic("setProperty", {key, value});
        if (was != kTestHost) Become(was.c_str());
        if (!value.empty()) m_properties.insert(key);
    }
    void Reset(engine::HostBridge& host) {
        for (const auto& key : m_properties) SetProperty(host, key, "");
        m_properties.clear();
        engine::ClearHostActivity();
    }

private:
    std::string m_class;
    std::set<std::string> m_properties;
};

// An engine whose host is the JVM, with the test host as the activity and a receiver on "Corvane".
class JvmTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        const std::string skip = StartTestJvm();
        if (!skip.empty()) GTEST_SKIP() << skip;
        RegisterReceiver();
        Become(kTestHost);
        engine.SetHost(std::make_unique<engine::JniHost>());
        receiver = engine.CreateObject("Corvane")->AddComponent<HostReceiver>();
    }
    void TearDown() override {
        if (engine::JvmRunning()) m_activity.Reset(engine.Host());
    }

    void Become(const char* hostClass) { m_activity.Become(hostClass); }
    void SetProperty(const std::string& key, const std::string& value) { m_activity.SetProperty(engine.Host(), key, value); }

    engine::HostBridge& Host() { return engine.Host(); }

    HostReceiver* receiver = nullptr;

private:
    HostActivity m_activity;
};

}  // namespace jvmtest
