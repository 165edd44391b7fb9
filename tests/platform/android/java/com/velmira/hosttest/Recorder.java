package com.velmira.hosttest;

import java.util.ArrayList;
import java.util.List;

/** What the test host classes were asked, in order, and how they are told to answer. */
public final class Recorder {
    private static final List<String> methods = new ArrayList<>();
    private static final List<String> arguments = new ArrayList<>();
    private static final List<String> threads = new ArrayList<>();
    private static boolean permissionGiven;
    private static String throwFrom = "";

    private Recorder() {}

    /** Forgets the calls, takes the permission back and stops throwing. */
    public static synchronized void reset() {
        methods.clear();
        arguments.clear();
        threads.clear();
        permissionGiven = false;
        throwFrom = "";
    }

    public static synchronized void setPermissionGiven(boolean given) {
        permissionGiven = given;
    }

    /** The named method throws after recording its call; "*" makes every method throw. */
    public static synchronized void throwFrom(String method) {
        throwFrom = method;
    }

    public static synchronized int count() {
        return methods.size();
    }

    public static synchronized String method(int i) {
        return methods.get(i);
    }

    /** The call's string argument, or null when the method takes none. */
    public static synchronized String argument(int i) {
        return arguments.get(i);
    }

    public static synchronized String thread(int i) {
        return threads.get(i);
    }

    public static synchronized void record(String method, String argument) {
        methods.add(method);
        arguments.add(argument);
        threads.add(Thread.currentThread().getName());
        if (throwFrom.equals("*") || throwFrom.equals(method)) {
            throw new IllegalStateException("test host told to throw from " + method);
        }
    }

    public static synchronized boolean permissionGiven() {
        return permissionGiven;
    }
}
