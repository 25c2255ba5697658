#include "engine/Host/JniHost.h"

#include <cstdlib>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Utf16.h"

#ifdef VELORA_HAVE_JNI

#include <jni.h>
#ifndef __ANDROID__
#include <dlfcn.h>  // the desktop host loads libjvm itself
#endif

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>

#include <fmt/format.h>

namespace engine {

namespace {

constexpr const char* kPlayerClass = "com/velora/engine/VeloraPlayer";
constexpr const char* kPlayerName = "com.velora.engine.VeloraPlayer";
// Bits of Java's getModifiers: a public abstract class, for example, has 0x0401 set.
constexpr int kPublic = 0x0001, kInterface = 0x0200, kAbstract = 0x0400;

// ---- the process's JVM --------------------------------------------------------------------------------------

struct VmState {
    std::mutex mutex;  // held while the JVM is being started or found
    // Non-null means that a JVM is there, not that the player class was bound: JNI_OnLoad stores
    // the pointer even when binding fails, so CurrentActivity checks player as well.
    std::atomic<JavaVM*> vm{nullptr};
    jclass player = nullptr;  // global reference
    jfieldID activityField = nullptr;
    bool started = false;  // started by StartJvm (not given by JNI_OnLoad)
    JvmSettings settings;
};

// Built on first use, so it is ready whichever of JNI_OnLoad and StartJvm comes first.
VmState& State() {
    static VmState state;
    return state;
}

// Detaches a thread that was attached for a call, when the thread ends.
struct ThreadDetacher {
    JavaVM* vm = nullptr;
    ~ThreadDetacher() {
        if (vm) vm->DetachCurrentThread();
    }
};

// Gives the calling thread's JNIEnv, attaching the thread if Java does not know it yet. A JNIEnv
// is valid only on its own thread, so it is fetched for each operation and never kept in the
// shared state.
JNIEnv* Env() {
    JavaVM* vm = State().vm.load();
    if (!vm) throw HostCallError("no JVM is running in this process");
    JNIEnv* env = nullptr;
    jint rc = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (rc == JNI_EDETACHED) {
        // As a daemon, the attached thread does not hold up a shutdown of the JVM.
        if (vm->AttachCurrentThreadAsDaemon(reinterpret_cast<void**>(&env), nullptr) != JNI_OK)
            throw HostCallError("this thread cannot be attached to the JVM");
        // Constructed only when a thread first gets here, so just the threads attached by this
        // function are detached at their end. A thread that was attached already got JNI_OK above
        // and is left alone.
        thread_local ThreadDetacher detacher;
        detacher.vm = vm;
    } else if (rc != JNI_OK) {
        throw HostCallError("the JVM does not offer JNI 1.6 to this thread");
    }
    return env;
}

// Local references made during one call are released together at its end.
class LocalFrame {
public:
    explicit LocalFrame(JNIEnv* env, jint capacity = 32) : m_env(env) {
        // A failed push leaves an OutOfMemoryError pending, which is cleared before the C++
        // exception goes out. Throwing from the constructor also means that the destructor does
        // not run, so no frame is popped that was never pushed.
        if (env->PushLocalFrame(capacity) < 0) {
            env->ExceptionClear();
            throw HostCallError("the JVM is out of memory");
        }
    }
    // Null means that no reference is carried out of the frame: results must be C++ values by
    // then. The pop also runs when a HostCallError or JvmError unwinds the caller.
    ~LocalFrame() { m_env->PopLocalFrame(nullptr); }
    LocalFrame(const LocalFrame&) = delete;
    LocalFrame& operator=(const LocalFrame&) = delete;

private:
    JNIEnv* m_env;
};

std::string JavaString(JNIEnv* env, jstring s) {
    if (!s) return {};
    // Reads UTF-16 units because JNI's own UTF functions use a modified UTF-8: U+1F600 is two
    // units here and becomes four bytes, where the modified form would give six.
    const jsize n = env->GetStringLength(s);
    std::u16string units(static_cast<size_t>(n), u'\0');
    env->GetStringRegion(s, 0, n, reinterpret_cast<jchar*>(units.data()));
    return Utf16::ToUtf8(units);  // unpaired surrogates, which UTF-8 cannot hold, become U+FFFD
}

jstring NewJavaString(JNIEnv* env, std::string_view text) {
    // Malformed bytes become U+FFFD, one per byte, so any std::string reaches Java as some text.
    const std::u16string units = Utf16::FromUtf8(text);
    // The length is passed along, so a zero character inside the text does not end it. If Java
    // cannot make the string, the result is null with an exception pending, which the caller must
    // take before its next JNI call.
    return env->NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
}

// Calls a no-argument method answering a String; nothing when it throws (the exception is cleared).
std::optional<std::string> CallToString(JNIEnv* env, jobject object, const char* method) {
    // The method is looked up on the object's own class. When the object is itself a jclass, that
    // class is java.lang.Class, which is how ClassName reaches getName.
    jclass cls = env->GetObjectClass(object);
    jmethodID id = env->GetMethodID(cls, method, "()Ljava/lang/String;");
    if (!id) {
        // A failed lookup leaves NoSuchMethodError pending, and most JNI functions must not be
        // called in that state.
        env->ExceptionClear();
        return std::nullopt;
    }
    auto s = static_cast<jstring>(env->CallObjectMethod(object, id));
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        return std::nullopt;
    }
    return JavaString(env, s);
}

std::string ClassName(JNIEnv* env, jclass cls) { return CallToString(env, cls, "getName").value_or("(unnamed class)"); }

// Takes the pending exception, if any: clears it and gives its text ("java.lang.IllegalStateException: why").
std::optional<std::string> TakeException(JNIEnv* env) {
    if (!env->ExceptionCheck()) return std::nullopt;
    // The order matters: the reference is taken first, because clearing forgets the exception, and
    // the exception is cleared before toString is called, because Java methods must not be called
    // with one pending.
    jthrowable t = env->ExceptionOccurred();
    env->ExceptionClear();
    if (!t) return std::string("a Java exception");
    auto text = CallToString(env, t, "toString");
    // If toString itself throws, the class name alone is the text.
    return text.value_or(ClassName(env, env->GetObjectClass(t)));
}

// The modifiers of a method or constructor found by id; -1 when reflection fails.
int Modifiers(JNIEnv* env, jclass cls, jmethodID id, bool isStatic) {
    // JNI finds methods whatever their Java access, private ones too, so whether a method is
    // public has to be asked through reflection. Callers let -1 pass: a failed check does not
    // block the call.
    jobject reflected = env->ToReflectedMethod(cls, id, isStatic ? JNI_TRUE : JNI_FALSE);
    if (!reflected) {
        env->ExceptionClear();
        return -1;
    }
    jmethodID get = env->GetMethodID(env->GetObjectClass(reflected), "getModifiers", "()I");
    if (!get) {
        env->ExceptionClear();
        return -1;
    }
    const jint mods = env->CallIntMethod(reflected, get);
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        return -1;
    }
    return mods;
}

