#pragma once
// Hands work finished on worker threads back to the main thread. The director calls runPending()
// once at the start of every frame, so a completion posted during frame N runs at the start of a
// later frame, never inside the call that started the work.
#include <cstddef>
#include <functional>
#include <list>
#include <mutex>
#include <thread>
#include <vector>

namespace vel {

class MainThreadQueue {
 public:
  static MainThreadQueue& instance();
  MainThreadQueue() = default;
  ~MainThreadQueue();
  MainThreadQueue(const MainThreadQueue&) = delete;
  MainThreadQueue& operator=(const MainThreadQueue&) = delete;

  // Any thread. Runs at the next runPending(); tasks posted from a running task wait one more call.
  void post(std::function<void()> task);
  // Runs `work` on a worker thread, then `done` on the main thread at a later runPending().
  void runAsync(std::function<void()> work, std::function<void()> done);
  // Main thread only.
  void runPending();
  // Jobs whose completion has not run yet.
  size_t outstanding() const;
  // Joins every worker (shutdown, tests); their completions stay queued for runPending().
  void waitForWorkers();

 private:
  struct Worker {
    std::thread thread;
    bool finished = false;
  };
  void joinFinished(bool all);

  mutable std::mutex mutex_;
  std::vector<std::function<void()>> tasks_;
  std::list<Worker> workers_;
  size_t outstanding_ = 0;
};

}  // namespace vel
