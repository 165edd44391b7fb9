package com.velmira.kids;

import com.velmira.hosttest.Recorder;

/** The host activity's ten static methods, each recording its call. */
public final class AppActivity {
    private AppActivity() {}

    public static void showInterstitial() {
        Recorder.record("showInterstitial", null);
    }

    public static void storeScreenName(String name) {
        Recorder.record("storeScreenName", name);
    }

    public static void sendLevelCompleteStatus(String status) {
        Recorder.record("sendLevelCompleteStatus", status);
    }

    public static void requestReview() {
        Recorder.record("requestReview", null);
    }

    public static void RequestPermission() {
        Recorder.record("RequestPermission", null);
    }

    public static boolean isPermissionGiven() {
        Recorder.record("isPermissionGiven", null);
        return Recorder.permissionGiven();
    }

    public static void SaveImageToGallery(String path) {
        Recorder.record("SaveImageToGallery", path);
    }

    public static void Open_Share_Sheet() {
        Recorder.record("Open_Share_Sheet", null);
    }

    public static void PlayTextToSpeech(String text) {
        Recorder.record("PlayTextToSpeech", text);
    }

    public static void StopTextToSpeech() {
        Recorder.record("StopTextToSpeech", null);
    }
}
