package com.velmira.hosttest;

import android.content.res.AssetManager;

/** Stands in for the Android activity the entry point asks for its package name and assets. */
public final class TestActivity {
    private final String packageName;
    private final AssetManager assets;

    public TestActivity(String packageName) {
        this(packageName, null);
    }

    public TestActivity(String packageName, AssetManager assets) {
        this.packageName = packageName;
        this.assets = assets;
    }

    public String getPackageName() {
        if (packageName == null) {
            throw new IllegalStateException("no package name");
        }
        return packageName;
    }

    public AssetManager getAssets() {
        return assets;
    }
}
