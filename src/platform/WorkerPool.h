#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/CacheAligned.h"

// A fixed set of threads that run one job together: job(part) for every part
// 0 .. size() - 1, part 0 on the calling thread. A frame hands out several
// short jobs a few microseconds apart, so an idle thread first watches for
// the next job for a moment (a wake-up through the kernel costs more than
// such a job's share) and only then sleeps until it is woken.
class WorkerPool {
public:
    // At least one part; size() - 1 threads of its own.
    explicit WorkerPool(int32_t parts);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    int32_t size() const { return int32_t(threads.size()) + 1; }
    // Returns when every part has run; what the parts wrote is visible then.
    void run(const std::function<void(int32_t part)>& job);
    // work(part, i) for every i below count, once each. Part p first takes
    // the items of its own stretch (the p-th of size() equal stretches, in
    // order), then helps with the others'. A thread thus meets the items it
    // had in the last such job, still in its cache, and the parts do not
    // queue for one shared counter. Each part then runs then(part), when
    // given, in the same job.
    void runOver(size_t count, const std::function<void(int32_t part, size_t index)>& work,
                 const std::function<void(int32_t part)>& then = nullptr);

    // The number of processors this process may use, at least 1.
    static int32_t hardwareThreads();

    // How long an idle thread watches for the next job before it sleeps.
    static constexpr std::chrono::microseconds watchTime{200};

private:
    // Hands the job to the other threads.
    void launch(const std::function<void(int32_t)>& work);
    void serve(int32_t part);
    // False when the pool is being destroyed.
    bool awaitJob(uint64_t seen);
    void awaitParts();
    void pause() const;

    std::vector<std::thread> threads;
    std::mutex mutex;
    std::condition_variable started;
    // Written before generation moves on, read after it has.
    const std::function<void(int32_t)>* job = nullptr;
    std::atomic<uint64_t> generation{0};
    // runOver's stretches: the next item to take, and the end.
    struct Stretch {
        std::atomic<size_t> next{0};
        size_t end = 0;
    };
    std::unique_ptr<CacheAligned<Stretch>[]> stretches;
    // Per other thread: the last job generation it has finished, each on a
    // line of its own so that the threads finishing at once do not queue
    // for one counter.
    std::vector<CacheAligned<std::atomic<uint64_t>>> finished;
    std::atomic<int32_t> sleepers{0};
    std::atomic<bool> stopping{false};
    // More parts than processors.
    const bool crowded;
};
