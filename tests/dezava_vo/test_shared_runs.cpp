/*
 * Checks run_shared_runs, which is given n items, a run length and a thread count, and calls the
 * callback with each run and a thread number. The callback counts visits per item and keeps the
 * longest run and the highest thread number seen, raising each through a compare-exchange loop so
 * that threads calling at once lose no update.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "Prog_utils/shared_runs.h"

namespace {

struct Visits {
    std::vector<std::atomic<int>> items;
    std::atomic<int> highest_thread{-1};
    std::atomic<int64_t> longest_run{0};
    explicit Visits(int64_t n) : items(n) {}
};

void visit(void *data, int64_t first, int64_t end, int thread) {
    Visits *v = static_cast<Visits *>(data);
    for (int64_t i = first; i < end; ++i)
        ++v->items[i];
    int64_t longest = v->longest_run.load();
    while (end - first > longest && !v->longest_run.compare_exchange_weak(longest, end - first)) {
    }
    int seen = v->highest_thread.load();
    while (thread > seen && !v->highest_thread.compare_exchange_weak(seen, thread)) {
    }
}

} // namespace

// Every item once, in runs no longer than asked, on no more threads than
// asked or than there are runs.
TEST(SharedRuns, EveryItemOnceOnTheThreadsAsked) {
    // Worked cases: 10 items in runs of 4 make three runs, so eight threads asked still stay below
    // thread 3. A run length of 0 gives runs of one item, and 0 threads asked gives thread 0 only.
    const struct {
        int64_t n_items, per_run;
        int n_threads, most_threads;
        int64_t longest_run;
    } cases[] = {
        {1000, 7, 3, 3, 7}, {10, 4, 8, 3, 4}, {5, 0, 2, 2, 1}, {3, 100, 4, 1, 3}, {17, 1, 0, 1, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.n_items);
        Visits v(c.n_items);
        run_shared_runs(c.n_items, c.per_run, c.n_threads, nullptr, visit, &v);
        for (int64_t i = 0; i < c.n_items; ++i)
            ASSERT_EQ(v.items[i].load(), 1) << "item " << i;
        EXPECT_LT(v.highest_thread.load(), c.most_threads);
        EXPECT_EQ(v.longest_run.load(), c.longest_run);
    }
    // With no items the callback is never called, so the highest thread stays at its starting -1.
    Visits none(0);
    run_shared_runs(0, 4, 2, nullptr, visit, &none);
    EXPECT_EQ(none.highest_thread.load(), -1);
}

TEST(SharedRuns, UsableCoresAreAtLeastOne) {
    EXPECT_GE(get_usable_n_cores(), 1);
}