int ClassModifiers(JNIEnv* env, jclass cls) {
    jmethodID get = env->GetMethodID(env->GetObjectClass(cls), "getModifiers", "()I");
    if (!get) {
        // Zero has neither the interface nor the abstract bit, so on failure CreateHostActivity
        // goes on and NewObject has the last word.
        env->ExceptionClear();
        return 0;
    }
    const jint mods = env->CallIntMethod(cls, get);
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        return 0;
    }
    return mods;
}

// The public methods of that name, as Java writes them ("public void ReferenceHost.Pay(int,java.lang.String)").
std::vector<std::string> PublicMethodsNamed(JNIEnv* env, jclass cls, const std::string& name) {
    std::vector<std::string> found;
    // getMethods also lists inherited public methods, so the error text can name overloads from a
    // base class. A failure at this stage gives an empty list, and the message is simply shorter.
    jmethodID getMethods = env->GetMethodID(env->GetObjectClass(cls), "getMethods", "()[Ljava/lang/reflect/Method;");
    if (!getMethods) {
        env->ExceptionClear();
        return found;
    }
    auto methods = static_cast<jobjectArray>(env->CallObjectMethod(cls, getMethods));
    if (env->ExceptionCheck() || !methods) {
        env->ExceptionClear();
        return found;
    }
    const jsize n = env->GetArrayLength(methods);
    for (jsize i = 0; i < n; ++i) {
        jobject m = env->GetObjectArrayElement(methods, i);
        // An empty optional never equals a string, so a method whose name could not be read is
        // skipped.
        if (CallToString(env, m, "getName") == name)
            if (auto text = CallToString(env, m, "toString")) found.push_back(*text);
        env->DeleteLocalRef(m);
    }
    return found;
}

