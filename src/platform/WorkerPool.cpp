#include "platform/WorkerPool.h"

#include <algorithm>
#include <system_error>

#include "platform/WordWait.h"

namespace {

using std::chrono::steady_clock;

// Tells the core this is a wait loop, so it spends less power and leaves
// more room to a sibling thread.
inline void relax()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#else
    std::this_thread::yield();
#endif
}

// Spinning checks the clock only every so many rounds.
constexpr int roundsPerClockRead = 64;

// A stretch word: the next item in bits 0-23, the end in bits 24-47, and in
// the top 16 bits the generation of the job it was set for.
constexpr int itemBits = 24;
constexpr uint64_t itemMask = (uint64_t(1) << itemBits) - 1;
constexpr uint64_t stretchOf(uint64_t begin, uint64_t end, uint32_t job)
{
    return uint64_t(job & 0xffffu) << (2 * itemBits) | end << itemBits | begin;
}
constexpr uint32_t nextOf(uint64_t stretch) { return uint32_t(stretch & itemMask); }
constexpr uint32_t endOf(uint64_t stretch) { return uint32_t(stretch >> itemBits & itemMask); }
constexpr uint32_t jobOf(uint64_t stretch) { return uint32_t(stretch >> (2 * itemBits)); }

}  // namespace

// Everything the threads read is set before the first one starts.
WorkerPool::WorkerPool(int32_t parts) : crowded(std::clamp(parts, 1, maxParts) > hardwareThreads())
{
    parts = std::clamp(parts, 1, maxParts);
    stretches = std::make_unique<CacheAligned<std::atomic<uint64_t>>[]>(size_t(parts));
    for (int32_t part = 1; part < parts; ++part) {
        try {
            threads.emplace_back([this, part] { serve(part); });
        } catch (const std::system_error&) {
            // The system starts no more threads: the pool works with those it has.
            break;
        }
    }
}

WorkerPool::~WorkerPool()
{
    stopping.store(true);
    generation.fetch_add(1);
    platform::wakeAll(generation);
    for (std::thread& thread : threads) {
        thread.join();
    }
}

void WorkerPool::runOver(size_t count, const std::function<void(int32_t, size_t)>& work)
{
    constexpr size_t most = itemMask;
    for (size_t first = 0; first < count; first += most) {
        const uint32_t part = uint32_t(std::min(most, count - first));
        if (first == 0) {
            runPart(part, work);
            continue;
        }
        runPart(part, [&](int32_t p, size_t i) { work(p, first + i); });
    }
}

void WorkerPool::runPart(uint32_t count, const std::function<void(int32_t, size_t)>& work)
{
    const uint64_t parts = uint64_t(size());
    const uint32_t next = generation.load(std::memory_order_relaxed) + 1;
    job.store(&work, std::memory_order_relaxed);
    total.store(count, std::memory_order_relaxed);
    done.store(0, std::memory_order_relaxed);
    // Tagged with the new generation: a thread still looking over the last
    // job's stretches leaves these alone until it has seen the generation
    // move on, and then starts with its own stretch.
    for (uint64_t part = 0; part < parts; ++part) {
        stretches[part].value.store(stretchOf(part * count / parts, (part + 1) * count / parts, next),
                                    std::memory_order_release);
    }
    // Publishes the stretches, the job, its total and the cleared count.
    // Sequentially consistent with the sleepers count here and in serve:
    // either this sees a thread going to sleep and wakes it, or that thread
    // sees the new generation and does not sleep.
    generation.store(next);
    if (sleepers.load() > 0) {
        platform::wakeAll(generation);
    }
    takeItems(0, next);
    awaitDone(count);
    rethrowFailure();
}

void WorkerPool::takeItems(int32_t part, uint32_t generationSeen)
{
    const size_t parts = size_t(size());
    const uint32_t tag = generationSeen & 0xffffu;
    for (size_t k = 0; k < parts; ++k) {
        std::atomic<uint64_t>& stretch = stretches[(size_t(part) + k) % parts].value;
        // A finished stretch is seen by reading it: taking from it would make
        // every thread that finishes queue for the lines of all the others.
        uint64_t seen = stretch.load(std::memory_order_relaxed);
        while (jobOf(seen) == tag && nextOf(seen) < endOf(seen)) {
            // Succeeds only while the stretch still holds what was read, so
            // the item taken belongs to the job this thread has seen, and
            // that job cannot end before this item is done.
            if (!stretch.compare_exchange_weak(seen, seen + 1, std::memory_order_acquire,
                                               std::memory_order_relaxed)) {
                continue;
            }
            const uint32_t count = total.load(std::memory_order_relaxed);
            try {
                (*job.load(std::memory_order_relaxed))(part, nextOf(seen));
            } catch (...) {
                // Counted as done all the same: the job must end for the
                // caller to hear of it.
                keepFailure();
            }
            // The last item wakes a caller that went to sleep (sequentially
            // consistent with its flag, as for the sleepers above).
            if (done.fetch_add(1) + 1 == count && callerAsleep.load()) {
                platform::wakeOne(done);
            }
            seen = stretch.load(std::memory_order_relaxed);
        }
    }
}

// The items still in flight are as short as the caller's own, so waiting for
// them is a watch; past the watch time (a thread that lost its processor in
// the middle of an item) the caller sleeps until the last one is done.
void WorkerPool::awaitDone(uint32_t count)
{
    const steady_clock::time_point deadline = steady_clock::now() + watchTime;
    for (int round = 1;; ++round) {
        const uint32_t now = done.load(std::memory_order_acquire);
        if (now == count) {
            return;
        }
        pause();
        if (round % roundsPerClockRead != 0 || steady_clock::now() < deadline) {
            continue;
        }
        callerAsleep.store(true);
        for (uint32_t seen = done.load(); seen != count; seen = done.load()) {
            platform::waitWhileEquals(done, seen);
        }
        callerAsleep.store(false);
        return;
    }
}

void WorkerPool::keepFailure()
{
    const std::lock_guard<std::mutex> hold(failureLock);
    if (!failure) {
        failure = std::current_exception();
    }
}

// Once every item is done no thread touches the failure any more.
void WorkerPool::rethrowFailure()
{
    if (!failure) {
        return;
    }
    std::exception_ptr thrown = nullptr;
    std::swap(thrown, failure);
    std::rethrow_exception(thrown);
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

// Watch for a new job, then sleep on the generation until one comes.
void WorkerPool::serve(int32_t part)
{
    // Not the generation at the time this thread starts: the first job may
    // have been handed out before.
    uint32_t seen = 0;
    while (!stopping.load()) {
        const steady_clock::time_point deadline = steady_clock::now() + watchTime;
        for (int round = 1; generation.load(std::memory_order_acquire) == seen; ++round) {
            pause();
            if (round % roundsPerClockRead == 0 && steady_clock::now() > deadline) {
                sleepers.fetch_add(1);
                platform::waitWhileEquals(generation, seen);
                sleepers.fetch_sub(1);
            }
        }
        seen = generation.load(std::memory_order_acquire);
        if (!stopping.load()) {
            takeItems(part, seen);
        }
    }
}
