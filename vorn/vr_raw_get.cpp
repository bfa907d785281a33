#include "vr_raw_get.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace {

// Stored bytes read at a time: the piece and its converted values stay in
// the cache between the read and the conversion.
const int64_t piece_bytes = 128 * 1024;
// Runs of at least this many stored bytes are shared with a second thread.
const int64_t shared_bytes = 1024 * 1024;

template <typename T, T (*swap)(T)> void swap_each(unsigned char *values, int64_t n) {
    for (int64_t i = 0; i < n; i++) {
        T value;
        memcpy(&value, values + i * static_cast<int64_t>(sizeof(T)), sizeof(T));
        value = swap(value);
        memcpy(values + i * static_cast<int64_t>(sizeof(T)), &value, sizeof(T));
    }
}

uint16_t swap16(uint16_t value) {
    return __builtin_bswap16(value);
}
uint32_t swap32(uint32_t value) {
    return __builtin_bswap32(value);
}
uint64_t swap64(uint64_t value) {
    return __builtin_bswap64(value);
}

void swap_bytes(unsigned char *values, int64_t n, int size) {
    if (size == 2)
        swap_each<uint16_t, swap16>(values, n);
    else if (size == 4)
        swap_each<uint32_t, swap32>(values, n);
    else if (size == 8)
        swap_each<uint64_t, swap64>(values, n);
}

// The pieces are handed out one at a time, so that a thread the system
// keeps waiting simply takes fewer of them.
struct shared_run {
    const vr_raw_run &run;
    unsigned char *out;
    int var_size, user_size;
    int64_t piece_values, n_pieces;
    std::atomic<int64_t> next{0};
    std::atomic<bool> failed{false};
};

// Values first .. first + count of the run, each slice's part with the
// slice's conversion.
bool convert_piece(const shared_run &shared, int64_t first, int64_t count,
                   const unsigned char *in) {
    const vr_raw_run &run = shared.run;
    while (count > 0) {
        int64_t slice = first / run.slice_values;
        int64_t part = std::min(count, (slice + 1) * run.slice_values - first);
        if (VR_convert_values(static_cast<long>(part), run.var_type, run.var_sign, in,
                              run.user_type, run.user_sign, shared.out + first * shared.user_size,
                              &(*run.slices)[static_cast<size_t>(slice)]) < 0)
            return false;
        in += part * shared.var_size;
        first += part;
        count -= part;
    }
    return true;
}

void take_pieces(shared_run *shared, unsigned char *buffer) {
    const vr_raw_run &run = shared->run;
    while (!shared->failed.load(std::memory_order_relaxed)) {
        int64_t piece = shared->next.fetch_add(1);
        if (piece >= shared->n_pieces) return;
        int64_t first = piece * shared->piece_values;
        int64_t count = std::min(shared->piece_values, run.n_values - first);
        unsigned char *to = run.converts ? buffer : shared->out + first * shared->user_size;
        int64_t bytes = count * shared->var_size;
        int64_t offset = run.layout.offset + (run.first_value + first) * shared->var_size;
        const unsigned char *stored = to;
        bool ok;
        if (run.layout.memory != nullptr) {
            ok = offset + bytes <= run.layout.memory_bytes;
            // Values in memory in this machine's order are converted where
            // they lie.
            if (ok && run.converts && !run.layout.swap)
                stored = run.layout.memory + offset;
            else if (ok)
                memcpy(to, run.layout.memory + offset, static_cast<size_t>(bytes));
        } else {
            ok = VR_read_exact(run.layout.fd, to, bytes, offset);
        }
        if (ok && run.layout.swap) swap_bytes(to, count, shared->var_size);
        if (ok && run.converts) ok = convert_piece(*shared, first, count, stored);
        if (!ok) shared->failed = true;
    }
}

// Two pieces, one per thread, kept from run to run by the calling thread:
// fresh ones each time would be fresh pages to fault in each time.
unsigned char *piece_buffers() {
    thread_local std::unique_ptr<unsigned char[]> kept;
    if (kept == nullptr)
        kept.reset(new (std::nothrow) unsigned char[2 * static_cast<size_t>(piece_bytes)]);
    return kept.get();
}

} // namespace

bool VR_read_exact(int fd, unsigned char *to, int64_t bytes, int64_t offset) {
    while (bytes > 0) {
        errno = 0;
        ssize_t got = pread(fd, to, static_cast<size_t>(bytes), static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        to += got;
        bytes -= got;
        offset += got;
    }
    return true;
}

bool VR_read_raw_run(const vr_raw_run &run, unsigned char *out) {
    int var_size = VR2typelen(run.var_type), user_size = VR2typelen(run.user_type);
    if (var_size <= 0 || user_size <= 0 || run.n_values <= 0 || run.slice_values <= 0 ||
        run.slices == nullptr ||
        static_cast<int64_t>(run.slices->size()) * run.slice_values < run.n_values)
        return false;
    int64_t piece_values = std::max<int64_t>(1, piece_bytes / var_size);
    shared_run shared{run,       out,          var_size,
                      user_size, piece_values, (run.n_values + piece_values - 1) / piece_values};

    unsigned char *buffers = piece_buffers();
    if (buffers == nullptr) return false;
    std::thread helper;
    if (run.n_values * var_size >= shared_bytes && std::thread::hardware_concurrency() > 1) {
        try {
            helper = std::thread(take_pieces, &shared, buffers + piece_bytes);
        } catch (const std::system_error &) {
            // No second thread: this one takes every piece.
        }
    }
    take_pieces(&shared, buffers);
    if (helper.joinable()) helper.join();
    return !shared.failed;
}
