/*
 * Holds a process-wide thread count and runs piece work through run_shared_runs. The std::function
 * is passed as a data pointer that run_piece casts back and calls for each piece.
 */
#include "Volumes/parallel_pieces.h"

#include <atomic>

#include "Prog_utils/shared_runs.h"

namespace {

// 0 means none set, so the usable cores apply.
std::atomic<int> chosen_n_threads{0};

using piece_work = std::function<void(int64_t first, int64_t end)>;

void run_piece(void *data, int64_t first, int64_t end, int) {
    (*static_cast<const piece_work *>(data))(first, end);
}

} // namespace

int get_parallel_pieces_n_threads(void) {
    int chosen = chosen_n_threads.load();
    return chosen > 0 ? chosen : get_usable_n_cores();
}

int set_parallel_pieces_n_threads(int n_threads) {
    // Answers the previous setting.
    return chosen_n_threads.exchange(n_threads > 0 ? n_threads : 0);
}

void run_in_pieces(int64_t n_items, int64_t piece, int n_threads, const piece_work &work) {
    if (n_threads <= 0) n_threads = get_parallel_pieces_n_threads();
    // run_shared_runs takes a plain data pointer, so const is cast away; run_piece only calls work
    // through a const pointer.
    run_shared_runs(n_items, piece, n_threads, nullptr, run_piece, const_cast<piece_work *>(&work));
}
