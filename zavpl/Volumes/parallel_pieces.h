#ifndef ZAVPL_PARALLEL_PIECES_H
#define ZAVPL_PARALLEL_PIECES_H

// The threads of the passes over whole volumes and meshes (surfaces drawn
// out of volumes, volumes sampled on surfaces). The work is cut into
// pieces that write disjoint parts of the result, so the result is the same
// whatever the number of threads.

#include <cstdint>
#include <functional>

// The number of threads the passes use: the one set, or the cores this
// process may use when none is set (0).
int get_parallel_pieces_n_threads(void);

// Sets it (0: the cores this process may use; below 0 counts as 0); answers the
// previous setting.
int set_parallel_pieces_n_threads(int n_threads);

// Calls work(first, end) for the pieces [0, piece), [piece, 2 piece), ...
// of [0, n_items), each once, on up to n_threads threads (0: as many as
// get_parallel_pieces_n_threads says) that take the next piece as they come
// free. The calling thread takes part; when no other thread can be started
// it does all the work. work must not throw.
void run_in_pieces(int64_t n_items, int64_t piece, int n_threads,
                   const std::function<void(int64_t first, int64_t end)> &work);

#endif
