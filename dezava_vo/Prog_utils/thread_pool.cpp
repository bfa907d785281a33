/*
 * Runs a function over runs of items on the caller's thread plus helper threads made once in the
 * constructor. run posts a job that lives on its own stack, raises generation_ under the mutex and
 * wakes the helpers. Every thread, the caller as thread 0, then pulls runs from the job's atomic
 * counter in take_runs until the counter passes n_items. Each helper lowers busy_ when it runs out
 * of runs, and run waits on finished_ until busy_ reaches zero, so the job is not left while a
 * helper still holds its address. The destructor sets stopping_, wakes every helper and joins it.
 */
#include "Prog_utils/thread_pool.h"

#include <atomic>
#include <exception>

struct thread_pool::job {
    int64_t n_items;
    int64_t per_run;
    void (*work)(void *, int64_t, int64_t, int);
    void *data;
    std::atomic<int64_t> next{0};
};

thread_pool::thread_pool(int n_threads) {
    for (int t = 1; t < n_threads; ++t) {
        try {
            helpers_.emplace_back(&thread_pool::serve, this, t);
        } catch (const std::exception &) {
            break; // fewer threads share the same runs
        }
    }
}

thread_pool::~thread_pool() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread &helper : helpers_)
        helper.join();
}

void thread_pool::take_runs(job *j, int thread) {
    for (;;) {
        // fetch_add gives each thread a distinct start. For example, n_items 10 and per_run 4 hand
        // out starts 0, 4 and 8, with the run at 8 cut to end 10. Starts of 12 and above end the
        // loop.
        const int64_t first = j->next.fetch_add(j->per_run);
        if (first >= j->n_items) return;
        const int64_t end = first + j->per_run < j->n_items ? first + j->per_run : j->n_items;
        j->work(j->data, first, end, thread);
    }
}

// A helper waits for each new job, shares its runs, and says when it is
// done with it (the job lives on the caller's stack only until then).
void thread_pool::serve(int thread) {
    uint64_t seen = 0;
    for (;;) {
        job *j;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            // Waiting for a generation that differs from the last one seen, rather than for a
            // non-null job_, makes each helper take each job once and ignore spurious wakeups.
            wake_.wait(lock, [&] { return stopping_ || generation_ != seen; });
            if (stopping_) return;
            seen = generation_;
            j = job_;
        }
        take_runs(j, thread);
        std::lock_guard<std::mutex> lock(mutex_);
        if (--busy_ == 0) finished_.notify_one();
    }
}

void thread_pool::run(int64_t n_items, int64_t per_run,
                      void (*work)(void *data, int64_t first, int64_t end, int thread),
                      void *data) {
    if (n_items <= 0) return;
    job j;
    j.n_items = n_items;
    j.per_run = per_run > 0 ? per_run : 1;
    j.work = work;
    j.data = data;
    // One run, or no helpers: nothing to wake.
    if (helpers_.empty() || j.per_run >= n_items) {
        take_runs(&j, 0);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        job_ = &j;
        // Every helper is counted, so run waits for all of them to wake and finish, even when the
        // caller took every run before some of them woke.
        busy_ = (int)helpers_.size();
        ++generation_;
    }
    wake_.notify_all();
    take_runs(&j, 0);
    std::unique_lock<std::mutex> lock(mutex_);
    finished_.wait(lock, [&] { return busy_ == 0; });
    job_ = nullptr;
}
