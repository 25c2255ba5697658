// The JVM host bridge against a test host in a real JVM: calls of every kind and argument type, texts crossing
// unit for unit, every failure turned into HostCallError, the activity read afresh, host classes that cannot be
// made, and messages from Java reaching a scene object through the engine's queue.
#include <gmock/gmock.h>

#include <functional>

#include "JvmTestSupport.h"

using engine::HostArgs;
using engine::HostCallError;
using jvmtest::JvmTest;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

// Calls methods of a Java test host through the C++ bridge and compares what comes back, including
// the errors. A call names a method and passes typed arguments; the bridge forms a JNI signature
// from these and the expected answer type, and looks it up on the class of the current activity.
// The activity and the JVM belong to the process, so a test that swaps or clears the activity
// affects the calls after it. Messages in the other direction wait in the engine's queue until a
// frame is run.
class JniHostTest : public JvmTest {};

TEST_F(JniHostTest, CallsOfEveryKindAndArgumentType) {
    // A void call has no answer to compare, so the host notes the call and its arguments, and the
    // static lastCall reads the note back.
    Host().Call("Record", {true, -7, std::string("seven")});
    EXPECT_EQ(Host().CallStaticString("lastCall", {}), "Record(true,-7,seven)");
    Host().Call("Nothing", {});
    EXPECT_EQ(Host().CallStaticString("lastCall", {}), "Nothing()");

    EXPECT_TRUE(Host().CallBool("Not", {false}));
    EXPECT_FALSE(Host().CallBool("Not", {true}));
    // The sum wraps to the lowest int. It is written as -2147483647 - 1 because 2147483648 does
    // not fit an int, and the minus sign would be applied only afterwards.
    EXPECT_EQ(Host().CallInt("Add", {2147483647, 1}), -2147483647 - 1);  // Java's int arithmetic
    EXPECT_EQ(Host().CallInt("Add", {-5, 3}), -2);
    EXPECT_EQ(Host().CallString("Concat", {std::string("车"), std::string("道")}), "车道");

    EXPECT_EQ(Host().CallStaticInt("Twice", {21}), 42);
    EXPECT_TRUE(Host().CallStaticBool("StaticNot", {false}));
    EXPECT_EQ(Host().CallStaticString("StaticName", {}), "TestHost");
    EXPECT_EQ(Host().Describe(), "jvm:com.velora.test.TestHost");
}

TEST_F(JniHostTest, TextsCrossUnitForUnit) {
    // The last text needs its length of 10 spelled out: built from the bare literal, the string
    // would end at the NUL and hold only three characters.
    const std::string texts[] = {"", "plain", "中文文本", "emoji \xF0\x9F\x9A\x97 car", "say \"hi\"\n\ttab \\ slash",
                                 std::string("nul\0inside", 10)};
    for (const auto& t : texts) EXPECT_EQ(Host().CallString("Echo", {t}), t) << t;

    // An echo alone would pass if both directions made the same encoding mistake. Here Java
    // reports the UTF-16 units it received, as hexadecimal, so the way in is checked by itself.
    struct Case {
        std::string text;
        const char* units;
    };
    // The literal with FF is split before the b because b is a hex digit and would be read as part
    // of the escape. For the surrogate pair, U+1F697 less 0x10000 is 0xF697; its upper ten bits
    // give D83D and its lower ten DE97.
    const Case cases[] = {
        {"A", "0041"},
        {"中", "4E2D"},
        {"\xF0\x9F\x9A\x97", "D83D DE97"},            // a pair of surrogates, not two 3-byte halves
        {std::string("\0", 1), "0000"},               // a real NUL, not Java's two-byte form
        {"a\xFF" "b", "0061 FFFD 0062"},              // a byte that is no UTF-8 becomes U+FFFD
        {"\xED\xA0\x80", "FFFD FFFD FFFD"},            // an encoded surrogate is not UTF-8 either
    };
    for (const auto& c : cases) EXPECT_EQ(Host().CallString("Units", {c.text}), c.units) << c.units;

    // Java texts that UTF-8 cannot hold, and null.
    EXPECT_EQ(Host().CallString("LoneSurrogate", {}), "a\xEF\xBF\xBD" "b");
    // A null answer arrives as an empty string, so a C++ caller cannot tell the two apart.
    EXPECT_EQ(Host().CallString("Null", {}), "");
}

