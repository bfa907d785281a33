#include "Volumes/parallel_pieces.h"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

namespace {

std::atomic<int> chosen_n_threads{0};

} // namespace

int get_parallel_pieces_n_threads(void) {
    int chosen = chosen_n_threads.load();
    if (chosen > 0) return chosen;
    unsigned cores = std::thread::hardware_concurrency();
    return cores > 0 ? (int)cores : 1;
}

int set_parallel_pieces_n_threads(int n_threads) {
    return chosen_n_threads.exchange(n_threads > 0 ? n_threads : 0);
}

void run_in_pieces(int64_t n_items, int64_t piece, int n_threads,
                   const std::function<void(int64_t first, int64_t end)> &work) {
    if (n_items <= 0) return;
    if (piece < 1) piece = 1;
    const int64_t n_pieces = (n_items + piece - 1) / piece;
    if (n_threads <= 0) n_threads = get_parallel_pieces_n_threads();
    const int64_t wanted = std::min<int64_t>(n_threads, n_pieces);

    std::atomic<int64_t> next_piece{0};
    auto take_pieces = [&] {
        for (int64_t p = next_piece++; p < n_pieces; p = next_piece++)
            work(p * piece, std::min(n_items, (p + 1) * piece));
    };
    std::vector<std::thread> helpers;
    for (int64_t t = 1; t < wanted; ++t) {
        try {
            helpers.emplace_back(take_pieces);
        } catch (const std::system_error &) {
            break; // no more threads to be had: the others share the work
        }
    }
    take_pieces();
    for (std::thread &helper : helpers)
        helper.join();
}
