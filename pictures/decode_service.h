// The decode service: pictures decoded on worker threads ahead of need.
//
// A ticket stands for one picture's decoding, a task that runs once:
//
//   Waiting ──(a worker or a taker starts it)──> Running ──> Done
//      ^                                            │
//      └──── (ahead of need: no room, cancelled) ───┘
//
// Waiting: nobody decodes it; it may be queued on the service's worker pool.
// Running: a worker or a taker decodes it; everyone else who wants the pixels
// waits for that one result. Done: the pixels, or the error with the partly
// decoded bitmap, are kept and handed to every taker. A decoding ahead of
// need that finds no room in the budget, or is cancelled, gives the ticket
// back to Waiting: whoever needs the pixels decodes it then (Take).
//
// Workers touch nothing but the ticket's bytes and their own bitmap; each
// ticket guards its state with its own lock. The memory budget is shared by
// every decoding of the service, ahead of need or not.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>

#include "base/worker_pool.h"
#include "pictures/bitmap.h"
#include "pictures/decode_limits.h"
#include "pictures/jpeg_image.h"

namespace pagefold {

class DecodeService;

class DecodeTicket : public std::enable_shared_from_this<DecodeTicket> {
public:
    using Loader = std::function<std::shared_ptr<const JpegData>()>;

    // The stored bytes: at once for a ticket made from them, after the
    // read for one made from a loader (read once, whoever asks first; the
    // others wait). Null when the read failed; the caller then reads for
    // itself and reports what it finds.
    std::shared_ptr<const JpegData> Data();

    // The decoded bitmap: handed over when Done, waited for while Running,
    // decoded here when Waiting. Raises the decoding's error, with `partial`
    // set to what was decoded before it (see DecodeJpeg).
    Bitmap Take(Bitmap& partial);

    // True once the pixels (or the failure) are there to take.
    bool Decoded() const;
    // True while the picture waits for a worker or is being decoded.
    bool InFlight() const;

    // Calls `settled` once the ticket is no longer in flight (decoded,
    // failed, given up or stopped): on the thread that settles it, or here
    // and now when it is settled already. It must not take long, and must
    // not call back into the ticket.
    void WhenSettled(std::function<void()> settled);

    // Gives up the decoding ahead of need: a queued ticket leaves the queue,
    // a running one is stopped. Whoever takes it later decodes it.
    void Cancel();

    // What a ticket shares with its service (and outlives it with).
    struct Shared;
    DecodeTicket(std::shared_ptr<Shared> shared, Loader loader, std::shared_ptr<const JpegData> data, bool quantize8Bit,
                 Point fit = {});

private:
    friend class DecodeService;
    enum class State { Waiting, Running, Done };
    enum class Outcome { Decoded, GivenBack };

    // The one decoding: reads the bytes, decodes them under the service's
    // limits and settles the ticket. Called with the ticket Running.
    Outcome Run(bool ahead);
    // Runs on a worker: decodes the ticket unless a taker has it already.
    void RunAhead();
    // The queued job will not run (the service stopped).
    void Dropped();
    void Settle(std::unique_lock<std::mutex>& lock);

    const std::shared_ptr<Shared> shared_;
    const Loader loader_;
    const bool quantize8Bit_;
    const Point fit_;
    std::atomic<bool> cancel_{false};  // a decoding ahead of need given up

    mutable std::mutex mutex_;
    std::condition_variable changed_;       // the state, or the bytes' read, changed
    State state_ = State::Waiting;          // guarded by mutex_
    WorkerPool::JobId job_ = 0;             // guarded by mutex_; 0: not queued
    std::shared_ptr<const JpegData> data_;  // guarded by mutex_
    bool dataTried_ = false;                // guarded by mutex_
    bool loading_ = false;                  // guarded by mutex_
    std::function<void()> settled_;         // guarded by mutex_
    Bitmap bitmap_;                         // guarded by mutex_
    std::exception_ptr error_;              // guarded by mutex_
};

class DecodeService {
public:
    // `workers` threads; 0 makes a service that decodes only when asked
    // (every ticket is decoded by its taker).
    explicit DecodeService(uint64_t memoryLimit = kDefaultPictureMemory, int workers = DefaultWorkers());
    // Stops the decodings in flight (they leave within a row) and waits for
    // the workers.
    ~DecodeService();
    DecodeService(const DecodeService&) = delete;
    DecodeService& operator=(const DecodeService&) = delete;

    // One or two, leaving a core for the window where the machine has few.
    static int DefaultWorkers();

    // A ticket for a picture whose bytes `load` reads (on a worker).
    // `ahead` queues it for the workers; otherwise it is decoded by its
    // first taker. A `fit` box (not 0 x 0) keeps only what the picture's
    // place in that box shows (DecodeLimits::FitWidth).
    std::shared_ptr<DecodeTicket> Submit(DecodeTicket::Loader load, bool quantize8Bit, bool ahead, Point fit = {});
    // A ticket for bytes already read.
    std::shared_ptr<DecodeTicket> Submit(std::shared_ptr<const JpegData> data, bool quantize8Bit, bool ahead,
                                         Point fit = {});

    // Stops everything in flight and refuses new work: for a window closing.
    void Stop();

    const std::shared_ptr<MemoryBudget>& Memory() const;

    // How many decodings ran to the end, on workers and on takers' threads
    // (for tests and benchmarks).
    int WorkerDecodes() const;
    int TakerDecodes() const;
    // How many decodings ahead were given up (no room, cancelled).
    int GivenUp() const;

private:
    std::shared_ptr<DecodeTicket> Queue(std::shared_ptr<DecodeTicket> ticket, bool ahead);

    std::shared_ptr<DecodeTicket::Shared> shared_;
    // The tickets reach it only while the service lives (weakly): the
    // service's end stops and joins its workers.
    std::shared_ptr<WorkerPool> pool_;
};

// Decodes `data` into `bitmap` (the synchronous path, shared by workers and
// takers), under `limits`.
void DecodePicture(const JpegData* data, bool quantize8Bit, Bitmap& bitmap, const DecodeLimits& limits);

}  // namespace pagefold