// Both are local references: they hold only on this thread and until the caller's LocalFrame ends.
struct Activity {
    jobject object;
    jclass cls;
};

Activity CurrentActivity(JNIEnv* env) {
    VmState& s = State();
    // Stays null when JNI_OnLoad could not bind the player class; each call then fails here with
    // this reason.
    if (!s.player) throw HostCallError(fmt::format("the class {} is not loaded in this JVM", kPlayerName));
    // Read afresh for every call, so a replaced or cleared activity takes effect at once.
    jobject activity = env->GetStaticObjectField(s.player, s.activityField);
    if (auto e = TakeException(env)) throw HostCallError(fmt::format("reading {}.currentActivity failed: {}", kPlayerName, *e));
    if (!activity) throw HostCallError(fmt::format("{}.currentActivity is null: no host activity is set", kPlayerName));
    return {activity, env->GetObjectClass(activity)};
}

// R and result must agree, since the signature is built from result while the JNI call is chosen
// by R: int goes with HostResult::Int, void with no result. CallInt("Add", {2, 3}) looks for "Add"
// with "(II)I" and calls it through CallIntMethodA.
template <class R>
R Invoke(bool isStatic, std::string_view method, const HostArgs& args, std::optional<HostResult> result) {
    JNIEnv* env = Env();
    // Opened before the activity is read, so those references are released too. Each string
    // argument needs one local reference, hence the extra room per argument.
    LocalFrame frame(env, static_cast<jint>(32 + args.size()));
    const Activity activity = CurrentActivity(env);
    const std::string name(method);
    const std::string signature = JniSignature(args, result ? &*result : nullptr);
    // The match is exact, with no Java conversions: a method that takes a long is not found for an
    // int argument.
    jmethodID id = isStatic ? env->GetStaticMethodID(activity.cls, name.c_str(), signature.c_str())
                            : env->GetMethodID(activity.cls, name.c_str(), signature.c_str());
    if (!id) {
        // Cleared first, because the message below is itself put together by calling Java methods.
        env->ExceptionClear();
        std::string text = fmt::format("{} has no public {}method {}{}", ClassName(env, activity.cls),
                                       isStatic ? "static " : "", name, signature);
        const auto named = PublicMethodsNamed(env, activity.cls, name);
        // Two overloads give "; of that name it has: first, second", which shows a caller that the
        // name was right and the argument types were not.
        for (size_t i = 0; i < named.size(); ++i) text += (i ? ", " : "; of that name it has: ") + named[i];
        throw HostCallError(text);
    }
    const int mods = Modifiers(env, activity.cls, id, isStatic);
    if (mods >= 0 && !(mods & kPublic))
        throw HostCallError(fmt::format("{}.{}{} is not public", ClassName(env, activity.cls), name, signature));

    // JNI reads each jvalue by the signature's letter, so the member written must match
    // JniSignature: z for Z, i for I, l for a String.
    std::vector<jvalue> values(args.size());
    for (size_t i = 0; i < args.size(); ++i) {
        if (const bool* b = std::get_if<bool>(&args[i])) {
            values[i].z = *b ? JNI_TRUE : JNI_FALSE;
        } else if (const int* n = std::get_if<int>(&args[i])) {
            values[i].i = *n;
        } else {
            values[i].l = NewJavaString(env, std::get<std::string>(args[i]));
            // Checked after each string, before the next one calls JNI again. The message counts
            // arguments from 1.
            if (auto e = TakeException(env)) throw HostCallError(fmt::format("argument {} cannot be made a Java String: {}", i + 1, *e));
        }
    }
    const jvalue* a = values.data();

    // Must run right after the Java call and before its result is used: with an exception pending,
    // the returned value means nothing and further JNI calls are not allowed.
    auto failed = [&] {
        if (auto e = TakeException(env)) throw HostCallError(*e);
    };
    // Only the branch for R is compiled, so each return needs to fit its own type alone.
    if constexpr (std::is_void_v<R>) {
        isStatic ? env->CallStaticVoidMethodA(activity.cls, id, a) : env->CallVoidMethodA(activity.object, id, a);
        failed();
    } else if constexpr (std::is_same_v<R, bool>) {
        const jboolean v = isStatic ? env->CallStaticBooleanMethodA(activity.cls, id, a)
                                    : env->CallBooleanMethodA(activity.object, id, a);
        failed();
        return v != JNI_FALSE;
    } else if constexpr (std::is_same_v<R, int>) {
        const jint v = isStatic ? env->CallStaticIntMethodA(activity.cls, id, a) : env->CallIntMethodA(activity.object, id, a);
        failed();
        return v;
    } else {
        auto v = static_cast<jstring>(isStatic ? env->CallStaticObjectMethodA(activity.cls, id, a)
                                               : env->CallObjectMethodA(activity.object, id, a));
        failed();
        // The text is copied out here, before the frame's end releases the Java string.
        return JavaString(env, v);  // a null String answers the empty text
    }
}

