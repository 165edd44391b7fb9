/*
 * Runs jobs on threads of their own and queues their completions for runPending(). One mutex
 * guards the task list, the worker list and the count, and no task, job or join runs while it is
 * held. A finished worker marks itself under that lock, and a later runPending() joins it.
 */
#include "engine/render/main_thread_queue.h"

namespace vel {

MainThreadQueue& MainThreadQueue::instance() {
  static MainThreadQueue q;
  return q;
}

MainThreadQueue::~MainThreadQueue() { waitForWorkers(); }

void MainThreadQueue::post(std::function<void()> task) {
  std::lock_guard lock(mutex_);
  tasks_.push_back(std::move(task));
}

void MainThreadQueue::runAsync(std::function<void()> work, std::function<void()> done) {
  std::lock_guard lock(mutex_);
  ++outstanding_;
  workers_.emplace_back();
  Worker* w = &workers_.back();  // list nodes keep their address
  w->thread = std::thread([this, w, work = std::move(work), done = std::move(done)]() mutable {
    if (work) work();
    std::lock_guard inner(mutex_);
    tasks_.push_back([this, done = std::move(done)] {
      {
        // Counted down first, so `done` no longer sees its own job as outstanding.
        std::lock_guard l(mutex_);
        --outstanding_;
      }
      if (done) done();
    });
    w->finished = true;
  });
}

void MainThreadQueue::runPending() {
  joinFinished(false);
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard lock(mutex_);
    batch.swap(tasks_);
  }
  for (auto& t : batch) t();
}

size_t MainThreadQueue::outstanding() const {
  std::lock_guard lock(mutex_);
  return outstanding_;
}

void MainThreadQueue::waitForWorkers() { joinFinished(true); }

void MainThreadQueue::joinFinished(bool all) {
  std::list<Worker> done;
  {
    std::lock_guard lock(mutex_);
    for (auto it = workers_.begin(); it != workers_.end();) {
      auto next = std::next(it);
      if (all || it->finished) done.splice(done.end(), workers_, it);
      it = next;
    }
  }
  // Joined without the lock, because a worker still running needs it to queue its completion.
  for (auto& w : done) w.thread.join();
}

}  // namespace vel
