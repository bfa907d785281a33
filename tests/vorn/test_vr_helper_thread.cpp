// The helper thread that converts one piece of a read while the next is
// read: every part of every task runs exactly once, whether the helper or
// the caller runs it, and nothing runs after the caller has finished.

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "vr_helper_thread.h"

namespace {

struct counted_parts {
    std::vector<std::atomic<int>> runs;
    explicit counted_parts(int n) : runs(static_cast<size_t>(n)) {}
};

void count_part(void *data, int part) {
    static_cast<counted_parts *>(data)->runs[static_cast<size_t>(part)]++;
}

TEST(VornHelperThread, EveryPartOfEveryTaskRunsOnce) {
    // Nothing posted: nothing to wait for.
    VR_helper_finish();
    // Tasks of no part, one and many, each finished before the next is
    // posted, as the reads do; the helper takes some parts of each.
    for (int n_parts : {0, 1, 2, 7, 64}) {
        SCOPED_TRACE(n_parts);
        std::vector<counted_parts> tasks;
        for (int t = 0; t < 50; t++)
            tasks.emplace_back(n_parts);
        for (counted_parts &task : tasks) {
            VR_helper_post(VR_helper_task{count_part, &task, n_parts});
            VR_helper_finish();
            VR_helper_finish(); // a second finish has nothing left to do
        }
        for (const counted_parts &task : tasks)
            for (const std::atomic<int> &runs : task.runs)
                ASSERT_EQ(runs.load(), 1);
    }
}

} // namespace
