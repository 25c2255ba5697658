package com.velora.engine;

import java.util.Arrays;
import java.util.Locale;

/**
 * A plain host for desktop runs and tests: every host method the game calls, with the argument and answer types
 * the game uses. Each call is written to standard error. Answers come from Java system properties, read afresh
 * on every call; the login, splash, privacy, rewarded-video and payment outcomes are sent back to the game's
 * message receiver (the root object "Corvane") through {@link VeloraPlayer#sendMessage}.
 *
 * <p>Properties (all optional):
 * <ul>
 *   <li>{@code velora.host.appType}: the text GetAppType answers (default "0");
 *   <li>{@code velora.host.allowQuit}: the int AllowLumoQuit answers (default 0: the game may end itself);
 *   <li>{@code velora.host.initAdSdkAtFirst}, {@code velora.host.moreWonderfulAllowed},
 *       {@code velora.host.timeEnable}: the booleans of those queries (default false);
 *   <li>{@code velora.host.appLanguage}: the int GetAppLanguage answers (default 0);
 *   <li>{@code velora.host.login}: the text of the OnLogin message after Login (default "true");
 *   <li>{@code velora.host.splash}: the text of the OnSplashAdFinish message after ShowSplashAd (default "true");
 *   <li>{@code velora.host.privacyAgree}: whether the first-start privacy page sends OnPrivacyAgreed (default true);
 *   <li>{@code velora.host.reward}: "success" or "fail", the message after ShowRewardedVideoAd (default success);
 *   <li>{@code velora.host.pay}: "success" or "fail", the message after Pay (default success);
 *   <li>{@code velora.host.fail}: method names, separated by commas, that throw instead of answering;
 *   <li>{@code velora.host.answerDelayMs}: when above 0, messages are sent from another thread after that many
 *       milliseconds, as a real host does (default 0: sent at once, during the call).
 * </ul>
 * The message properties also take "none": no message is sent. A property that cannot be read makes the call
 * throw, naming the property.
 */
public class ReferenceHost {
    /** The scene object that receives the host's messages. */
    public static final String RECEIVER = "Corvane";

    public ReferenceHost() {}

    // ---- queries ------------------------------------------------------------------------------------------

    public String GetAppType() {
        called("GetAppType");
        return answer("GetAppType", text("appType", "0"));
    }

    public int AllowLumoQuit() {
        called("AllowLumoQuit");
        return answer("AllowLumoQuit", integer("allowQuit", 0));
    }

    public boolean InitAdSdkAtFirst() {
        called("InitAdSdkAtFirst");
        return answer("InitAdSdkAtFirst", bool("initAdSdkAtFirst", false));
    }

    public boolean MoreWonderfulAllowed() {
        called("MoreWonderfulAllowed");
        return answer("MoreWonderfulAllowed", bool("moreWonderfulAllowed", false));
    }

    public boolean IsTimeEnable() {
        called("IsTimeEnable");
        return answer("IsTimeEnable", bool("timeEnable", false));
    }

    public int GetAppLanguage() {
        called("GetAppLanguage");
        return answer("GetAppLanguage", integer("appLanguage", 0));
    }

    // ---- requests answered later by a message -------------------------------------------------------------

    public void Login() {
        called("Login");
        String result = text("login", "true");
        if (!result.equals("none")) send("OnLogin", result);
    }

    public void ShowSplashAd() {
        called("ShowSplashAd");
        String result = text("splash", "true");
        if (!result.equals("none")) send("OnSplashAdFinish", result);
    }

    public void ShowRewardedVideoAd(String rewardItem) {
        called("ShowRewardedVideoAd", rewardItem);
        String outcome = outcome("reward");
        if (outcome != null) send(outcome.equals("success") ? "OnRewardedVideoAdSuccess" : "OnRewardedVideoAdFail", rewardItem);
    }

    public void Pay(int money, String payId, String name, String desc) {
        called("Pay", money, payId, name, desc);
        String outcome = outcome("pay");
        if (outcome != null) send(outcome.equals("success") ? "OnPaySuccess" : "OnPayFail", payId);
    }

    public void PrivacyPolicy(String showType, boolean isFirst) {
        called("PrivacyPolicy", showType, isFirst);
        if (isFirst && bool("privacyAgree", true)) send("OnPrivacyAgreed", "");
    }

