#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// A fixed set of threads that run one job together: job(part) for every part
// 0 .. size() - 1, part 0 on the calling thread. The threads wait between jobs,
// so a job per frame costs a wake-up, not a thread start.
class WorkerPool {
public:
    // At least one part; size() - 1 threads of its own.
    explicit WorkerPool(int32_t parts);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    int32_t size() const { return int32_t(threads.size()) + 1; }
    // Returns when every part has run.
    void run(const std::function<void(int32_t part)>& job);

    // The number of hardware threads, at least 1.
    static int32_t hardwareThreads();

private:
    void serve(int32_t part);

    std::vector<std::thread> threads;
    std::mutex mutex;
    std::condition_variable started;
    std::condition_variable finished;
    const std::function<void(int32_t)>* job = nullptr;
    uint64_t generation = 0;
    int32_t running = 0;
    bool stopping = false;
};