TEST_F(JniHostTest, FailuresBecomeHostCallErrorsAndLeaveNoPendingException) {
    using Call = std::function<void()>;
    struct Case {
        const char* what;
        Call call;
        const char* message;
    };
    // The expected signatures follow from the C++ side: an int gives I, a bool Z, a string
    // Ljava/lang/String;, and the kind of call gives the answer type. CallInt with a string and a
    // bool therefore looks for Add(Ljava/lang/String;Z)I, and a near miss in type or count is an
    // error, not a conversion.
    const Case cases[] = {
        {"thrown by the host", [&] { Host().Call("Throw", {std::string("no ad loaded")}); },
         "java.lang.IllegalStateException: no ad loaded"},
        {"thrown without a message", [&] { Host().CallInt("ThrowInt", {}); }, "java.lang.UnsupportedOperationException"},
        {"thrown by a static method", [&] { Host().CallStatic("StaticThrow", {std::string("bad")}); },
         "java.lang.IllegalArgumentException: bad"},
        {"no such method", [&] { Host().Call("Login", {}); }, "com.velora.test.TestHost has no public method Login()V"},
        {"wrong argument types", [&] { Host().CallInt("Add", {std::string("1"), true}); },
         "com.velora.test.TestHost has no public method Add(Ljava/lang/String;Z)I; of that name it has: "
         "public int com.velora.test.TestHost.Add(int,int)"},
        {"wrong answer type", [&] { Host().CallString("Add", {1, 2}); }, "has no public method Add(II)Ljava/lang/String;"},
        {"too few arguments", [&] { Host().CallInt("Add", {1}); }, "has no public method Add(I)I"},
        {"private", [&] { Host().Call("Hidden", {}); }, "com.velora.test.TestHost.Hidden()V is not public"},
        {"package-private", [&] { Host().Call("PackageOnly", {}); }, "PackageOnly()V is not public"},
        {"static called as instance", [&] { Host().CallInt("Twice", {1}); }, "has no public method Twice(I)I"},
        {"instance called as static", [&] { Host().CallStaticBool("Not", {true}); }, "has no public static method Not(Z)Z"},
    };
    for (const auto& c : cases) {
        try {
            // Only HostCallError is caught, so a failure reported as another exception type fails
            // the test as well.
            c.call();
            ADD_FAILURE() << c.what << ": no error";
        } catch (const HostCallError& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.message)) << c.what;
        }
        // The JVM is left clean: the next call works.
        EXPECT_EQ(Host().CallInt("Add", {1, 1}), 2) << c.what;
    }
}

TEST_F(JniHostTest, TheActivityIsReadAfreshOnEveryCall) {
    // The host replaces the activity while one of its own methods is still running; the next call
    // must already go to the new object.
    Host().Call("Become", {std::string("com.velora.test.TestHost$Other")});
    EXPECT_EQ(Host().CallString("Who", {}), "Other");
    EXPECT_EQ(Host().Describe(), "jvm:com.velora.test.TestHost$Other");
    // Add exists on the former activity's class, so a method or object kept from earlier calls
    // would wrongly succeed here.
    EXPECT_THROW(Host().CallInt("Add", {1, 2}), HostCallError);

    engine::ClearHostActivity();
    EXPECT_EQ(Host().Describe(), "jvm:(no activity)");
    try {
        Host().CallBool("Not", {true});
        ADD_FAILURE() << "no error without an activity";
    } catch (const HostCallError& e) {
        // The whole text is compared: without an activity there is no host class to name, and the
        // message points to the empty field instead.
        EXPECT_STREQ(e.what(), "com.velora.engine.VeloraPlayer.currentActivity is null: no host activity is set");
    }
    // Setting an activity again is enough to recover from the cleared state; the JVM goes on
    // running.
    Become(jvmtest::kTestHost);
    EXPECT_EQ(Host().CallInt("Add", {1, 2}), 3);
}

