#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/CacheAligned.h"

// A fixed set of threads that share jobs of many small items with the
// calling thread. Work is taken, not assigned: whichever thread reaches an
// item first does it, so a thread that has lost its processor (or not woken
// yet) never holds a job up; the caller and the others do its share. An idle
// thread watches for the next job for a moment (a frame hands out several
// short jobs a few microseconds apart, and a wake-up through the kernel costs
// more than such a job's share), then sleeps until it is woken: a pool with
// nothing to do costs nothing.
class WorkerPool {
public:
    // At least one part (the caller), at most maxParts; size() - 1 threads of
    // its own, fewer if the system refuses to start more.
    explicit WorkerPool(int32_t parts);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    int32_t size() const { return int32_t(threads.size()) + 1; }
    // work(part, i) for every i below count, once each, part being the
    // taking thread's number (0: the caller), below size(); returns when all
    // are done, and what they wrote is visible then. Part p starts with the
    // items of its own stretch (the p-th of size() equal stretches, in
    // order), then takes the others' that are left: a thread thus meets the
    // items it had in the last such job, still in its cache, and the parts do
    // not queue for one shared counter. An item that throws (out of memory)
    // does not end the program on a pool thread: the other items still run,
    // and the first exception is thrown again on the caller once all are done.
    void runOver(size_t count, const std::function<void(int32_t part, size_t index)>& work);

    // The number of processors this process may use, at least 1.
    static int32_t hardwareThreads();

    // More threads than this are never started: past the processors a
    // thread only adds switching, and each costs its stack.
    static constexpr int32_t maxParts = 256;
    // How long an idle thread watches for the next job before it sleeps, and
    // the caller for the last items in flight before it sleeps.
    static constexpr std::chrono::microseconds watchTime{50};

private:
    // One job of at most 2^24 - 1 items.
    void runPart(uint32_t count, const std::function<void(int32_t, size_t)>& work);
    // Takes and does items of the job of that generation until none is left.
    void takeItems(int32_t part, uint32_t generationSeen);
    void awaitDone(uint32_t count);
    void keepFailure();
    void rethrowFailure();
    void serve(int32_t part);
    void pause() const;

    std::vector<std::thread> threads;
    // The job in progress, published by the stretches' release stores.
    std::atomic<const std::function<void(int32_t, size_t)>*> job{nullptr};
    std::atomic<uint32_t> total{0};
    // Items of the job done; the caller sleeps on it when the last ones take long.
    std::atomic<uint32_t> done{0};
    std::atomic<bool> callerAsleep{false};
    // The first exception an item of the job threw, for the caller.
    std::mutex failureLock;
    std::exception_ptr failure;
    // A stretch: its next item, its end and its job's generation in one word,
    // so that one compare-and-swap takes an item of the job it was set for.
    std::unique_ptr<CacheAligned<std::atomic<uint64_t>>[]> stretches;
    // Moved on for every job; idle threads sleep on it.
    std::atomic<uint32_t> generation{0};
    std::atomic<int32_t> sleepers{0};
    std::atomic<bool> stopping{false};
    // More parts than processors.
    const bool crowded;
};
