// A small pool of named worker threads that run posted jobs in the order
// they were posted. A job still waiting can be taken back (Remove); stopping
// the pool drops the waiting jobs (each hears of it) and wakes every worker
// at once, whatever it waits for.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace pagefold {

class WorkerPool {
public:
    using JobId = uint64_t;

    // `workers` threads named `name` (at most 15 characters show), each of
    // which runs `onStart` first (to block signals, set its priority). With
    // 0 workers every job posted is dropped at once.
    WorkerPool(int workers, const std::string& name, std::function<void()> onStart = {});
    // Stops the pool and waits for the jobs running to return.
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Queues `run`; `dropped` is called instead if the pool stops before
    // the job runs, on the thread that stops it. Returns the job's number,
    // or 0 when the job is refused (the pool stopped, or has no workers):
    // then neither is called.
    JobId Post(std::function<void()> run, std::function<void()> dropped = {});
    // Takes a waiting job back: true when it was still waiting (it will
    // neither run nor be dropped), false when it runs or ran already.
    bool Remove(JobId job);
    // Refuses new jobs, drops the waiting ones, wakes every worker; the jobs
    // running finish. Returns at once; the destructor waits for them.
    void Stop();

    int Workers() const { return static_cast<int>(threads_.size()); }

private:
    struct Job {
        JobId id;
        std::function<void()> run;
        std::function<void()> dropped;
    };
    void Work(const std::stop_token& stop);

    std::mutex mutex_;
    std::condition_variable_any wake_;  // a job posted; stopping wakes it through the stop tokens
    std::deque<Job> queue_;             // guarded by mutex_
    JobId nextId_ = 1;                  // guarded by mutex_
    bool stopped_ = false;              // guarded by mutex_
    std::function<void()> onStart_;
    std::string name_;
    std::vector<std::jthread> threads_;  // last: they start once everything above is ready
};

}  // namespace pagefold
