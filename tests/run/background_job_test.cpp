// The second thread that computes an image's digest while the walk reads on: every job
// runs once, in the order handed over, and its effects are seen after wait(); what a job
// throws comes back to the owner; a side that slept past its spin is woken; the end of the
// owner waits for a job under way.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include "run/background_job.h"

namespace {

TEST(BackgroundJob, RunsEachJobOnceInOrderAndItsWritesAreSeenAfterWait)
{
    BackgroundJob job;
    std::vector<int> done;
    long sum = 0;
    const std::thread::id owner = std::this_thread::get_id();
    bool ran_elsewhere = true;
    // Many quick hand-overs, the way the walk makes them: both sides keep spinning.
    for (int i = 0; i < 20000; ++i) {
        job.start([&done, &sum, &ran_elsewhere, owner, i] {
            done.push_back(i);
            sum += i;
            ran_elsewhere = ran_elsewhere && std::this_thread::get_id() != owner;
        });
        if (i % 3 != 0) {
            job.wait();  // otherwise the next start waits for it
        }
    }
    job.wait();
    ASSERT_EQ(done.size(), 20000u);
    for (int i = 0; i < 20000; ++i) {
        ASSERT_EQ(done[i], i);
    }
    EXPECT_EQ(sum, 20000L * 19999 / 2);
    EXPECT_TRUE(ran_elsewhere);
    EXPECT_FALSE(job.under_way());
}

TEST(BackgroundJob, WakesASleepingSideOnEitherEnd)
{
    BackgroundJob job;
    std::atomic<int> runs{0};
    for (int i = 0; i < 5; ++i) {
        // The thread has waited far past its spin for this job and sleeps...
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        job.start([&runs] {
            // ...and here the owner waits past its own spin.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            ++runs;
        });
        job.wait();
        EXPECT_EQ(runs.load(), i + 1);
    }
}

TEST(BackgroundJob, WhatAJobThrowsComesBackOnceAndTheThreadGoesOn)
{
    BackgroundJob job;
    job.start([] { throw std::runtime_error("no digest"); });
    EXPECT_THROW(job.wait(), std::runtime_error);
    EXPECT_NO_THROW(job.wait()) << "taken once";
    job.start([] { throw std::bad_alloc(); });
    EXPECT_THROW(job.start([] {}), std::bad_alloc) << "a start waits for the job before it";
    int after = 0;
    job.start([&after] { after = 1; });
    job.wait();
    EXPECT_EQ(after, 1);
}

TEST(BackgroundJob, WaitWithoutAJobAndTheEndOfTheOwnerWaitForNothingOrForTheJob)
{
    BackgroundJob never_started;
    EXPECT_FALSE(never_started.under_way());
    EXPECT_NO_THROW(never_started.wait());

    std::atomic<bool> finished{false};
    {
        BackgroundJob job;
        job.start([&finished] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            finished = true;
        });
        EXPECT_TRUE(job.under_way());
    }
    EXPECT_TRUE(finished.load()) << "the job outlived nothing it used";

    BackgroundJob moved_from;
    moved_from.start([] {});
    BackgroundJob moved(std::move(moved_from));
    EXPECT_NO_THROW(moved.wait());
}

}  // namespace
