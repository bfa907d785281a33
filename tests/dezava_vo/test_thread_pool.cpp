#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "Prog_utils/thread_pool.h"

namespace {

struct Visits {
    std::vector<std::atomic<int>> items;
    std::vector<std::atomic<int>> by_thread; // runs each thread number took
    std::atomic<int64_t> longest_run{0};
    std::atomic<int> bad_thread{0};
    Visits(int64_t n, int n_threads) : items(n), by_thread(n_threads) {}
};

void visit(void *data, int64_t first, int64_t end, int thread) {
    Visits *v = static_cast<Visits *>(data);
    for (int64_t i = first; i < end; ++i)
        ++v->items[i];
    int64_t longest = v->longest_run.load();
    while (end - first > longest && !v->longest_run.compare_exchange_weak(longest, end - first)) {
    }
    if (thread < 0 || thread >= (int)v->by_thread.size())
        ++v->bad_thread;
    else
        ++v->by_thread[thread];
    // Long enough that a helper gets a turn.
    std::this_thread::yield();
}

} // namespace

// Every item once, in runs no longer than asked, numbered by threads of the
// pool; the same pool serves one job after another (each job of a size of
// its own, the empty one included).
TEST(ThreadPool, EveryItemOnceJobAfterJob) {
    const struct {
        int n_threads;
        int64_t n_items, per_run;
    } cases[] = {{3, 1000, 7}, {3, 10, 4}, {3, 5, 0}, {3, 3, 100}, {3, 0, 5}, {1, 17, 2},
                 {0, 9, 1},    {2, 4097, 1}};
    thread_pool pool3(3), pool1(1), pool0(0), pool2(2);
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.n_threads << " threads, " << c.n_items << " items");
        thread_pool &pool = c.n_threads == 3   ? pool3
                            : c.n_threads == 2 ? pool2
                            : c.n_threads == 1 ? pool1
                                               : pool0;
        EXPECT_EQ(pool.n_threads(), c.n_threads < 1 ? 1 : c.n_threads);
        Visits v(c.n_items, pool.n_threads());
        pool.run(c.n_items, c.per_run, visit, &v);
        for (int64_t i = 0; i < c.n_items; ++i)
            ASSERT_EQ(v.items[i].load(), 1) << "item " << i;
        EXPECT_LE(v.longest_run.load(), c.per_run < 1 ? 1 : c.per_run);
        EXPECT_EQ(v.bad_thread.load(), 0);
        int64_t runs = 0;
        for (auto &n : v.by_thread)
            runs += n.load();
        const int64_t per_run = c.per_run < 1 ? 1 : c.per_run;
        EXPECT_EQ(runs, (c.n_items + per_run - 1) / per_run);
    }
}

// Many short jobs in a row (as an optimiser's steps make): each sees its
// own data and all of it is done when run returns.
TEST(ThreadPool, ManyShortJobsEachCompleteOnReturn) {
    thread_pool pool(2);
    std::vector<int64_t> sums(64);
    for (int job = 0; job < 2000; ++job) {
        struct data {
            std::vector<int64_t> *sums;
            int job;
        } d{&sums, job};
        pool.run((int64_t)sums.size(), 4,
                 [](void *p, int64_t first, int64_t end, int) {
                     data &d = *static_cast<data *>(p);
                     for (int64_t i = first; i < end; ++i)
                         (*d.sums)[(size_t)i] += d.job + i;
                 },
                 &d);
    }
    for (size_t i = 0; i < sums.size(); ++i)
        ASSERT_EQ(sums[i], 1999 * 2000 / 2 + 2000 * (int64_t)i) << i;
}

// The helpers really work: the caller's thread, holding the first run,
// waits for another thread to take one (up to ten seconds, a bound that
// only a pool that never wakes its helpers reaches).
TEST(ThreadPool, HelpersTakeRuns) {
    thread_pool pool(2);
    ASSERT_EQ(pool.n_threads(), 2);
    std::atomic<bool> helped{false};
    pool.run(8, 1,
             [](void *p, int64_t first, int64_t, int thread) {
                 auto &helped = *static_cast<std::atomic<bool> *>(p);
                 if (thread != 0) helped = true;
                 if (thread != 0 || first != 0) return;
                 for (int wait = 0; wait < 1000 && !helped; ++wait)
                     std::this_thread::sleep_for(std::chrono::milliseconds(10));
             },
             &helped);
    EXPECT_TRUE(helped.load());
}
