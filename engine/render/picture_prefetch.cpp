#include "engine/render/picture_prefetch.h"

#include <algorithm>
#include <cstring>

#include "engine/base/picture_budget.h"
#include "engine/render/image_io.h"
#include "engine/render/main_thread_queue.h"
#include "engine/render/texture.h"
#include "engine/render/texture_atlas.h"
#include "engine/render/texture_cache.h"

namespace vel {
namespace {

// Leaves cores to the main thread and the GL driver's own threads.
int defaultWorkers() {
  const int cores = static_cast<int>(std::thread::hardware_concurrency());
  return std::clamp(cores - 2, 1, 3);
}

template <class T>
void eraseOne(std::deque<T>& d, const T& item) {
  if (auto it = std::find(d.begin(), d.end(), item); it != d.end()) d.erase(it);
}

}  // namespace

PicturePrefetch& PicturePrefetch::instance() {
  static PicturePrefetch prefetch;
  return prefetch;
}

PicturePrefetch::PicturePrefetch() { workerCount_ = defaultWorkers(); }

PicturePrefetch::~PicturePrefetch() { stopWorkers(); }

void PicturePrefetch::setGenerator(Generator generator) {
  std::lock_guard lock(mutex_);
  generator_ = std::move(generator);
}

void PicturePrefetch::setWorkers(int count) {
  stopWorkers();
  std::lock_guard lock(mutex_);
  workerCount_ = std::max(0, count);
}

void PicturePrefetch::startWorkers() {
  stop_ = false;
  for (int i = 0; i < workerCount_; ++i) workers_.emplace_back([this] { workerLoop(); });
}

void PicturePrefetch::stopWorkers() {
  std::vector<std::thread> workers;
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
    workers.swap(workers_);
  }
  work_.notify_all();
  for (std::thread& t : workers) t.join();
}

bool PicturePrefetch::sameSearch(const Files& a, const Files& b) {
  return a.resourceRoot() == b.resourceRoot() && a.searchPaths() == b.searchPaths();
}

void PicturePrefetch::make(Job& job, const Generator& generator) {
  const std::string full = job.files->fullPathForFilename(job.name);
  PreparedPicture& r = job.result;
  r.key = full.empty() ? job.name : full;
  r.onDisk = r.key != job.name || Files::existsOnDisk(r.key);
  std::optional<Image> img;
  if (r.onDisk) img = loadImageFile(r.key, &r.why);
  if (!img && generator) {
    img = generator(job.name);
    if (!img || img->empty()) return;
    r.placeholder = true;
  }
  if (!img) return;
  r.width = img->width;
  r.height = img->height;
  // A picture of its own keeps only its content: cut here, it waits and uploads smaller.
  if (!TextureAtlas::takes(job.atlas, img->width, img->height)) job.part = cutToContent(*img);
  if (job.part) {
    job.pixels = static_cast<size_t>(job.part->where.area());
  } else {
    job.pixels = static_cast<size_t>(img->width) * static_cast<size_t>(img->height);
    job.image = std::move(img);
  }
}

// The whole picture again from its content (a rare path: the budget or the GPU wants it smaller).
static Image wholeFrom(const PicturePart& part) {
  Image img = Image::blank(part.width, part.height);
  const size_t rowBytes = static_cast<size_t>(part.where.width) * 4;
  for (int y = 0; y < part.where.height; ++y)
    std::memcpy(img.at(part.where.x, part.where.y + y), part.pixels.at(0, y), rowBytes);
  unpremultiplyAlpha(img);
  return img;
}

void PicturePrefetch::upload(Job& job) {
  const std::string& key = job.result.placeholder ? job.name : job.result.key;
  if (job.part) {
    const PicturePart& part = *job.part;
    const PictureBudget::Fit fit =
        PictureBudget::instance().fit(key, part.width, part.height, TextureCache::instance().keptBytes());
    if (fit.width == part.width && fit.height == part.height) job.result.texture = Texture::fromPart(part, key);
    if (!job.result.texture) job.image = wholeFrom(part);
    job.part.reset();
  }
  if (!job.image) return;
  // The same budget a load on the spot keeps to (the warning names the picture once).
  Image kept = PictureBudget::instance().keep(key, std::move(*job.image), TextureCache::instance().keptBytes());
  job.result.width = kept.width;
  job.result.height = kept.height;
  job.result.texture = TextureAtlas::instance().add(std::move(kept), key);
  job.image.reset();
}

void PicturePrefetch::workerLoop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    work_.wait(lock, [this] { return stop_ || (!queue_.empty() && held_ < holdLimit_); });
    if (stop_) return;
    std::shared_ptr<Job> job = queue_.front();
    queue_.pop_front();
    job->state = State::Running;
    ++running_;
    const Generator generator = generator_;
    lock.unlock();
    make(*job, generator);
    lock.lock();
    job->state = State::Made;
    --running_;
    const auto it = jobs_.find(job->name);
    if (it != jobs_.end() && it->second == job) {
      job->held = true;
      held_ += job->pixels;
      ready_.push_back(job);
      schedulePump();
    } else {
      job->image.reset();  // dropped while it was made
      job->part.reset();
    }
    made_.notify_all();
  }
}

