/*
 * Splits the rows [0, n_rows) into runs of rows_per_run and shares them among threads through one
 * atomic counter, so each thread claims the next unclaimed run until none are left. The caller's
 * thread works too, and it alone updates the progress report. Helpers get a pointer to a stack
 * shared_rows, so all are joined before the function returns.
 */
#include "Prog_utils/shared_runs.h"

#include <atomic>
#include <exception>
#include <sched.h>
#include <thread>
#include <vector>

#include "Prog_utils/progress.h"

// Uses the affinity mask's CPU count; if that fails or is zero, it falls back to
// hardware_concurrency, and then to 1.
int get_usable_n_cores(void) {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof(set), &set) == 0) {
        const int n = CPU_COUNT(&set);
        if (n > 0) return n;
    }
    const unsigned n = std::thread::hardware_concurrency();
    return n > 0 ? (int)n : 1;
}

namespace {

struct shared_rows {
    int64_t n_rows;
    int64_t rows_per_run;
    // next is the first row of the next unclaimed run, and it may pass n_rows; done counts
    // finished rows over all threads.
    std::atomic<int64_t> next{0};
    std::atomic<int64_t> done{0};
    void (*work)(void *, int64_t, int64_t, int);
    void *data;
};

// Takes runs until none are left; the caller's thread (with a report)
// updates the report after each of its runs.
void take_runs(shared_rows *rows, int thread, progress_struct *progress) {
    for (;;) {
        // Each claim reserves a whole run. Once next is past n_rows, every later claim is past it
        // too, so each thread returns.
        const int64_t first = rows->next.fetch_add(rows->rows_per_run);
        if (first >= rows->n_rows) return;
        const int64_t last =
            first + rows->rows_per_run < rows->n_rows ? first + rows->rows_per_run : rows->n_rows;
        rows->work(rows->data, first, last, thread);
        // fetch_add returns the old total, so the run's length is added to get the rows done so
        // far, including those done by helpers.
        const int64_t done = rows->done.fetch_add(last - first) + (last - first);
        if (progress != nullptr) update_progress_report(progress, (int)done);
    }
}

} // namespace

void run_shared_runs(int64_t n_rows, int64_t rows_per_run, int n_threads, const char *title,
                     void (*work)(void *data, int64_t first, int64_t last, int thread),
                     void *data) {
    if (n_rows <= 0) return;
    shared_rows rows;
    rows.n_rows = n_rows;
    rows.rows_per_run = rows_per_run > 0 ? rows_per_run : 1;
    rows.work = work;
    rows.data = data;
    // For example, 10 rows with 4 per run give 3 runs, so at most 3 threads start.
    const int64_t n_runs = (n_rows + rows.rows_per_run - 1) / rows.rows_per_run;
    if (n_threads > n_runs) n_threads = (int)n_runs;
    if (n_threads < 1) n_threads = 1;

    // Progress counts rows; reports take an int of steps.
    progress_struct progress;
    const bool report = title != nullptr && n_rows <= INT32_MAX;
    if (report) initialize_progress_report(&progress, FALSE, (int)n_rows, title);

    std::vector<std::thread> helpers;
    for (int t = 1; t < n_threads; ++t) {
        // A thread the system will not give only leaves more runs to the
        // others.
        try {
            helpers.emplace_back(take_runs, &rows, t, nullptr);
        } catch (const std::exception &) {
            break;
        }
    }
    take_runs(&rows, 0, report ? &progress : nullptr);
    // The join must come before progress ends and before rows leaves scope.
    for (auto &helper : helpers)
        helper.join();
    if (report) terminate_progress_report(&progress);
}
