package com.velmira.partial;

import com.velmira.hosttest.Recorder;

/**
 * A host that lacks some methods and has others under the wrong signature or as instance
 * methods: none of those may be called.
 */
public final class AppActivity {
    private AppActivity() {}

    public static void showInterstitial() {
        Recorder.record("showInterstitial", null);
    }

    public static void storeScreenName(String name) {
        Recorder.record("storeScreenName", name);
    }

    /** Wrong signature: (Ljava/lang/CharSequence;)V. */
    public static void PlayTextToSpeech(CharSequence text) {
        Recorder.record("PlayTextToSpeech", text.toString());
    }

    /** Wrong return type: ()I. */
    public static int isPermissionGiven() {
        Recorder.record("isPermissionGiven", null);
        return 1;
    }

    /** Not static. */
    public void requestReview() {
        Recorder.record("requestReview", null);
    }
}
