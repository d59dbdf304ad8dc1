#include "run/background_job.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

#if defined(__x86_64__) || defined(__i386__) || defined(_M_X64)
#include <immintrin.h>
#endif

namespace {

enum State : int {
    IDLE,      // no job, or its end was taken by wait()
    POSTED,    // a job waits for the thread or runs
    FINISHED,  // the job ended; wait() has not taken it yet
    STOPPING,  // the owner is going: the thread ends
};

// Longer than the owner's gap between two jobs in a walk (a few tens of microseconds), far
// shorter than anything a person notices: past it, the waiting side sleeps.
constexpr auto SPIN_TIME = std::chrono::microseconds(200);

void relax()
{
#if defined(__x86_64__) || defined(__i386__) || defined(_M_X64)
    _mm_pause();
#else
    std::this_thread::yield();
#endif
}

}  // namespace

struct BackgroundJob::Worker {
    std::atomic<int> state{IDLE};
    // One flag and one condition for each side, set while that side sleeps: the other side
    // takes the mutex and notifies only then, so that a hand-over between two busy sides
    // makes no system call.
    std::atomic<bool> thread_asleep{false};
    std::atomic<bool> owner_asleep{false};
    std::mutex mutex;
    std::condition_variable wake_thread;
    std::condition_variable wake_owner;
    std::function<void()> job;
    std::exception_ptr failure;
    std::thread thread;

    // Spins, then sleeps, until `done(state)`; answers the state seen.
    template <typename Done>
    int await(Done done, std::atomic<bool>& asleep, std::condition_variable& wake)
    {
        auto spin_end = std::chrono::steady_clock::now() + SPIN_TIME;
        for (unsigned round = 1;; ++round) {
            int seen = state.load(std::memory_order_acquire);
            if (done(seen)) {
                return seen;
            }
            relax();
            if (round % 64 == 0 && std::chrono::steady_clock::now() > spin_end) {
                break;
            }
        }
        std::unique_lock<std::mutex> lock(mutex);
        // Set before the state is looked at again, and the other side sets the state
        // before it looks at this flag: one of the two sees the other's store.
        asleep.store(true);
        int seen = IDLE;
        wake.wait(lock, [&] { return done(seen = state.load()); });
        asleep.store(false);
        return seen;
    }

    void tell(int new_state, std::atomic<bool>& asleep, std::condition_variable& wake)
    {
        state.store(new_state);
        if (asleep.load()) {
            // Under the mutex, so that a side between its last look and its sleep cannot
            // miss the notice.
            std::lock_guard<std::mutex> lock(mutex);
            wake.notify_one();
        }
    }

    void run()
    {
        for (;;) {
            int seen = await([](int s) { return s == POSTED || s == STOPPING; }, thread_asleep, wake_thread);
            if (seen == STOPPING) {
                return;
            }
            try {
                job();
            } catch (...) {
                failure = std::current_exception();
            }
            job = nullptr;
            tell(FINISHED, owner_asleep, wake_owner);
        }
    }

    // Waits for a posted job's end and takes it: answers what the job threw.
    std::exception_ptr take_end()
    {
        if (state.load(std::memory_order_acquire) == IDLE) {
            return nullptr;
        }
        await([](int s) { return s == FINISHED; }, owner_asleep, wake_owner);
        state.store(IDLE, std::memory_order_relaxed);
        std::exception_ptr thrown = failure;
        failure = nullptr;
        return thrown;
    }
};

BackgroundJob::BackgroundJob() = default;
BackgroundJob::BackgroundJob(BackgroundJob&&) noexcept = default;

BackgroundJob::~BackgroundJob()
{
    if (!worker_) {
        return;
    }
    worker_->take_end();
    worker_->tell(STOPPING, worker_->thread_asleep, worker_->wake_thread);
    worker_->thread.join();
}

void BackgroundJob::start(std::function<void()> job)
{
    if (!worker_) {
        auto worker = std::make_unique<Worker>();
        worker->thread = std::thread([raw = worker.get()] { raw->run(); });
        worker_ = std::move(worker);
    }
    wait();
    worker_->job = std::move(job);
    worker_->tell(POSTED, worker_->thread_asleep, worker_->wake_thread);
}

void BackgroundJob::wait()
{
    if (!worker_) {
        return;
    }
    if (std::exception_ptr thrown = worker_->take_end()) {
        std::rethrow_exception(thrown);
    }
}

bool BackgroundJob::under_way() const { return worker_ && worker_->state.load() != IDLE; }
