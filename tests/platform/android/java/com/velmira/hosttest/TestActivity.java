package com.velmira.hosttest;

/** Stands in for the Android activity the entry point asks for its package name. */
public final class TestActivity {
    private final String packageName;

    public TestActivity(String packageName) {
        this.packageName = packageName;
    }

    public String getPackageName() {
        if (packageName == null) {
            throw new IllegalStateException("no package name");
        }
        return packageName;
    }
}
