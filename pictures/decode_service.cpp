#include "pictures/decode_service.h"

#include <thread>
#include <utility>

#include "base/background_thread.h"
#include "base/program_end.h"
#include "base/trace.h"
#include "pictures/jpeg_decoder.h"

namespace pagefold {

struct DecodeTicket::Shared {
    std::atomic<bool> stop{false};  // the service stopped: nothing runs any more
    std::shared_ptr<MemoryBudget> memory;
    std::weak_ptr<WorkerPool> pool;
    std::atomic<int> workerDecodes{0};
    std::atomic<int> takerDecodes{0};
    std::atomic<int> givenUp{0};
};

void DecodePicture(const JpegData* data, bool quantize8Bit, Bitmap& bitmap, const DecodeLimits& limits) {
    if (!data) return;
    DecodeJpeg(data->Bytes.data(), data->Bytes.size(), quantize8Bit, bitmap, limits);
}

// --- The ticket ---------------------------------------------------------------------

DecodeTicket::DecodeTicket(std::shared_ptr<Shared> shared, Loader loader, std::shared_ptr<const JpegData> data,
                           bool quantize8Bit, Point fit)
    : shared_(std::move(shared)),
      loader_(std::move(loader)),
      quantize8Bit_(quantize8Bit),
      fit_(fit),
      data_(std::move(data)),
      dataTried_(data_ != nullptr || !loader_) {}

std::shared_ptr<const JpegData> DecodeTicket::Data() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return !loading_; });
    if (dataTried_) return data_;
    loading_ = true;
    lock.unlock();
    std::shared_ptr<const JpegData> data;
    try {
        data = loader_();
    } catch (const std::exception& error) {
        // The reader of the picture reads again and reports.
        Trace(TraceTopic::Decode, "a picture's read ahead failed (%s); it is read again when needed", error.what());
    }
    lock.lock();
    data_ = std::move(data);
    dataTried_ = true;
    loading_ = false;
    changed_.notify_all();
    return data_;
}

bool DecodeTicket::Decoded() const {
    std::lock_guard lock(mutex_);
    return state_ == State::Done;
}

bool DecodeTicket::InFlight() const {
    std::lock_guard lock(mutex_);
    return state_ == State::Running || job_ != 0;
}

void DecodeTicket::WhenSettled(std::function<void()> settled) {
    {
        std::lock_guard lock(mutex_);
        if (state_ == State::Running || job_ != 0) {
            settled_ = std::move(settled);
            return;
        }
    }
    if (settled) settled();
}

void DecodeTicket::Settle(std::unique_lock<std::mutex>& lock) {
    changed_.notify_all();
    const std::function<void()> settled = std::exchange(settled_, nullptr);
    lock.unlock();
    if (settled) settled();
    lock.lock();
}

Bitmap DecodeTicket::Take(Bitmap& partial) {
    std::unique_lock lock(mutex_);
    // A worker decoding it: its result, not a second decoding.
    changed_.wait(lock, [&] { return state_ != State::Running; });
    if (state_ == State::Waiting) {
        // Not started, or given back: decoded here. A job still queued for
        // it is taken back first (if a worker has just taken it, the worker
        // finds the ticket running and leaves it).
        if (job_ != 0) {
            if (const auto pool = shared_->pool.lock()) pool->Remove(job_);
            job_ = 0;
        }
        state_ = State::Running;
        lock.unlock();
        Run(false);
        lock.lock();
    }
    partial = bitmap_;
    if (error_) std::rethrow_exception(error_);
    return bitmap_;
}

void DecodeTicket::RunAhead() {
    {
        std::lock_guard lock(mutex_);
        job_ = 0;
        if (state_ != State::Waiting) return;  // a taker has it
        state_ = State::Running;
        cancel_ = false;
    }
    Run(true);
}

