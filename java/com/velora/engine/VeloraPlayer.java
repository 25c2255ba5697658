package com.velora.engine;

/**
 * The game's side of the host bridge, as the Java host sees it.
 *
 * <p>The game calls public methods of whatever object {@link #currentActivity} holds, by name and by argument
 * types ({@code boolean}, {@code int}, {@code String}); it reads the field afresh on every call. On a phone the
 * running activity stores itself here; on a desktop the game creates its host class and stores it here.
 *
 * <p>The host answers through {@link #sendMessage}, from any thread: the message is queued and delivered at the
 * start of the game's next frame to the method of that name on the scene object of that name.
 */
public final class VeloraPlayer {
    /** The host activity whose public methods the game calls; null while there is none. */
    public static volatile Object currentActivity;

    private VeloraPlayer() {}

    /**
     * Queues a message for the game: {@code methodName} with the one text {@code message} on the scene object
     * {@code objectName}. A null message arrives as the empty text.
     */
    public static native void sendMessage(String objectName, String methodName, String message);
}
