package com.velmira.hosttest;

/** Loads a native library from Java code, as SDL's activity does, so java.library.path applies and JNI_OnLoad runs. */
public final class LibraryLoader {
    private LibraryLoader() {}

    public static void load(String name) {
        System.loadLibrary(name);
    }
}