// ---- VeloraPlayer's native method ---------------------------------------------------------------------------

void JNICALL NativeSendMessage(JNIEnv* env, jclass, jstring objectName, jstring methodName, jstring message) {
    // Runs on whichever Java thread calls sendMessage. Null names are caught first because
    // JavaString would turn them into empty text, and the message would be queued for an object
    // with no name.
    if (!objectName || !methodName) {
        Log::Warning("Host message dropped: {0} is null", !objectName ? "objectName" : "methodName");
        return;
    }
    std::string object = JavaString(env, objectName), method = JavaString(env, methodName);
    std::string text = JavaString(env, message);  // a null message is the empty text
    // Posted under the engine's hand-off lock: an engine tearing down on the main thread is never touched.
    if (!Engine::PostToCurrent(object, method, text))
        Log::Warning("Host message {0}(\"{1}\") to '{2}' dropped: no engine is running", method, text, object);
}

// Finds VeloraPlayer and its field and registers the native method; the caller holds State().mutex.
void BindPlayer(JNIEnv* env) {
    // Does nothing once bound. The state is written only after the native method is registered, so
    // a failed attempt leaves player null and a later one starts over. Failures are JvmError,
    // which JNI_OnLoad catches and StartJvm lets through.
    VmState& s = State();
    if (s.player) return;
    jclass cls = env->FindClass(kPlayerClass);
    if (!cls) {
        const std::string e = TakeException(env).value_or("not found");
        throw JvmError(fmt::format("the class {} cannot be loaded ({}); is the game's host jar on the class path?", kPlayerName, e));
    }
    // The field's type must match exactly, so both declarations are tried: Object first, then
    // Android's Activity. The error of the first try is cleared before the second.
    jfieldID field = env->GetStaticFieldID(cls, "currentActivity", "Ljava/lang/Object;");
    if (!field) {
        env->ExceptionClear();
        field = env->GetStaticFieldID(cls, "currentActivity", "Landroid/app/Activity;");
    }
    if (!field) {
        env->ExceptionClear();
        throw JvmError(fmt::format("{} has no static field currentActivity of type Object or Activity", kPlayerName));
    }
    static const JNINativeMethod natives[] = {
        {const_cast<char*>("sendMessage"), const_cast<char*>("(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"),
         reinterpret_cast<void*>(&NativeSendMessage)},
    };
    if (env->RegisterNatives(cls, natives, 1) != JNI_OK) {
        const std::string e = TakeException(env).value_or("refused");
        throw JvmError(fmt::format("{}.sendMessage cannot be bound: {} (it must be declared "
                                   "public static native void sendMessage(String, String, String))",
                                   kPlayerName, e));
    }
    // FindClass gives a local reference, which dies with the current native call or frame. The
    // global one can be used from any thread and keeps the class loaded, so the field id stays
    // valid.
    s.player = static_cast<jclass>(env->NewGlobalRef(cls));
    s.activityField = field;
    env->DeleteLocalRef(cls);
}

#ifndef __ANDROID__
using CreateJavaVmFn = jint(JNICALL*)(JavaVM**, void**, void*);
using GetCreatedJavaVmsFn = jint(JNICALL*)(JavaVM**, jsize, jsize*);