DecodeTicket::Outcome DecodeTicket::Run(bool ahead) {
    const std::shared_ptr<const JpegData> data = Data();
    Bitmap bitmap;
    std::exception_ptr error;
    Outcome outcome = Outcome::Decoded;
    try {
        DecodeLimits limits;
        limits.Cancel = ahead ? &cancel_ : nullptr;  // a taker's own decoding is not cancelled
        limits.Stop = &shared_->stop;
        limits.Memory = shared_->memory;
        limits.NeedNow = !ahead;
        limits.FitWidth = fit_.X;
        limits.FitHeight = fit_.Y;
        DecodePicture(data.get(), quantize8Bit_, bitmap, limits);
    } catch (const NoRoomAhead&) {
        outcome = Outcome::GivenBack;
    } catch (const DecodeStopped&) {
        // Cancelled ahead of need: whoever needs the picture decodes it.
        // Stopped for good: the result says so.
        if (ahead && !shared_->stop && !ProgramEndRequested())
            outcome = Outcome::GivenBack;
        else
            error = std::current_exception();
    } catch (const std::exception& failure) {
        error = std::current_exception();
        // Kept for the taker, who reports it where the picture is shown.
        Trace(TraceTopic::Decode, "a picture failed to decode (%s); kept for the page that shows it", failure.what());
    } catch (...) {
        error = std::current_exception();
    }

    std::unique_lock lock(mutex_);
    if (outcome == Outcome::GivenBack) {
        Trace(TraceTopic::Decode, "a decoding ahead was given up (no room, or cancelled)");
        state_ = State::Waiting;
        ++shared_->givenUp;
    } else {
        bitmap_ = std::move(bitmap);
        error_ = error;
        state_ = State::Done;
        ++(ahead ? shared_->workerDecodes : shared_->takerDecodes);
    }
    cancel_ = false;
    Settle(lock);
    return outcome;
}

void DecodeTicket::Dropped() {
    std::unique_lock lock(mutex_);
    job_ = 0;
    Settle(lock);
}

void DecodeTicket::Cancel() {
    std::unique_lock lock(mutex_);
    if (job_ != 0) {
        const auto pool = shared_->pool.lock();
        if (pool && pool->Remove(job_)) {
            job_ = 0;
            Settle(lock);
            return;
        }
    }
    if (state_ == State::Running) cancel_ = true;  // a taker's own decoding does not look at it
}

// --- The service ----------------------------------------------------------------------

int DecodeService::DefaultWorkers() {
    const unsigned cores = std::thread::hardware_concurrency();
    if (cores >= 4) return 2;
    return 1;
}

DecodeService::DecodeService(uint64_t memoryLimit, int workers)
    : shared_(std::make_shared<DecodeTicket::Shared>()),
      pool_(std::make_shared<WorkerPool>(workers, "pagefold-decode", PrepareBackgroundThread)) {
    shared_->memory = std::make_shared<MemoryBudget>(memoryLimit);
    shared_->pool = pool_;
}

DecodeService::~DecodeService() {
    Stop();
    pool_.reset();  // joins the workers, unless a ticket is using the pool this moment
}

void DecodeService::Stop() {
    shared_->stop = true;
    pool_->Stop();  // the tickets queued hear that they were dropped
}

const std::shared_ptr<MemoryBudget>& DecodeService::Memory() const { return shared_->memory; }
int DecodeService::WorkerDecodes() const { return shared_->workerDecodes; }
int DecodeService::TakerDecodes() const { return shared_->takerDecodes; }
int DecodeService::GivenUp() const { return shared_->givenUp; }

std::shared_ptr<DecodeTicket> DecodeService::Submit(DecodeTicket::Loader load, bool quantize8Bit, bool ahead,
                                                    Point fit) {
    return Queue(std::make_shared<DecodeTicket>(shared_, std::move(load), nullptr, quantize8Bit, fit), ahead);
}

std::shared_ptr<DecodeTicket> DecodeService::Submit(std::shared_ptr<const JpegData> data, bool quantize8Bit, bool ahead,
                                                    Point fit) {
    return Queue(std::make_shared<DecodeTicket>(shared_, nullptr, std::move(data), quantize8Bit, fit), ahead);
}

std::shared_ptr<DecodeTicket> DecodeService::Queue(std::shared_ptr<DecodeTicket> ticket, bool ahead) {
    if (!ahead || pool_->Workers() == 0 || shared_->stop) return ticket;
    // The job's number goes into the ticket before a worker can take it: the
    // ticket's lock is held while it is posted.
    std::lock_guard lock(ticket->mutex_);
    const std::weak_ptr<DecodeTicket> weak = ticket;
    ticket->job_ = pool_->Post(
        [weak] {
            if (const auto t = weak.lock()) t->RunAhead();
        },
        [weak] {
            if (const auto t = weak.lock()) t->Dropped();
        });
    return ticket;
}

}  // namespace pagefold