    // ---- requests with nothing to answer ------------------------------------------------------------------

    public void ShowBannerAd(boolean isLimit) { called("ShowBannerAd", isLimit); }

    public void HideBannerAd(boolean forceClose) { called("HideBannerAd", forceClose); }

    public void ShowInterstitialAd(boolean isLimit) { called("ShowInterstitialAd", isLimit); }

    public void HideInterstitialAd(boolean forceClose) { called("HideInterstitialAd", forceClose); }

    public void ShowInterstitialVideoAd(boolean isLimit) { called("ShowInterstitialVideoAd", isLimit); }

    public void ShowNativeAd(boolean isLimit, boolean showBanner) { called("ShowNativeAd", isLimit, showBanner); }

    public void HideNativeAd(boolean forceClose) { called("HideNativeAd", forceClose); }

    public void ShowNativeIconAd(boolean isLimit, boolean showBanner) { called("ShowNativeIconAd", isLimit, showBanner); }

    public void ShowFullScreenAd(boolean isLimit) { called("ShowFullScreenAd", isLimit); }

    public void ShowToast(String message) { called("ShowToast", message); }

    public void Replenishment() { called("Replenishment"); }

    public void MoreWonderful() { called("MoreWonderful"); }

    public void ShowContact() { called("ShowContact"); }

    public void SetLoopAdState(boolean loop) { called("SetLoopAdState", loop); }

    /** Only logged: this host leaves the process running; the game decides whether it ends itself. */
    public void Quit() { called("Quit"); }

    // ---- plumbing -----------------------------------------------------------------------------------------

    private static final String PREFIX = "velora.host.";

    private static void log(String line) {
        System.err.println("ReferenceHost: " + line);
        System.err.flush();
    }

    private static String quote(Object value) {
        if (value == null) return "null";
        if (value instanceof String) return "\"" + value + "\"";
        return String.valueOf(value);
    }

    /** Logs the call, then throws when velora.host.fail names the method. */
    private static void called(String method, Object... args) {
        StringBuilder line = new StringBuilder(method).append('(');
        for (int i = 0; i < args.length; ++i) line.append(i == 0 ? "" : ", ").append(quote(args[i]));
        log(line.append(')').toString());
        String fail = System.getProperty(PREFIX + "fail", "");
        if (Arrays.asList(fail.split(",")).contains(method))
            throw new IllegalStateException("ReferenceHost." + method + " fails as " + PREFIX + "fail asks");
    }

    private static <T> T answer(String method, T value) {
        log("  " + method + " answers " + quote(value));
        return value;
    }

    private static String text(String name, String fallback) {
        return System.getProperty(PREFIX + name, fallback);
    }

    private static int integer(String name, int fallback) {
        String value = System.getProperty(PREFIX + name);
        if (value == null) return fallback;
        try {
            return Integer.parseInt(value.trim());
        } catch (NumberFormatException e) {
            throw new IllegalArgumentException(PREFIX + name + ": expected an integer, got '" + value + "'");
        }
    }

    private static boolean bool(String name, boolean fallback) {
        String value = System.getProperty(PREFIX + name);
        if (value == null) return fallback;
        switch (value.trim().toLowerCase(Locale.ROOT)) {
            case "true": return true;
            case "false": return false;
            default: throw new IllegalArgumentException(PREFIX + name + ": expected true or false, got '" + value + "'");
        }
    }

    /** "success", "fail", or null for "none". */
    private static String outcome(String name) {
        String value = text(name, "success").trim().toLowerCase(Locale.ROOT);
        switch (value) {
            case "success":
            case "fail": return value;
            case "none": return null;
            default: throw new IllegalArgumentException(PREFIX + name + ": expected success, fail or none, got '" + value + "'");
        }
    }

    private static void send(String method, String text) {
        long delay = integer("answerDelayMs", 0);
        Runnable message = () -> {
            log("  sends " + RECEIVER + "." + method + "(" + quote(text) + ")");
            VeloraPlayer.sendMessage(RECEIVER, method, text);
        };
        if (delay <= 0) {
            message.run();
            return;
        }
        Thread later = new Thread(() -> {
            try {
                Thread.sleep(delay);
            } catch (InterruptedException e) {
                return;
            }
            message.run();
        }, "ReferenceHost answer");
        later.setDaemon(true);
        later.start();
    }
}