std::string CreateVmErrorText(jint rc) {
    switch (rc) {
        case JNI_EVERSION: return "JNI version not supported";
        case JNI_ENOMEM: return "not enough memory";
        case JNI_EEXIST: return "a JVM exists already";
        case JNI_EINVAL: return "invalid arguments (an unknown or malformed JVM option?)";
        case JNI_EDETACHED: return "thread detached";
        case JNI_ERR: return "the JVM refused its settings (its own message is on standard error: an unknown option?)";
        default: return "error " + std::to_string(rc);
    }
}
#endif

}  // namespace

// The pointer is stored as the last step of StartJvm and JNI_OnLoad, so this stays false while
// either is still working.
bool JvmRunning() { return State().vm.load() != nullptr; }

#ifdef __ANDROID__
// The phone: the app's own JVM loads the game library and hands itself over in JNI_OnLoad; no JVM library is ever
// looked for or opened.
std::vector<std::filesystem::path> JvmLibraryCandidates() { return {}; }

void StartJvm(const JvmSettings&) {
    if (!JvmRunning())
        throw JvmError("on a phone the JVM is the app's: it loads the game library, which takes it in JNI_OnLoad");
}
#else
// The places to look for libjvm, best first. VELORA_JVM_LIBRARY is returned alone, so a wrong path
// there is reported instead of being covered up by another JVM. An empty variable counts as unset;
// JAVA_HOME=/opt/jdk gives /opt/jdk/lib/server/libjvm.so.
std::vector<std::filesystem::path> JvmLibraryCandidates() {
    std::vector<std::filesystem::path> out;
    if (const char* library = std::getenv("VELORA_JVM_LIBRARY"); library && *library) return {library};
    if (const char* home = std::getenv("JAVA_HOME"); home && *home) out.push_back(std::filesystem::path(home) / "lib/server/libjvm.so");
    out.emplace_back("/usr/lib/jvm/default-java/lib/server/libjvm.so");
#ifdef VELORA_BUILD_JVM_LIBRARY
    out.emplace_back(VELORA_BUILD_JVM_LIBRARY);
#endif
    return out;
}

void StartJvm(const JvmSettings& settings) {
    VmState& s = State();
    // Held to the end, so two threads cannot both create a JVM: the second waits, then finds vm
    // set. Env reads the atomic without this lock.
    std::lock_guard lock(s.mutex);
    if (s.vm.load()) {
        if (!s.started) return;  // the phone's JVM: its class path is the application's
        // Asking again for the same class path and options is fine; other settings cannot be
        // applied to a running JVM, so they are an error.
        if (s.settings.classPath == settings.classPath && s.settings.options == settings.options) return;
        throw JvmError(fmt::format("a JVM runs in this process already with the class path '{}'; a process has one JVM",
                                   s.settings.classPath));
    }

    void* library = nullptr;
    std::string tried;
    for (const auto& candidate : JvmLibraryCandidates()) {
        // The handle is never closed, since the JVM's code must stay loaded for as long as the
        // process runs.
        library = ::dlopen(candidate.c_str(), RTLD_NOW | RTLD_GLOBAL);
        if (library) break;
        // Read at once, because the next dl call replaces the message.
        const char* why = ::dlerror();
        tried += fmt::format("\n  {}: {}", candidate.string(), why ? why : "cannot be loaded");
    }
    if (!library)
        throw JvmNotFound("no JVM library found (install a JDK, or set JAVA_HOME to one); tried:" + tried);
    // Looked up by name, so the game does not link against a JVM and still starts on a machine
    // that has none.
    auto create = reinterpret_cast<CreateJavaVmFn>(::dlsym(library, "JNI_CreateJavaVM"));
    auto created = reinterpret_cast<GetCreatedJavaVmsFn>(::dlsym(library, "JNI_GetCreatedJavaVMs"));
    if (!create || !created) throw JvmError("the JVM library has no JNI_CreateJavaVM");

    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    jsize count = 0;
    // Asked before creating, because a second JVM in the process would be refused. A JVM found
    // this way does not get the class path or options in settings, so it must already be able to
    // find the player class.
    if (created(&vm, 1, &count) == JNI_OK && count > 0) {
        // Somebody else's JVM (a test harness, a plugin): use it as it is.
        if (vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK)
            throw JvmError("this thread cannot be attached to the JVM that runs in this process");
    } else {
        std::vector<std::string> texts{"-Djava.class.path=" + settings.classPath,
                                       // The game keeps its own signal handling (Ctrl-C ends the game, not the JVM).
                                       "-Xrs"};
        texts.insert(texts.end(), settings.options.begin(), settings.options.end());
        // Each optionString points into texts, so texts must be complete before this loop and must
        // not change or go away until create returns.
        std::vector<JavaVMOption> options(texts.size());
        for (size_t i = 0; i < texts.size(); ++i) options[i].optionString = texts[i].data();
        JavaVMInitArgs init{};
        init.version = JNI_VERSION_1_8;
        init.nOptions = static_cast<jint>(options.size());
        init.options = options.data();
        // An unknown option makes the start fail with an error instead of being passed over.
        init.ignoreUnrecognized = JNI_FALSE;
        const jint rc = create(&vm, reinterpret_cast<void**>(&env), &init);
        if (rc != JNI_OK) throw JvmError("the JVM cannot be started: " + CreateVmErrorText(rc));
    }
    // If this throws, the JVM exists but vm stays null. A later StartJvm then finds it through
    // JNI_GetCreatedJavaVMs and tries to bind again.
    BindPlayer(env);
    s.settings = settings;
    // Set for a JVM that was only found as well, so a later call with other settings is refused.
    s.started = true;
    // Stored last: a thread that sees the pointer also sees the player class and its field.
    s.vm.store(vm);
}
#endif

