#include "pictures/decode_service.h"

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <csignal>
#include <utility>

#include "base/program_end.h"
#include "pictures/jpeg_decoder.h"

namespace pagefold {

struct DecodeTicket::Core {
    std::mutex mutex;
    std::condition_variable changed;  // work queued, a ticket done, bytes read, stop
    std::deque<std::shared_ptr<DecodeTicket>> queue;
    std::atomic<bool> stop{false};
    std::shared_ptr<MemoryBudget> memory;
    int workerDecodes = 0;
    int takerDecodes = 0;
    int givenUp = 0;

    // Reads the ticket's bytes once, whoever asks first; the others wait.
    // Called and returns with `lock` held.
    void LoadData(DecodeTicket& ticket, std::unique_lock<std::mutex>& lock) {
        changed.wait(lock, [&] { return !ticket.loading_; });
        if (ticket.dataTried_ || !ticket.loader_) return;
        ticket.loading_ = true;
        lock.unlock();
        std::shared_ptr<const TJPEGData> data;
        try {
            data = ticket.loader_();
        } catch (...) {
            data = nullptr;  // the reader of the picture reads again and reports
        }
        lock.lock();
        ticket.data_ = std::move(data);
        ticket.dataTried_ = true;
        ticket.loading_ = false;
        changed.notify_all();
    }

    // The ticket's settled callback, once, taken under the lock to be called
    // after it.
    static std::function<void()> Settle(DecodeTicket& ticket) { return std::exchange(ticket.settled_, nullptr); }

