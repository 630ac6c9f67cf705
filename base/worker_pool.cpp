/*
 * Runs posted jobs on jthreads that wait on one condition variable under one mutex. Post appends a
 * job under the lock and wakes one worker. Stop empties the queue and requests each thread's stop.
 * The destructor joins the threads by clearing the vector.
 */
#include "base/worker_pool.h"

#include <algorithm>

#include "base/background_thread.h"

namespace pagefold {

WorkerPool::WorkerPool(int workers, const std::string& name, std::function<void()> onStart)
    : onStart_(std::move(onStart)), name_(name.substr(0, 15)) {
    for (int i = 0; i < workers; ++i) threads_.emplace_back([this](const std::stop_token& stop) { Work(stop); });
}

WorkerPool::~WorkerPool() {
    Stop();
    threads_.clear();  // asks each to stop (which wakes it) and joins
}

WorkerPool::JobId WorkerPool::Post(std::function<void()> run, std::function<void()> dropped) {
    JobId id = 0;
    {
        std::lock_guard lock(mutex_);
        // A refused job returns 0, which no accepted job gets because nextId_ starts at 1.
        if (stopped_ || threads_.empty()) return 0;
        id = nextId_++;
        queue_.push_back(Job{id, std::move(run), std::move(dropped)});
    }
    wake_.notify_one();
    return id;
}

bool WorkerPool::Remove(JobId job) {
    std::lock_guard lock(mutex_);
    const auto it = std::find_if(queue_.begin(), queue_.end(), [&](const Job& j) { return j.id == job; });
    if (it == queue_.end()) return false;
    queue_.erase(it);
    return true;
}

void WorkerPool::Stop() {
    std::deque<Job> dropped;
    {
        std::lock_guard lock(mutex_);
        stopped_ = true;
        dropped.swap(queue_);
    }
    // The queue is already empty, so a worker woken by its stop sees a false predicate and
    // returns.
    for (std::jthread& thread : threads_) thread.request_stop();
    // These callbacks run outside the lock, so one that calls Post or Remove does not block on
    // mutex_.
    for (Job& job : dropped)
        if (job.dropped) job.dropped();
}

void WorkerPool::Work(const std::stop_token& stop) {
    NameThisThread(name_);
    if (onStart_) onStart_();
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            // A stop request wakes the wait: the token is part of it.
            if (!wake_.wait(lock, stop, [&] { return !queue_.empty(); })) return;
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        // The job runs without the lock held, so Post and other workers can proceed meanwhile.
        job.run();
    }
}

}  // namespace pagefold
