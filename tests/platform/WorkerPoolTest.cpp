#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <new>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <bit>
#include <windows.h>
#else
#include <sched.h>
#endif
#include <time.h>

#include "platform/WorkerPool.h"

namespace {

// At least the given time: a sleep shorter than the system's timer tick can
// come back at once (Windows rounds it down to none), which would leave the
// pool's threads awake where a test needs them asleep, or items too short
// for the threads to share.
void pauseFor(std::chrono::microseconds duration)
{
    const auto end = std::chrono::steady_clock::now() + duration;
    for (auto now = std::chrono::steady_clock::now(); now < end; now = std::chrono::steady_clock::now()) {
        std::this_thread::sleep_for(end - now);
    }
}

// Every item of every job exactly once, whether the threads are still
// watching for work (jobs back to back) or asleep (a pause longer than the
// watch time before each job): a lost wake-up hangs, an item run twice or
// skipped shows in the counts, and plain writes are visible on return.
class WorkerPoolJobs : public ::testing::TestWithParam<bool> {};

TEST_P(WorkerPoolJobs, EveryItemRunsOncePerJob)
{
    const bool pauseBetweenJobs = GetParam();
    const int32_t parts = 5;
    const size_t items = 7;
    const int jobs = pauseBetweenJobs ? 40 : 3000;
    WorkerPool pool(parts);
    ASSERT_EQ(pool.size(), parts);
    std::vector<int> runs(items, 0);  // each item writes only its own entry
    for (int job = 0; job < jobs; ++job) {
        if (pauseBetweenJobs) {
            pauseFor(WorkerPool::watchTime * 5);
        }
        pool.runOver(items, [&](int32_t, size_t i) { ++runs[i]; });
        for (size_t i = 0; i < items; ++i) {
            ASSERT_EQ(runs[i], job + 1) << "item " << i << " after job " << job;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Pool, WorkerPoolJobs, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "AsleepBetweenJobs" : "BackToBack"; });

// More parts than processors: waiting threads make way for working ones, and
// every item still runs once per job.
TEST(WorkerPool, MorePartsThanProcessorsStillRunEveryItemOnce)
{
    const int32_t parts = WorkerPool::hardwareThreads() + 3;
    WorkerPool pool(parts);
    std::vector<int> runs(size_t(parts) * 2, 0);
    for (int job = 0; job < 200; ++job) {
        pool.runOver(runs.size(), [&](int32_t, size_t i) { ++runs[i]; });
    }
    EXPECT_EQ(runs, std::vector<int>(runs.size(), 200));
}

// A count no machine has threads for is capped; the pool still works.
TEST(WorkerPool, HugePartCountIsCapped)
{
    WorkerPool pool(100000);
    EXPECT_EQ(pool.size(), WorkerPool::maxParts);
    std::atomic<int> total{0};
    pool.runOver(1000, [&](int32_t, size_t) { ++total; });
    EXPECT_EQ(total.load(), 1000);
}

// The processors counted are those the process may run on: a process held
// to one processor counts one.
#ifdef _WIN32
TEST(WorkerPool, HardwareThreadsFollowTheAffinityMask)
{
    DWORD_PTR before = 0;
    DWORD_PTR system = 0;
    ASSERT_TRUE(GetProcessAffinityMask(GetCurrentProcess(), &before, &system));
    ASSERT_TRUE(SetProcessAffinityMask(GetCurrentProcess(), before & (~before + 1)));  // its lowest processor
    const int32_t counted = WorkerPool::hardwareThreads();
    ASSERT_TRUE(SetProcessAffinityMask(GetCurrentProcess(), before));
    EXPECT_EQ(counted, 1);
    EXPECT_EQ(WorkerPool::hardwareThreads(), std::popcount(uint64_t(before)));
}
#else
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
#endif

// Part 0 is the caller; every other part number is one thread of the pool,
// the same in every job (what per-thread scratch relies on).
TEST(WorkerPool, PartNumbersNameThreads)
{
    const int32_t parts = 3;
    WorkerPool pool(parts);
    std::vector<std::thread::id> threadOf(parts);
    std::vector<std::atomic<int>> mismatches(parts);
    for (int job = 0; job < 200; ++job) {
        pool.runOver(64, [&](int32_t part, size_t) {
            ASSERT_GE(part, 0);
            ASSERT_LT(part, parts);
            // Only part's own thread writes threadOf[part].
            if (threadOf[size_t(part)] == std::thread::id()) {
                threadOf[size_t(part)] = std::this_thread::get_id();
            }
            mismatches[size_t(part)] += threadOf[size_t(part)] != std::this_thread::get_id() ? 1 : 0;
        });
    }
    EXPECT_EQ(threadOf[0], std::this_thread::get_id());
    for (int32_t part = 0; part < parts; ++part) {
        EXPECT_EQ(mismatches[size_t(part)].load(), 0) << "part " << part;
        if (part > 0 && threadOf[size_t(part)] != std::thread::id()) {
            EXPECT_NE(threadOf[size_t(part)], std::this_thread::get_id());
        }
    }
}

TEST(WorkerPool, OnePartIsTheCallerAlone)
{
    WorkerPool pool(1);
    EXPECT_EQ(pool.size(), 1);
    int ran = 0;
    const std::thread::id caller = std::this_thread::get_id();
    pool.runOver(5, [&](int32_t part, size_t) {
        EXPECT_EQ(part, 0);
        EXPECT_EQ(std::this_thread::get_id(), caller);
        ++ran;
    });
    EXPECT_EQ(ran, 5);
}

// A pool is destroyed with its threads watching for work and with them
// asleep; either way the destructor returns.
TEST(WorkerPool, DestroyedWhileWatchingOrAsleep)
{
    std::atomic<int> total{0};
    {
        WorkerPool watching(4);
        watching.runOver(4, [&](int32_t, size_t) { ++total; });
    }
    {
        WorkerPool asleep(4);
        asleep.runOver(4, [&](int32_t, size_t) { ++total; });
        pauseFor(WorkerPool::watchTime * 5);
    }
    EXPECT_EQ(total.load(), 8);
}

// An item that outlasts the caller's watch: the caller sleeps and is woken
// by the last item, and sees what it wrote.
TEST(WorkerPool, CallerSleepsUntilTheLastItemIsDone)
{
    WorkerPool pool(2);
    for (int job = 0; job < 20; ++job) {
        std::vector<int> written(2, 0);
        pool.runOver(2, [&](int32_t part, size_t i) {
            if (part != 0) {
                pauseFor(WorkerPool::watchTime * 4);
            }
            written[i] = job + 1;
        });
        EXPECT_EQ(written, std::vector<int>(2, job + 1));
    }
}

// Idle threads sleep once their watch is over: a pool with nothing to do
// spends (next to) no processor time.
TEST(WorkerPool, AnIdlePoolSpendsNoProcessorTime)
{
    WorkerPool pool(4);
    pool.runOver(16, [](int32_t, size_t) {});
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const auto cpuNow = [] {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
    };
    const double before = cpuNow();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // Three watching threads would spend 0.6 s.
    EXPECT_LT(cpuNow() - before, 0.02);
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

// Out of memory in an item is an error for the caller, not an end of the
// program on a pool thread: every other item still runs, the first exception
// comes out of runOver, and the pool takes the next job as before.
TEST(WorkerPool, AnItemThatThrowsIsThrownAgainOnTheCallerAfterTheOthers)
{
    WorkerPool pool(4);
    ASSERT_EQ(pool.size(), 4);
    const struct {
        const char* name;
        bool (*throwsAt)(int32_t part, size_t index);
    } cases[] = {
        {"on the pool's threads", [](int32_t part, size_t) { return part != 0; }},
        {"on the caller, first item", [](int32_t, size_t index) { return index == 0; }},
    };
    for (const auto& c : cases) {
        std::atomic<int> ran{0};
        EXPECT_THROW(pool.runOver(400,
                                  [&](int32_t part, size_t index) {
                                      ++ran;
                                      // Long enough that the pool's threads take items too.
                                      pauseFor(std::chrono::microseconds(50));
                                      if (c.throwsAt(part, index)) {
                                          throw std::bad_alloc();
                                      }
                                  }),
                     std::bad_alloc)
            << c.name;
        EXPECT_EQ(ran.load(), 400) << c.name;
        std::atomic<int> after{0};
        pool.runOver(100, [&](int32_t, size_t) { ++after; });
        EXPECT_EQ(after.load(), 100) << c.name;
    }
}
