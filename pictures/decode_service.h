// The decode service: pictures decoded on worker threads ahead of need.
//
// A ticket stands for one picture's decoding. Whoever needs the pixels takes
// them from the ticket (Take): decoded already, they are handed over; being
// decoded by a worker, the taker waits for that result; not started (or
// given up ahead of need: no room, cancelled), they are decoded right there,
// on the taker's thread. Either way a picture is decoded once per ticket and
// every taker gets the same pixels, or the same error with the same partly
// decoded bitmap.
//
// Workers touch nothing but the ticket's bytes and their own bitmap; the
// hand-over is under the service's lock. The memory budget is shared by
// every decoding of the service, ahead of need or not.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "pictures/bitmap.h"
#include "pictures/decode_limits.h"
#include "pictures/jpeg_image.h"

namespace pagefold {

class DecodeService;

class DecodeTicket {
public:
    using Loader = std::function<std::shared_ptr<const TJPEGData>()>;

    // The stored bytes: at once for a ticket made from them, after the
    // worker's read for one made from a loader (waiting for it). Null when
    // the read failed or was never made; the caller then reads for itself.
    std::shared_ptr<const TJPEGData> Data();

    // The decoded bitmap; raises the decoding's error, with `partial` set to
    // what was decoded before it (see DecodeJpeg).
    TBitmap Take(TBitmap& partial);

    // True once the pixels (or the failure) are there to take.
    bool Decoded() const;
    // True while the picture waits for a worker or is being decoded.
    bool InFlight() const;

    // Calls `settled` once the ticket is no longer in flight (decoded,
    // failed, given up or stopped): on the thread that settles it, or here
    // and now when it is settled already. It must not take long, and must
    // not call back into the service.
    void WhenSettled(std::function<void()> settled);

    // Gives up the decoding ahead of need: a queued ticket leaves the queue,
    // a running one is stopped. Whoever takes it later decodes it. (The
    // ticket keeps what it needs of its service, so this is safe whenever.)
    void Cancel();

private:
    friend class DecodeService;
    enum class State { Queued, Running, Done, Left };

    struct Core;
    DecodeTicket(std::shared_ptr<Core> core, Loader loader, std::shared_ptr<const TJPEGData> data, bool quantize8Bit);

    std::shared_ptr<Core> core_;
    Loader loader_;
    std::shared_ptr<const TJPEGData> data_;
    bool dataTried_ = false;
    bool loading_ = false;
    const bool quantize8Bit_;
    State state_ = State::Queued;
    bool inQueue_ = false;
    std::atomic<bool> cancel_{false};
    std::function<void()> settled_;
    TBitmap bitmap_;
    std::exception_ptr error_;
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
    // first taker.
    std::shared_ptr<DecodeTicket> Submit(DecodeTicket::Loader load, bool quantize8Bit, bool ahead);
    // A ticket for bytes already read.
    std::shared_ptr<DecodeTicket> Submit(std::shared_ptr<const TJPEGData> data, bool quantize8Bit, bool ahead);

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
    void Work(std::stop_token stop);
    std::shared_ptr<DecodeTicket> Queue(std::shared_ptr<DecodeTicket> ticket, bool ahead);

    std::shared_ptr<DecodeTicket::Core> core_;
    std::vector<std::jthread> workers_;
};

// Decodes `data` into `bitmap` (the synchronous path, shared by workers and
// takers), under `limits`.
void DecodePicture(const TJPEGData* data, bool quantize8Bit, TBitmap& bitmap, const DecodeLimits& limits);

}  // namespace pagefold