void PicturePrefetch::schedulePump() {
  if (pumpPosted_) return;
  pumpPosted_ = true;
  MainThreadQueue::instance().post([this] {
    {
      std::lock_guard lock(mutex_);
      pumpPosted_ = false;
    }
    uploadSome();
    std::lock_guard lock(mutex_);
    if (!ready_.empty()) schedulePump();
  });
}

void PicturePrefetch::dropLocked(const std::shared_ptr<Job>& job) {
  if (job->held) held_ -= job->pixels;
  job->held = false;
  eraseOne(queue_, job);
  eraseOne(ready_, job);
  jobs_.erase(job->name);
}

void PicturePrefetch::prefetch(const std::vector<std::string>& names, const std::function<bool(std::string_view)>& skip) {
  enqueue(names, skip, true);
}

void PicturePrefetch::prefetchAlso(const std::vector<std::string>& names,
                                   const std::function<bool(std::string_view)>& skip) {
  enqueue(names, skip, false);
}

void PicturePrefetch::enqueue(const std::vector<std::string>& names, const std::function<bool(std::string_view)>& skip,
                              bool fresh) {
  if (workerCount_ == 0) return;  // nothing ahead: every picture is made when it is loaded
  std::vector<std::string> wanted;
  wanted.reserve(names.size());
  for (const std::string& n : names) {
    if (!n.empty() && !(skip && skip(n))) wanted.push_back(n);
  }
  auto files = std::make_shared<const Files>(Files::instance());
  std::vector<std::shared_ptr<Job>> dropped;  // textures go outside the lock
  {
    std::lock_guard lock(mutex_);
    if (fresh || call_ == 0) ++call_;
    for (const std::string& n : wanted) {
      if (auto it = jobs_.find(n); it != jobs_.end()) {
        it->second->call = call_;
        continue;
      }
      auto job = std::make_shared<Job>();
      job->name = n;
      job->files = files;
      job->atlas = TextureAtlas::instance().settings();
      job->call = call_;
      jobs_.emplace(n, job);
      queue_.push_back(std::move(job));
    }
    // Named by this call or the one before (the loading screen's warm-up outlives the main
    // screen's own call); older ones were not needed.
    if (fresh) {
      for (const auto& [name, job] : jobs_) {
        if (job->call + 1 < call_) dropped.push_back(job);
      }
    }
    for (const auto& job : dropped) dropLocked(job);
    if (workers_.empty() && !queue_.empty()) startWorkers();
  }
  work_.notify_all();
}

std::optional<PreparedPicture> PicturePrefetch::take(std::string_view name) {
  std::shared_ptr<Job> job;
  {
    std::unique_lock lock(mutex_);
    const auto it = jobs_.find(std::string(name));
    if (it == jobs_.end()) return std::nullopt;
    job = it->second;
    if (!sameSearch(*job->files, Files::instance())) {
      dropLocked(job);
      lock.unlock();
      work_.notify_all();
      return std::nullopt;
    }
    if (job->state == State::Queued) {
      // No worker has it yet: made here, now, as the cache would have.
      eraseOne(queue_, job);
      job->state = State::Running;
      const Generator generator = generator_;
      lock.unlock();
      make(*job, generator);
      lock.lock();
      job->state = State::Made;
    } else {
      made_.wait(lock, [&] { return job->state == State::Made; });
    }
    dropLocked(job);
  }
  work_.notify_all();
  upload(*job);
  return std::move(job->result);
}

void PicturePrefetch::uploadSome() {
  size_t spent = 0;
  for (;;) {
    std::shared_ptr<Job> job;
    {
      std::lock_guard lock(mutex_);
      if (ready_.empty()) return;
      if (spent > 0 && spent + ready_.front()->pixels > uploadBudget_) return;
      job = ready_.front();
      ready_.pop_front();
    }
    spent += job->pixels;
    upload(*job);  // only the main thread touches a made job
    {
      // Uploaded, its pixels are the GPU's now: the workers may make the next ones.
      std::lock_guard lock(mutex_);
      if (job->held) held_ -= job->pixels;
      job->held = false;
    }
    work_.notify_all();
  }
}

void PicturePrefetch::clear() {
  std::unordered_map<std::string, std::shared_ptr<Job>> gone;
  {
    std::unique_lock lock(mutex_);
    gone.swap(jobs_);
    queue_.clear();
    ready_.clear();
    held_ = 0;
    made_.wait(lock, [this] { return running_ == 0; });
  }
  work_.notify_all();
}

size_t PicturePrefetch::pending() const {
  std::lock_guard lock(mutex_);
  return jobs_.size();
}

}  // namespace vel
