#include "platform/WorkerPool.h"

#include <algorithm>

#include <sched.h>

namespace {

using std::chrono::steady_clock;

// Tells the core this is a wait loop, so it spends less power and leaves
// more room to a sibling thread.
inline void relax()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#else
    std::this_thread::yield();
#endif
}

// Spinning checks the clock only every so many rounds.
constexpr int roundsPerClockRead = 64;

}  // namespace

WorkerPool::WorkerPool(int32_t parts)
    : stretches(std::make_unique<CacheAligned<Stretch>[]>(size_t(std::max(parts, 1)))),
      finished(size_t(std::max(parts - 1, 0))),
      crowded(parts > hardwareThreads())
{
    for (int32_t part = 1; part < parts; ++part) {
        threads.emplace_back([this, part] { serve(part); });
    }
}

WorkerPool::~WorkerPool()
{
    stopping.store(true);
    {
        // Taken so that a thread between its last look and its wait cannot
        // miss the notification.
        std::lock_guard<std::mutex> lock(mutex);
    }
    started.notify_all();
    for (std::thread& thread : threads) {
        thread.join();
    }
}

void WorkerPool::run(const std::function<void(int32_t)>& work)
{
    launch(work);
    work(0);
    awaitParts();
    job = nullptr;
}

void WorkerPool::runOver(size_t count, const std::function<void(int32_t, size_t)>& work,
                         const std::function<void(int32_t)>& then)
{
    const size_t parts = size_t(size());
    for (size_t part = 0; part < parts; ++part) {
        Stretch& stretch = stretches[part].value;
        stretch.next.store(part * count / parts, std::memory_order_relaxed);
        stretch.end = (part + 1) * count / parts;
    }
    // A finished stretch is seen by reading its counter: taking from it would
    // make every thread that finishes queue for the lines of all the others.
    run([&](int32_t part) {
        for (size_t k = 0; k < parts; ++k) {
            Stretch& stretch = stretches[(size_t(part) + k) % parts].value;
            while (stretch.next.load(std::memory_order_relaxed) < stretch.end) {
                const size_t i = stretch.next++;
                if (i >= stretch.end) {
                    break;
                }
                work(part, i);
            }
        }
        if (then) {
            then(part);
        }
    });
}

void WorkerPool::launch(const std::function<void(int32_t)>& work)
{
    if (threads.empty()) {
        return;
    }
    job = &work;
    // Sequentially consistent with the sleepers count below and in awaitJob:
    // either this sees a thread going to sleep and wakes it, or that thread
    // sees the new generation and does not sleep.
    generation.fetch_add(1);
    if (sleepers.load() > 0) {
        { std::lock_guard<std::mutex> lock(mutex); }
        started.notify_all();
    }
}

// The other parts are as short as this thread's own, so waiting for them is
// a spin; past the watch time (a thread that lost its core) it yields.
void WorkerPool::awaitParts()
{
    const steady_clock::time_point deadline = steady_clock::now() + watchTime;
    bool yielding = false;
    const uint64_t current = generation.load(std::memory_order_relaxed);
    const auto allFinished = [&] {
        for (const CacheAligned<std::atomic<uint64_t>>& part : finished) {
            if (part.value.load(std::memory_order_acquire) != current) {
                return false;
            }
        }
        return true;
    };
    for (int round = 1; !allFinished(); ++round) {
        if (yielding) {
            std::this_thread::yield();
            continue;
        }
        pause();
        yielding = round % roundsPerClockRead == 0 && steady_clock::now() > deadline;
    }
}

bool WorkerPool::awaitJob(uint64_t seen)
{
    const auto due = [&] { return generation.load(std::memory_order_acquire) != seen || stopping.load(); };
    const steady_clock::time_point deadline = steady_clock::now() + watchTime;
    for (int round = 1; !due(); ++round) {
        pause();
        if (round % roundsPerClockRead == 0 && steady_clock::now() > deadline) {
            std::unique_lock<std::mutex> lock(mutex);
            sleepers.fetch_add(1);
            started.wait(lock, due);
            sleepers.fetch_sub(1);
            break;
        }
    }
    return !stopping.load();
}

// The processors this process may run on (a CPU set or affinity mask can
// leave fewer than the machine has).
int32_t WorkerPool::hardwareThreads()
{
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0) {
        return CPU_COUNT(&allowed);
    }
    return int32_t(std::max(1u, std::thread::hardware_concurrency()));
}

// With more threads than processors a spinning thread would hold up one that
// has work: it lets the others run instead.
void WorkerPool::pause() const
{
    if (crowded) {
        std::this_thread::yield();
    } else {
        relax();
    }
}

void WorkerPool::serve(int32_t part)
{
    uint64_t seen = 0;
    while (awaitJob(seen)) {
        seen = generation.load(std::memory_order_acquire);
        (*job)(part);
        finished[size_t(part - 1)].value.store(seen, std::memory_order_release);
    }
}