TEST_F(JniHostTest, HostClassesThatCannotBeMade) {
    struct Case {
        const char* hostClass;
        const char* message;
    };
    // Each class fails for another reason: it is absent, its constructor throws, it has no
    // constructor without arguments, it is abstract, it is an interface, or its constructor is not
    // public. The first message is cut at the opening quote because the class path after it
    // depends on the build.
    const Case cases[] = {
        {"com.velora.test.Missing", "the host class com.velora.test.Missing cannot be loaded from the class path '" },
        {"com.velora.test.TestHost$Throwing",
         "creating the host class com.velora.test.TestHost$Throwing failed: java.lang.IllegalStateException: no host today"},
        {"com.velora.test.TestHost$NeedsArgument", "the host class com.velora.test.TestHost$NeedsArgument has no no-argument constructor"},
        {"com.velora.test.TestHost$Abstract", "the host class com.velora.test.TestHost$Abstract is abstract"},
        {"java.lang.Runnable", "the host class java.lang.Runnable is an interface"},
        {"com.velora.engine.VeloraPlayer", "the no-argument constructor of the host class com.velora.engine.VeloraPlayer is not public"},
    };
    for (const auto& c : cases) {
        try {
            engine::CreateHostActivity(c.hostClass);
            ADD_FAILURE() << c.hostClass << ": no error";
        } catch (const engine::JvmError& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.message));
        }
        // The activity in place stays.
        EXPECT_EQ(Host().CallInt("Add", {2, 2}), 4) << c.hostClass;
    }
}

TEST_F(JniHostTest, OneJvmPerProcess) {
    // Starting again with the settings of the running JVM is accepted, so callers need not know
    // whether it is up. The second attempt differs in class path and options and must be refused,
    // not silently ignored.
    EXPECT_NO_THROW(engine::StartJvm({jvmtest::kClassPath, {}}));
    try {
        engine::StartJvm({jvmtest::kHostJar, {"-Dother=1"}});
        ADD_FAILURE() << "a second JVM with other settings was accepted";
    } catch (const engine::JvmError& e) {
        EXPECT_THAT(e.what(), HasSubstr("a process has one JVM"));
    }
}

TEST_F(JniHostTest, MessagesFromJavaReachTheSceneObjectAtTheNextFrame) {
    const std::string texts[] = {"", "中文消息", "say \"hi\"", "line one\nline two", "back\\slash", "\xF0\x9F\x9A\x97"};
    std::vector<std::string> expected;
    for (const auto& t : texts) {
        // Each text is sent once from the calling thread and once from another. The list is
        // compared in order, so SendFromThread must have queued its message by the time it
        // returns, or the next Say could overtake it.
        Host().Call("Send", {std::string("Corvane"), std::string("Say"), t});
        Host().Call("SendFromThread", {std::string("Corvane"), std::string("OnLogin"), t});
        expected.push_back("Say(" + t + ")");
        expected.push_back("OnLogin(" + t + ")");
    }
    Host().Call("SendNull", {std::string("Corvane"), std::string("OnPayFail")});
    // A null text is delivered like an empty one, so the receiver still gets its call.
    expected.push_back("OnPayFail()");
    EXPECT_THAT(receiver->got, IsEmpty()) << "delivered inside the host call";
    // One frame must empty the whole queue: six texts sent twice and the null message make
    // thirteen deliveries.
    Run(1);
    EXPECT_EQ(receiver->got, expected);

    // Messages for nobody are dropped with a warning, as the engine does for any message.
    engine::LogCapture log;
    Host().Call("Send", {std::string("Nobody"), std::string("Say"), std::string("x")});
    Run(1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "no active object named 'Nobody'"));
}

}  // namespace
