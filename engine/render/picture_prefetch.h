#pragma once
// Pictures a scene is about to load, decoded (or generated, for names no search folder holds) on
// worker threads and uploaded a few per frame on the main thread, so that building the scene
// finds them ready instead of making them inside one frame.
//
// Nothing about a picture changes: the texture cache takes a prepared picture at the moment it
// would have loaded it (the same pixels, the same key, the same one warning at the same time), and
// a picture still being made is waited for, or made on the spot if no worker has started it.
// What is prepared but never asked for is dropped once two later prefetches have not named it.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/base/files.h"
#include "engine/base/image.h"
#include "engine/render/texture.h"
#include "engine/render/texture_atlas.h"

namespace vel {

class Texture;

// What the texture cache needs to finish a load it would otherwise have done itself.
struct PreparedPicture {
  std::string key;      // the cache key: the full path found, or the bare name
  bool onDisk = false;  // a search folder (or the path itself) holds a file of that name
  std::string why;      // why the file did not decode ("" when it did, or there is none)
  bool placeholder = false;         // the picture is the generated stand-in
  int width = 0, height = 0;        // the picture's pixels as made
  std::shared_ptr<Texture> texture;  // null when neither the file nor the generator gave one
};

class PicturePrefetch {
 public:
  // Makes a stand-in for a name no file holds. Called on worker threads: it must be thread-safe.
  using Generator = std::function<std::optional<Image>(std::string_view name)>;

  static PicturePrefetch& instance();
  PicturePrefetch();
  ~PicturePrefetch();
  PicturePrefetch(const PicturePrefetch&) = delete;
  PicturePrefetch& operator=(const PicturePrefetch&) = delete;

  void setGenerator(Generator generator);
  // Worker threads (default: a few, leaving cores to the main thread and the driver); 0 prepares
  // nothing ahead (prefetch does nothing: pictures are made when loaded, as without it).
  void setWorkers(int count);
  // Pixels uploaded per frame at most (one picture always goes, however large).
  void setUploadBudget(size_t pixelsPerFrame) { uploadBudget_ = pixelsPerFrame; }
  // Prepared pixels waiting in memory for their upload at most; workers wait beyond it.
  void setHoldLimit(size_t pixels) { holdLimit_ = pixels; }

  // Main thread. Starts preparing every name not prepared or under way, with the search folders
  // as they are now; what neither this call nor the one before named is dropped.
  // `skip` says which names need nothing (already cached).
  void prefetch(const std::vector<std::string>& names, const std::function<bool(std::string_view)>& skip = {});
  // Main thread. Adds names to the last prefetch's (pictures a running scene finds it needs next)
  // and lets go of nothing, so the scene's own list and the next scene's stay.
  void prefetchAlso(const std::vector<std::string>& names, const std::function<bool(std::string_view)>& skip = {});
  // Main thread: the prepared picture for `name`, uploaded (waiting for its worker, or making it
  // here when none has started); nullopt when nothing was asked for that name or the search
  // folders have changed since.
  std::optional<PreparedPicture> take(std::string_view name);
  // Main thread: uploads finished pictures within the frame's budget. Runs by itself through
  // MainThreadQueue while there is work; tests may call it directly.
  void uploadSome();
  // Drops everything not taken and waits for running work (tests, shutdown).
  void clear();

  // Names asked for and not taken yet.
  size_t pending() const;

 private:
  enum class State { Queued, Running, Made };
  struct Job {
    std::string name;
    std::shared_ptr<const Files> files;  // the search setup the name resolves under
    State state = State::Queued;
    PreparedPicture result;
    std::optional<Image> image;  // made, waiting for its upload
    std::optional<PicturePart> part;  // or, for a picture of its own, just its content
    TextureAtlas::Settings atlas;     // as when it was asked for: which pictures are cut
    size_t pixels = 0;
    bool held = false;  // counted in held_ (made, not uploaded yet)
    unsigned long long call = 0;  // the last prefetch call that named it
  };

  // Queues what is not prepared or under way; `fresh` starts a new call and lets go of old ones.
  void enqueue(const std::vector<std::string>& names, const std::function<bool(std::string_view)>& skip, bool fresh);
  void startWorkers();
  void stopWorkers();
  void workerLoop();
  // The file's picture, or the generator's; fills everything but the texture.
  static void make(Job& job, const Generator& generator);
  void upload(Job& job);
  void schedulePump();                            // callers hold mutex_
  void dropLocked(const std::shared_ptr<Job>& job);  // callers hold mutex_
  static bool sameSearch(const Files& a, const Files& b);

  mutable std::mutex mutex_;
  std::condition_variable work_;  // a job was queued, or stop
  std::condition_variable made_;  // a job was made, or the held pixels dropped
  std::unordered_map<std::string, std::shared_ptr<Job>> jobs_;
  std::deque<std::shared_ptr<Job>> queue_;  // Queued jobs, oldest first
  std::deque<std::shared_ptr<Job>> ready_;  // Made jobs waiting for their upload
  std::vector<std::thread> workers_;
  Generator generator_;
  size_t held_ = 0;  // pixels made and not uploaded
  size_t uploadBudget_ = size_t{1} << 20;
  // Three frames of uploads (12 MB of pixels): more made ahead would only wait, in memory.
  size_t holdLimit_ = size_t{3} << 20;
  unsigned long long call_ = 0;
  int workerCount_ = 0;
  int running_ = 0;  // jobs being made, on workers or in take
  bool stop_ = false;
  bool pumpPosted_ = false;
};

}  // namespace vel
