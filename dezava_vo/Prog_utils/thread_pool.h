#ifndef DEZAVA_VO_THREAD_POOL_H
#define DEZAVA_VO_THREAD_POOL_H

// Threads kept for many short pieces of work in a row (the steps of an
// optimiser, say), so that each piece costs a wake-up rather than the
// making and joining of threads. Work is shared in runs of items exactly
// as run_shared_runs shares it: each thread takes the next run from one
// counter, the caller's thread (number 0) works too, and work whose runs
// write disjoint parts of its results gives the same results whatever the
// number of threads.

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

class thread_pool {
  public:
    // n_threads in all, the caller's included (below 1: one, which makes
    // no thread); a thread the system will not give is done without.
    explicit thread_pool(int n_threads);
    ~thread_pool();
    thread_pool(const thread_pool &) = delete;
    thread_pool &operator=(const thread_pool &) = delete;

    // The threads that work, the caller's included.
    int n_threads() const { return (int)helpers_.size() + 1; }

    // work(data, first, end, thread) on the runs [0, per_run),
    // [per_run, 2 per_run), ... of [0, n_items), each once; returns when
    // all are done. Not for two callers at once.
    void run(int64_t n_items, int64_t per_run,
             void (*work)(void *data, int64_t first, int64_t end, int thread), void *data);

  private:
    struct job;
    void serve(int thread);
    static void take_runs(job *j, int thread);

    std::vector<std::thread> helpers_;
    std::mutex mutex_;
    std::condition_variable wake_, finished_;
    job *job_ = nullptr;
    uint64_t generation_ = 0; // of the job posted last
    int busy_ = 0;            // helpers still on it
    bool stopping_ = false;
};

#endif
