#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include <sched.h>

#include "platform/WorkerPool.h"

namespace {

// Every part of every job exactly once, whether the threads are still
// watching for work (jobs back to back) or asleep (a pause longer than the
// watch time before each job): a lost wake-up hangs, a part run twice or
// skipped shows in the counts.
class WorkerPoolJobs : public ::testing::TestWithParam<bool> {};

TEST_P(WorkerPoolJobs, EveryPartRunsOncePerJob)
{
    const bool pauseBetweenJobs = GetParam();
    const int32_t parts = 5;
    const int jobs = pauseBetweenJobs ? 40 : 3000;
    WorkerPool pool(parts);
    ASSERT_EQ(pool.size(), parts);
    std::vector<int> runs(parts, 0);  // each part writes only its own entry
    for (int job = 0; job < jobs; ++job) {
        if (pauseBetweenJobs) {
            std::this_thread::sleep_for(WorkerPool::watchTime * 5);
        }
        pool.run([&](int32_t part) { ++runs[size_t(part)]; });
        // Plain writes of the parts are visible once run returns.
        for (int32_t part = 0; part < parts; ++part) {
            ASSERT_EQ(runs[size_t(part)], job + 1) << "part " << part << " after job " << job;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Pool, WorkerPoolJobs, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "AsleepBetweenJobs" : "BackToBack"; });

// More parts than processors: waiting threads make way for working ones, and
// every part still runs once per job.
TEST(WorkerPool, MorePartsThanProcessorsStillRunEveryPartOnce)
{
    const int32_t parts = WorkerPool::hardwareThreads() + 3;
    WorkerPool pool(parts);
    std::vector<int> runs(size_t(parts), 0);
    for (int job = 0; job < 200; ++job) {
        pool.run([&](int32_t part) { ++runs[size_t(part)]; });
    }
    EXPECT_EQ(runs, std::vector<int>(size_t(parts), 200));
}

// The processors counted are those the process may run on: a thread held to
// one processor counts one.
TEST(WorkerPool, HardwareThreadsFollowTheAffinityMask)
{
    cpu_set_t before;
    ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &before)) {
            CPU_SET(cpu, &one);
            break;
        }
    }
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    const int32_t counted = WorkerPool::hardwareThreads();
    ASSERT_EQ(sched_setaffinity(0, sizeof before, &before), 0);
    EXPECT_EQ(counted, 1);
    EXPECT_EQ(WorkerPool::hardwareThreads(), CPU_COUNT(&before));
}

TEST(WorkerPool, PartZeroRunsOnTheCallingThreadAndTheOthersElsewhere)
{
    WorkerPool pool(3);
    std::vector<std::thread::id> ids(3);
    pool.run([&](int32_t part) { ids[size_t(part)] = std::this_thread::get_id(); });
    EXPECT_EQ(ids[0], std::this_thread::get_id());
    EXPECT_NE(ids[1], std::this_thread::get_id());
    EXPECT_NE(ids[2], std::this_thread::get_id());
    EXPECT_NE(ids[1], ids[2]);
}

TEST(WorkerPool, OnePartIsTheCallerAlone)
{
    WorkerPool pool(1);
    EXPECT_EQ(pool.size(), 1);
    std::thread::id ran;
    pool.run([&](int32_t part) {
        EXPECT_EQ(part, 0);
        ran = std::this_thread::get_id();
    });
    EXPECT_EQ(ran, std::this_thread::get_id());
}

// A pool is destroyed with its threads watching for work and with them
// asleep; either way the destructor returns.
TEST(WorkerPool, DestroyedWhileWatchingOrAsleep)
{
    std::atomic<int> total{0};
    {
        WorkerPool watching(4);
        watching.run([&](int32_t) { ++total; });
    }
    {
        WorkerPool asleep(4);
        asleep.run([&](int32_t) { ++total; });
        std::this_thread::sleep_for(WorkerPool::watchTime * 5);
    }
    EXPECT_EQ(total.load(), 8);
}

// Every item once, for counts below, at and above the number of parts, job
// after job; a part that takes items of its own stretch takes one of them
// first (the others help only once their own are done).
TEST(WorkerPool, RunOverTakesEveryItemOnceOwnStretchFirst)
{
    const int32_t parts = 4;
    WorkerPool pool(parts);
    for (const size_t count : {size_t(0), size_t(1), size_t(3), size_t(4), size_t(17), size_t(1000)}) {
        for (int job = 0; job < 20; ++job) {
            std::vector<std::atomic<int>> takenBy(count);
            std::vector<std::atomic<int>> times(count);
            std::vector<std::atomic<size_t>> firstOf(static_cast<size_t>(parts));
            for (auto& first : firstOf) {
                first = count;
            }
            pool.runOver(count, [&](int32_t part, size_t i) {
                size_t none = count;
                firstOf[size_t(part)].compare_exchange_strong(none, i);
                takenBy[i] = part;
                ++times[i];
            });
            for (size_t i = 0; i < count; ++i) {
                ASSERT_EQ(times[i].load(), 1) << "item " << i << " of " << count;
            }
            for (int32_t part = 0; part < parts; ++part) {
                const size_t begin = size_t(part) * count / parts;
                const size_t end = size_t(part + 1) * count / parts;
                bool tookOwn = false;
                for (size_t i = begin; i < end; ++i) {
                    tookOwn = tookOwn || takenBy[i] == part;
                }
                if (tookOwn) {
                    const size_t first = firstOf[size_t(part)];
                    EXPECT_TRUE(first >= begin && first < end) << "part " << part << " began at " << first;
                }
            }
        }
    }
}

// A part held up in its first item: the others take the rest of its stretch,
// so the item it waits for gets done. Without that the wait runs out.
TEST(WorkerPool, RunOverHelpsWithAPartHeldUp)
{
    const int32_t parts = 3;
    const size_t count = 300;
    WorkerPool pool(parts);
    std::atomic<bool> lastOfStretchDone{false};
    std::atomic<bool> waitedInVain{false};
    pool.runOver(count, [&](int32_t, size_t i) {
        if (i == count / parts) {  // part 1's first item
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (!lastOfStretchDone && std::chrono::steady_clock::now() < deadline) {
                std::this_thread::yield();
            }
            waitedInVain = !lastOfStretchDone;
        }
        if (i == 2 * count / parts - 1) {  // part 1's last item
            lastOfStretchDone = true;
        }
    });
    EXPECT_TRUE(lastOfStretchDone);
    EXPECT_FALSE(waitedInVain);
}

}  // namespace
