package android.content.res;

/** Stands in for the platform's asset manager: the assets are the files under these folders, the first holding a name wins. */
public final class AssetManager {
    private final String[] roots;

    public AssetManager(String[] roots) {
        this.roots = roots.clone();
    }

    /** Read by the native stand-in (AAssetManager_fromJava). */
    public String[] roots() {
        return roots.clone();
    }
}