// Creates the host object and makes it the current activity, replacing any earlier one. className
// is the dotted Java name, as in "com.example.Host"; FindClass wants "com/example/Host". Each
// requirement is checked before the object is made, so the error says which one was not met.
void CreateHostActivity(std::string_view className) {
    if (!JvmRunning()) throw JvmError("no JVM is running in this process");
    JNIEnv* env = Env();
    LocalFrame frame(env);
    const std::string display(className);
    std::string binary = display;
    for (char& c : binary)
        if (c == '.') c = '/';
    jclass cls = env->FindClass(binary.c_str());
    if (!cls) {
        const std::string e = TakeException(env).value_or("not found");
        throw JvmError(fmt::format("the host class {} cannot be loaded from the class path '{}': {}", display,
                                   State().settings.classPath, e));
    }
    const int classMods = ClassModifiers(env, cls);
    // Java marks an interface as abstract too, so the interface bit decides the wording: 0x0601
    // reads "an interface", 0x0401 "abstract".
    if (classMods & (kInterface | kAbstract))
        throw JvmError(fmt::format("the host class {} is {}: it cannot be created", display,
                                   classMods & kInterface ? "an interface" : "abstract"));
    // JNI's name for a constructor is <init>, with void as its result.
    jmethodID ctor = env->GetMethodID(cls, "<init>", "()V");
    if (!ctor) {
        env->ExceptionClear();
        throw JvmError(fmt::format("the host class {} has no no-argument constructor", display));
    }
    const int mods = Modifiers(env, cls, ctor, false);
    if (mods >= 0 && !(mods & kPublic))
        throw JvmError(fmt::format("the no-argument constructor of the host class {} is not public", display));
    jobject activity = env->NewObject(cls, ctor);
    // The constructor runs the host's own Java code, so whatever it throws is reported here,
    // before the object is stored.
    if (auto e = TakeException(env)) throw JvmError(fmt::format("creating the host class {} failed: {}", display, *e));
    // The static field keeps the object alive after the frame drops the local reference.
    env->SetStaticObjectField(State().player, State().activityField, activity);
    if (auto e = TakeException(env)) throw JvmError(fmt::format("storing {} in {}.currentActivity failed: {}", display, kPlayerName, *e));
}

// The JVM goes on running; calls made after this fail with the "no host activity is set" error
// until another activity is stored.
void ClearHostActivity() {
    if (!JvmRunning()) return;
    JNIEnv* env = Env();
    env->SetStaticObjectField(State().player, State().activityField, nullptr);
    env->ExceptionClear();
}

JniHost::JniHost() {
    // Only the JVM is required here. The activity is looked up on each call, so it may be set
    // after the host is built.
    if (!JvmRunning()) throw JvmError("the JVM host needs a running JVM (none in this process)");
}

