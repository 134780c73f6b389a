/*
 * Threads draw job numbers from one shared counter and flag each finished job under a mutex, while
 * the calling thread waits on those flags in order and reports.
 */
#include "review/side_by_side.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

int workersOnThisMachine()
{
#ifdef __EMSCRIPTEN__
    return 1;
#else
    const unsigned cores = std::thread::hardware_concurrency();
    // hardware_concurrency may return 0 when the count is unknown.
    return cores > 0 ? int(cores) : 1;
#endif
}

void sideBySide(size_t count, int workers, const std::function<void(size_t)>& work,
                const std::function<void(size_t)>& report)
{
    if (workers <= 1 || count <= 1) {
        for (size_t k = 0; k < count; ++k) {
            work(k);
            report(k);
        }
        return;
    }
    std::atomic<size_t> next{0};
    std::mutex lock;
    std::condition_variable finished;
    std::vector<char> done(count, 0);
    std::vector<std::thread> threads;
    const size_t threadCount = std::min(count, size_t(workers));
    for (size_t t = 0; t < threadCount; ++t)
        threads.emplace_back([&] {
            // The atomic increment gives each k to one thread; with count 3, a thread that draws 3
            // or more stops.
            for (size_t k; (k = next++) < count;) {
                work(k);
                std::lock_guard<std::mutex> held(lock);
                // Set under the lock, so the waiter cannot miss the notification between testing
                // the flag and sleeping.
                done[k] = 1;
                finished.notify_one();
            }
        });
    for (size_t k = 0; k < count; ++k) {
        std::unique_lock<std::mutex> held(lock);
        finished.wait(held, [&] { return done[k] != 0; });
        // Released first, so a slow report does not hold up workers marking their jobs done.
        held.unlock();
        report(k);
    }
    for (std::thread& thread : threads)
        thread.join();
}
