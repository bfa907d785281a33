#ifndef DEZAVA_VO_SHARED_RUNS_H
#define DEZAVA_VO_SHARED_RUNS_H

// Work shared among threads in runs of items: each thread takes the next
// run from one counter until none are left, so a slow run holds up no other
// thread, and the work's results are the same whatever the number of
// threads when runs write disjoint parts of them.

#include <cstdint>

// The threads this process may use: its CPU affinity, at least 1.
int get_usable_n_cores(void);

// Runs work(data, first, end, thread) on the runs [0, per_run),
// [per_run, 2 per_run), ... of [0, n_items), each once, on up to n_threads
// threads (below 1: one); thread numbers them from 0, the caller's thread,
// which works too. A thread the system will not give leaves its runs to
// the others. With a title, the caller's thread alone reports progress over
// the items, since the message functions are not for concurrent use.
void run_shared_runs(int64_t n_items, int64_t per_run, int n_threads, const char *title,
                     void (*work)(void *data, int64_t first, int64_t end, int thread), void *data);

#endif