    void Unqueue(DecodeTicket& ticket) {
        if (!ticket.inQueue_) return;
        queue.erase(std::find_if(queue.begin(), queue.end(), [&](const auto& t) { return t.get() == &ticket; }));
        ticket.inQueue_ = false;
    }
};

void DecodePicture(const TJPEGData* data, bool quantize8Bit, TBitmap& bitmap, const DecodeLimits& limits) {
    if (!data) return;
    DecodeJpeg(data->Bytes.data(), data->Bytes.size(), quantize8Bit, bitmap, limits);
}

DecodeTicket::DecodeTicket(std::shared_ptr<Core> core, Loader loader, std::shared_ptr<const TJPEGData> data,
                           bool quantize8Bit)
    : core_(std::move(core)),
      loader_(std::move(loader)),
      data_(std::move(data)),
      dataTried_(data_ != nullptr),
      quantize8Bit_(quantize8Bit) {}

std::shared_ptr<const TJPEGData> DecodeTicket::Data() {
    std::unique_lock lock(core_->mutex);
    core_->LoadData(*this, lock);
    return data_;
}

bool DecodeTicket::Decoded() const {
    std::lock_guard lock(core_->mutex);
    return state_ == State::Done;
}

void DecodeTicket::WhenSettled(std::function<void()> settled) {
    {
        std::lock_guard lock(core_->mutex);
        if (state_ == State::Queued || state_ == State::Running) {
            settled_ = std::move(settled);
            return;
        }
    }
    if (settled) settled();
}

bool DecodeTicket::InFlight() const {
    std::lock_guard lock(core_->mutex);
    return state_ == State::Queued || state_ == State::Running;
}

TBitmap DecodeTicket::Take(TBitmap& partial) {
    std::unique_lock lock(core_->mutex);
    for (;;) {
        if (state_ == State::Done) {
            partial = bitmap_;
            if (error_) std::rethrow_exception(error_);
            return bitmap_;
        }
        if (state_ != State::Running) break;
        core_->changed.wait(lock);  // a worker has it: its result, not a second decoding
    }
    // Not started, or given up ahead of need: decoded here.
    core_->Unqueue(*this);
    state_ = State::Running;
    core_->LoadData(*this, lock);
    const std::shared_ptr<const TJPEGData> data = data_;
    lock.unlock();

    TBitmap bitmap;
    std::exception_ptr error;
    try {
        DecodeLimits limits;
        limits.Stop = &core_->stop;
        limits.Memory = core_->memory;
        limits.NeedNow = true;
        DecodePicture(data.get(), quantize8Bit_, bitmap, limits);
    } catch (...) {
        error = std::current_exception();
    }

    lock.lock();
    bitmap_ = bitmap;
    error_ = error;
    state_ = State::Done;
    ++core_->takerDecodes;
    core_->changed.notify_all();
    const std::function<void()> settled = Core::Settle(*this);
    lock.unlock();
    if (settled) settled();
    partial = bitmap;
    if (error) std::rethrow_exception(error);
    return bitmap;
}

int DecodeService::DefaultWorkers() {
    const unsigned cores = std::thread::hardware_concurrency();
    if (cores >= 4) return 2;
    return 1;
}

DecodeService::DecodeService(uint64_t memoryLimit, int workers) : core_(std::make_shared<DecodeTicket::Core>()) {
    core_->memory = std::make_shared<MemoryBudget>(memoryLimit);
    for (int i = 0; i < workers; ++i) workers_.emplace_back([this](std::stop_token stop) { Work(stop); });
}

DecodeService::~DecodeService() {
    Stop();
    workers_.clear();  // joins
}

void DecodeService::Stop() {
    std::vector<std::function<void()>> settled;
    {
        std::lock_guard lock(core_->mutex);
        core_->stop = true;
        for (auto& ticket : core_->queue) {
            ticket->inQueue_ = false;
            ticket->state_ = DecodeTicket::State::Left;
            settled.push_back(DecodeTicket::Core::Settle(*ticket));
        }
        core_->queue.clear();
    }
    core_->changed.notify_all();
    for (auto& call : settled)
        if (call) call();
}

const std::shared_ptr<MemoryBudget>& DecodeService::Memory() const { return core_->memory; }

int DecodeService::WorkerDecodes() const {
    std::lock_guard lock(core_->mutex);
    return core_->workerDecodes;
}

int DecodeService::GivenUp() const {
    std::lock_guard lock(core_->mutex);
    return core_->givenUp;
}

int DecodeService::TakerDecodes() const {
    std::lock_guard lock(core_->mutex);
    return core_->takerDecodes;
}

std::shared_ptr<DecodeTicket> DecodeService::Submit(DecodeTicket::Loader load, bool quantize8Bit, bool ahead) {
    return Queue(std::shared_ptr<DecodeTicket>(new DecodeTicket(core_, std::move(load), nullptr, quantize8Bit)),
                 ahead);
}

std::shared_ptr<DecodeTicket> DecodeService::Submit(std::shared_ptr<const TJPEGData> data, bool quantize8Bit,
                                                    bool ahead) {
    return Queue(std::shared_ptr<DecodeTicket>(new DecodeTicket(core_, nullptr, std::move(data), quantize8Bit)),
                 ahead);
}

std::shared_ptr<DecodeTicket> DecodeService::Queue(std::shared_ptr<DecodeTicket> ticket, bool ahead) {
    std::lock_guard lock(core_->mutex);
    if (!ahead || workers_.empty() || core_->stop) {
        ticket->state_ = DecodeTicket::State::Left;
        return ticket;
    }
    ticket->inQueue_ = true;
    core_->queue.push_back(ticket);
    core_->changed.notify_all();
    return ticket;
}

void DecodeTicket::Cancel() {
    std::function<void()> settled;
    {
        std::lock_guard lock(core_->mutex);
        if (inQueue_) {
            core_->Unqueue(*this);
            state_ = State::Left;
            settled = Core::Settle(*this);
        } else if (state_ == State::Running) {
            cancel_ = true;  // a taker's own decoding does not look at it
        }
    }
    if (settled) settled();
}

void DecodeService::Work(std::stop_token stop) {
    // Termination signals are the window's to handle, never a worker's.
    sigset_t signals;
    sigemptyset(&signals);
    for (int s : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) sigaddset(&signals, s);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    // Decoding ahead is batch work: the window's thread, woken for input or
    // a tick, runs before it. Its share of the processor stays the window's,
    // though: the window waits for a picture a worker is decoding, and a
    // worker below the window's priority (a nice value) would make it wait
    // behind every other busy program on the machine, for many seconds.
    sched_param batch{};
    batch.sched_priority = 0;
    if (pthread_setschedparam(pthread_self(), SCHED_BATCH, &batch) != 0) {
        // Not available here: the worker runs as the window's thread does.
    }

    std::unique_lock lock(core_->mutex);
    for (;;) {
        core_->changed.wait(lock, [&] { return core_->stop || stop.stop_requested() || !core_->queue.empty(); });
        if (core_->stop || stop.stop_requested()) return;
        std::shared_ptr<DecodeTicket> ticket = core_->queue.front();
        core_->queue.pop_front();
        ticket->inQueue_ = false;
        ticket->state_ = DecodeTicket::State::Running;
        ticket->cancel_ = false;
        core_->LoadData(*ticket, lock);
        const std::shared_ptr<const TJPEGData> data = ticket->data_;
        lock.unlock();

        TBitmap bitmap;
        std::exception_ptr error;
        bool givenUp = false;
        try {
            DecodeLimits limits;
            limits.Cancel = &ticket->cancel_;
            limits.Stop = &core_->stop;
            limits.Memory = core_->memory;
            limits.NeedNow = false;
            DecodePicture(data.get(), ticket->quantize8Bit_, bitmap, limits);
        } catch (const ENoRoomAhead&) {
            givenUp = true;
        } catch (const EDecodeStopped&) {
            // Cancelled: whoever needs the picture decodes it. Stopped for
            // good: the result says so.
            givenUp = !core_->stop && !ProgramEndRequested();
            if (!givenUp) error = std::current_exception();
        } catch (...) {
            error = std::current_exception();
        }

        lock.lock();
        if (givenUp) {
            ticket->state_ = DecodeTicket::State::Left;
            ++core_->givenUp;
        } else {
            ticket->bitmap_ = std::move(bitmap);
            ticket->error_ = error;
            ticket->state_ = DecodeTicket::State::Done;
            ++core_->workerDecodes;
        }
        ticket->cancel_ = false;
        core_->changed.notify_all();
        if (const std::function<void()> settled = DecodeTicket::Core::Settle(*ticket)) {
            lock.unlock();
            settled();
            lock.lock();
        }
    }
}

}  // namespace pagefold
