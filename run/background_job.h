// One job at a time on a second thread: the owner hands a job over, goes on with its own
// work, and waits for the job where it needs what the job made.
//
// Made for jobs of tens of microseconds handed over thousands of times a second (the SHA-1
// of one image while the walk reads the next): waking a sleeping thread costs as much as
// such a job, so each side spins a short while before it sleeps. A side that has had
// nothing to do for that long sleeps, and costs nothing until it is wanted again.
#pragma once

#include <functional>
#include <memory>

class BackgroundJob {
public:
    BackgroundJob();
    // Waits for a job under way (what it threw is dropped), then ends the thread.
    ~BackgroundJob();
    BackgroundJob(BackgroundJob&&) noexcept;
    BackgroundJob& operator=(BackgroundJob&&) = delete;  // would drop a running thread
    BackgroundJob(const BackgroundJob&) = delete;
    BackgroundJob& operator=(const BackgroundJob&) = delete;

    // Runs `job` on the thread, which the first call starts. A job still under way is
    // waited for first (and what it threw is thrown here). Throws std::system_error when
    // no thread can be started.
    void start(std::function<void()> job);
    // Waits for the job handed over last and rethrows what it threw; returns at once when
    // none is under way.
    void wait();
    // Whether a job was handed over and not yet waited for.
    bool under_way() const;

private:
    struct Worker;
    std::unique_ptr<Worker> worker_;
};