// Each method below pairs the C++ type with its HostResult, as Invoke requires; the first argument
// says whether the method is static.
void JniHost::Call(std::string_view m, const HostArgs& a) { Invoke<void>(false, m, a, std::nullopt); }
bool JniHost::CallBool(std::string_view m, const HostArgs& a) { return Invoke<bool>(false, m, a, HostResult::Boolean); }
int JniHost::CallInt(std::string_view m, const HostArgs& a) { return Invoke<int>(false, m, a, HostResult::Int); }
std::string JniHost::CallString(std::string_view m, const HostArgs& a) { return Invoke<std::string>(false, m, a, HostResult::String); }
void JniHost::CallStatic(std::string_view m, const HostArgs& a) { Invoke<void>(true, m, a, std::nullopt); }
bool JniHost::CallStaticBool(std::string_view m, const HostArgs& a) { return Invoke<bool>(true, m, a, HostResult::Boolean); }
int JniHost::CallStaticInt(std::string_view m, const HostArgs& a) { return Invoke<int>(true, m, a, HostResult::Int); }
std::string JniHost::CallStaticString(std::string_view m, const HostArgs& a) {
    return Invoke<std::string>(true, m, a, HostResult::String);
}

// Meant for logs, so a missing JVM or activity gives a text instead of an error.
std::string JniHost::Describe() const {
    try {
        JNIEnv* env = Env();
        LocalFrame frame(env);
        return "jvm:" + ClassName(env, CurrentActivity(env).cls);
    } catch (const HostCallError&) {
        return "jvm:(no activity)";
    }
}

}  // namespace engine

// The phone: the JVM loads the game library and hands over itself.
extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    using namespace engine;
    VmState& s = State();
    // The same lock as in StartJvm, as BindPlayer requires.
    std::lock_guard lock(s.mutex);
    JNIEnv* env = nullptr;
    // JNI_ERR makes Java's loading of the library fail, which is right only when the JVM lacks JNI
    // 1.6. A failed binding below still lets the library load.
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK) return JNI_ERR;
    try {
        // Done while the library loads because on Android FindClass then uses the app's class
        // loader; on a thread attached later from native code it would not find the app's classes.
        BindPlayer(env);
    } catch (const JvmError& e) {
        // The bridge's calls then fail with this reason; the game keeps its fallbacks.
        Log::Error("Host bridge: {0}", e.what());
    }
    // Stored even without a binding, and started stays false, so StartJvm accepts this JVM as it
    // is.
    s.vm.store(vm);
    return JNI_VERSION_1_6;
}

#else  // built without JNI headers: the desktop JVM host is not available

namespace engine {

namespace {
// The same exception type as when no JVM library is found, so a caller can treat both cases alike.
// Being noreturn, it also spares the value-returning methods below a return.
[[noreturn]] void Unavailable() { throw JvmNotFound("this build of the game has no JVM host (no JDK was found when it was built)"); }
}  // namespace

std::vector<std::filesystem::path> JvmLibraryCandidates() { return {}; }
bool JvmRunning() { return false; }
void StartJvm(const JvmSettings&) { Unavailable(); }
void CreateHostActivity(std::string_view) { Unavailable(); }
// Does nothing instead of throwing, as the other version does when no JVM runs, so shutdown code
// can call it in either build.
void ClearHostActivity() {}
// Since the constructor throws, no JniHost can exist in this build; the methods below are there to
// complete the class.
JniHost::JniHost() { Unavailable(); }
void JniHost::Call(std::string_view, const HostArgs&) { Unavailable(); }
bool JniHost::CallBool(std::string_view, const HostArgs&) { Unavailable(); }
int JniHost::CallInt(std::string_view, const HostArgs&) { Unavailable(); }
std::string JniHost::CallString(std::string_view, const HostArgs&) { Unavailable(); }
void JniHost::CallStatic(std::string_view, const HostArgs&) { Unavailable(); }
bool JniHost::CallStaticBool(std::string_view, const HostArgs&) { Unavailable(); }
int JniHost::CallStaticInt(std::string_view, const HostArgs&) { Unavailable(); }
std::string JniHost::CallStaticString(std::string_view, const HostArgs&) { Unavailable(); }
std::string JniHost::Describe() const { return "jvm:(unavailable)"; }

}  // namespace engine

#endif
