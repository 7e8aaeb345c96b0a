#include "engine/base/Tasks.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/base/ErrorHook.h"

namespace engine {

namespace {

class Pool {
 public:
  Pool() { startWorkers(); }
  ~Pool() { joinWorkers(); }

  // Lets the workers finish every queued job, then joins them (frame thread only). The next
  // start() starts new workers.
  void joinWorkers() {
    {
      std::lock_guard l(m_);
      stop_ = true;
    }
    cv_.notify_all();
    for (auto& t : workers_) t.join();
    workers_.clear();
    // The flag is cleared only after the joins: a worker that missed it would go on waiting and
    // the join would never return.
    std::lock_guard l(m_);
    stop_ = false;
  }

  void start(Task work, Task done) {
    if (workers_.empty()) startWorkers();
    {
      std::lock_guard l(m_);
      ++pending_;
      ++running_;
      jobs_.push_back({std::move(work), std::move(done), next_++});
    }
    cv_.notify_one();
  }

  void post(Task fn) {
    std::lock_guard l(m_);
    ready_.push_back({next_++, std::move(fn)});
  }

  // Runs the ready completions. The batch buffer is kept between frames so an idle
  // frame allocates nothing; a completion that drains again (nested) gets its own batch.
  int drain(bool waitForRunning) {
    std::vector<Task> batch;
    batch.swap(spare_);
    {
      std::unique_lock l(m_);
      if (waitForRunning) {
        idle_.wait(l, [this] { return running_ == 0; });
        // Workers finish in any order: run the completions in the order their work was asked
        // for, so every run sees the same order (and the same textures queue for upload in the
        // same order, which decides in which frame each one is handed over).
        std::stable_sort(ready_.begin(), ready_.end(),
                         [](const Ready& a, const Ready& b) { return a.order < b.order; });
      }
      while (!ready_.empty()) {
        batch.push_back(std::move(ready_.front().fn));
        ready_.pop_front();
      }
    }
    for (auto& fn : batch) runGuarded(fn);
    int n = int(batch.size());
    batch.clear();
    if (spare_.capacity() < batch.capacity()) spare_.swap(batch);
    return n;
  }

  int pending() {
    std::lock_guard l(m_);
    return pending_ + int(ready_.size());
  }

  std::atomic<bool> deterministic{false};

 private:
  struct Job {
    Task work, done;
    uint64_t order = 0;
  };
  // A completion and when it was asked for (a job's start or a post).
  struct Ready {
    uint64_t order = 0;
    Task fn;
  };

  void startWorkers() {
    // Two to four workers: 1 core, or 0 for unknown, gives 2, and 16 cores give 4.
    unsigned n = std::max(2u, std::min(4u, std::thread::hardware_concurrency()));
    for (unsigned i = 0; i < n; ++i) workers_.emplace_back([this] { loop(); });
  }

  void loop() {
    for (;;) {
      Job job;
      {
        std::unique_lock l(m_);
        cv_.wait(l, [this] { return stop_ || !jobs_.empty(); });
        if (stop_ && jobs_.empty()) return;
        job = std::move(jobs_.front());
        jobs_.pop_front();
      }
      if (job.work) job.work();
      {
        std::lock_guard l(m_);
        Task done = std::move(job.done);
        ready_.push_back({job.order, [this, done = std::move(done)] {
                            {
                              std::lock_guard l2(m_);
                              --pending_;
                            }
                            if (done) done();
                          }});
        --running_;
      }
      idle_.notify_all();
    }
  }

  std::mutex m_;
  std::condition_variable cv_, idle_;
  std::deque<Job> jobs_;
  std::deque<Ready> ready_;
  std::vector<Task> spare_;  // frame thread only
  std::vector<std::thread> workers_;
  int pending_ = 0, running_ = 0;
  uint64_t next_ = 0;  // the order of the next job started or completion posted
  bool stop_ = false;
};

Pool& pool() {
  static Pool p;
  return p;
}

}  // namespace

void runAsync(Task work, Task done) { pool().start(std::move(work), std::move(done)); }
void postToFrameThread(Task fn) { pool().post(std::move(fn)); }
int drainCompletions() { return pool().drain(pool().deterministic.load()); }
void setDeterministicTasks(bool on) { pool().deterministic = on; }
bool deterministicTasks() { return pool().deterministic.load(); }
int pendingTasks() { return pool().pending(); }
void joinWorkers() { pool().joinWorkers(); }
// Loops because a completion may start further jobs. It waits for the workers even when
// deterministic mode is off.
void finishAllTasks() {
  while (pendingTasks() > 0) pool().drain(true);
}

}  // namespace engine
