package com.velora.test;

import com.velora.engine.VeloraPlayer;

import java.io.PrintStream;
import java.util.ArrayList;
import java.util.List;

/** A host for the bridge's tests: methods of every argument and answer type, failures, and messages. */
public class TestHost {
    /** The last untyped call, as "Name(args)". */
    public static volatile String lastCall = "";

    public TestHost() {}

    public void Record(boolean flag, int number, String text) { lastCall = "Record(" + flag + "," + number + "," + text + ")"; }

    public void Nothing() { lastCall = "Nothing()"; }

    public boolean Not(boolean flag) { return !flag; }

    public int Add(int a, int b) { return a + b; }

    public String Concat(String a, String b) { return a + b; }

    /** The text given, unit for unit. */
    public String Echo(String text) { return text; }

    /** The UTF-16 units of the text as hexadecimal, separated by spaces. */
    public String Units(String text) {
        StringBuilder out = new StringBuilder();
        for (int i = 0; i < text.length(); ++i) out.append(i == 0 ? "" : " ").append(String.format("%04X", (int) text.charAt(i)));
        return out.toString();
    }

    /** A text with an unpaired surrogate, which the game cannot hold as UTF-8. */
    public String LoneSurrogate() { return "a\uD800b"; }

    public String Null() { return null; }

    public void Throw(String message) { throw new IllegalStateException(message); }

    public int ThrowInt() { throw new UnsupportedOperationException(); }

    private void Hidden() {}

    void PackageOnly() {}

    public static int Twice(int n) { return 2 * n; }

    public static boolean StaticNot(boolean flag) { return !flag; }

    public static String StaticName() { return "TestHost"; }

    public static void StaticThrow(String message) { throw new IllegalArgumentException(message); }

    public static void setProperty(String key, String value) {
        if (value.isEmpty()) System.clearProperty(key);
        else System.setProperty(key, value);
    }

    public static String lastCall() { return lastCall; }

    /** Sends a message during the call. */
    public void Send(String objectName, String methodName, String message) {
        VeloraPlayer.sendMessage(objectName, methodName, message);
    }

    /** Sends a message from another Java thread and waits for that thread. */
    public void SendFromThread(String objectName, String methodName, String message) throws InterruptedException {
        Thread t = new Thread(() -> VeloraPlayer.sendMessage(objectName, methodName, message));
        t.start();
        t.join();
    }

    /** Sends a message whose text is null. */
    public void SendNull(String objectName, String methodName) { VeloraPlayer.sendMessage(objectName, methodName, null); }

    /** Replaces the activity with a new instance of the named class while the game keeps calling. */
    public void Become(String className) throws ReflectiveOperationException {
        VeloraPlayer.currentActivity = Class.forName(className).getConstructor().newInstance();
    }

    // ---- holding back the reference host's delayed answers ----------------------------------------------------

    /** The name of the threads the reference host sends its delayed answers from. */
    private static final String ANSWER_THREAD = "ReferenceHost answer";
    private static final Object gate = new Object();
    private static boolean holding;
    private static final List<Thread> held = new ArrayList<>();
    private static PrintStream standardError;

    /**
     * From now on an answer thread of the reference host waits as it writes its line to standard error, which it
     * does just before it sends its message, until {@link #releaseAnswers}. Every other thread writes as before.
     */
    public static void holdAnswers() {
        synchronized (gate) {
            if (holding) return;
            holding = true;
        }
        standardError = System.err;
        System.setErr(new PrintStream(standardError, true) {
            @Override
            public void println(String line) {
                waitIfHeld();
                super.println(line);
            }
        });
    }

    private static void waitIfHeld() {
        Thread me = Thread.currentThread();
        if (!ANSWER_THREAD.equals(me.getName())) return;
        synchronized (gate) {
            if (!holding) return;
            held.add(me);
            gate.notifyAll();
            while (holding) {
                try {
                    gate.wait();
                } catch (InterruptedException e) {
                    return;
                }
            }
        }
    }

    /** Waits until an answer thread is held, for at most the time given; whether one is. */
    public static boolean awaitHeldAnswer(int timeoutMs) throws InterruptedException {
        final long end = System.nanoTime() + timeoutMs * 1_000_000L;
        synchronized (gate) {
            while (held.isEmpty()) {
                long left = (end - System.nanoTime()) / 1_000_000L;
                if (left <= 0) return false;
                gate.wait(left);
            }
            return true;
        }
    }

    /** Lets the held answers go on, waits until their threads have sent them and ended, and restores System.err. */
    public static void releaseAnswers() throws InterruptedException {
        List<Thread> threads;
        synchronized (gate) {
            if (!holding) return;
            holding = false;
            threads = new ArrayList<>(held);
            held.clear();
            gate.notifyAll();
        }
        for (Thread t : threads) t.join();
        System.setErr(standardError);
    }

    public static class Throwing {
        public Throwing() { throw new IllegalStateException("no host today"); }
    }

    public static class NeedsArgument {
        public NeedsArgument(int n) {}
    }

    public abstract static class Abstract {
        public Abstract() {}
    }

    /** Can be created only when the JVM was given -Dvelora.test.required=yes. */
    public static class RequiresProperty {
        public RequiresProperty() {
            if (!"yes".equals(System.getProperty("velora.test.required")))
                throw new IllegalStateException("velora.test.required is not yes");
        }
    }

    public static class Other {
        public Other() {}

        public String Who() { return "Other"; }
    }
}
