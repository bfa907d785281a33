#include "vr_helper_thread.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

// Between the pieces of a read the helper waits this long for the next
// task before it sleeps: reading a piece takes about as long, and a
// sleeping thread takes far longer to wake.
const auto spin_time = std::chrono::microseconds(50);

// A part converts a few tens of microseconds' worth of values.
const auto slow_part = std::chrono::microseconds(100);
const int backoff_calls = 1024;

inline void pause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

// Parts are claimed from one word holding the task's number (high half) and
// the next unclaimed part (low half), so that a claim can never take a part
// of a later task. The task's fields are read only after a claim: until
// the claimed part is done the caller cannot finish the task and post
// another.
struct helper {
    std::atomic<uint64_t> next{0};
    std::atomic<int> n_parts{0}, done{0};
    std::atomic<bool> sleeping{false};
    VR_helper_task task{nullptr, nullptr, 0};
    uint32_t number = 0; // of the task posted last (the caller's)
    int backoff = 0;     // calls of VR_helper_available that say no
    std::mutex mutex;
    std::condition_variable wake;

    // The part claimed from task `of`, or -1 when none is left.
    int claim(uint32_t of) {
        uint64_t word = next.load();
        while (true) {
            if (static_cast<uint32_t>(word >> 32) != of) return -1;
            int part = static_cast<int>(word & 0xffffffffu);
            if (part >= n_parts.load()) return -1;
            if (next.compare_exchange_weak(word, word + 1)) return part;
        }
    }

    void run_parts(uint32_t of) {
        for (int part; (part = claim(of)) >= 0;) {
            task.run(task.data, part);
            done.fetch_add(1);
        }
    }

    uint32_t posted() const { return static_cast<uint32_t>(next.load() >> 32); }

    void loop() {
        uint32_t seen = posted();
        while (true) {
            auto until = std::chrono::steady_clock::now() + spin_time;
            for (int i = 1; posted() == seen; i++) {
                if (i % 64 == 0 && std::chrono::steady_clock::now() > until) {
                    std::unique_lock<std::mutex> lock(mutex);
                    sleeping.store(true);
                    wake.wait(lock, [&] { return posted() != seen; });
                    sleeping.store(false);
                    break;
                }
                pause();
            }
            seen = posted();
            run_parts(seen);
        }
    }
};

// Made once and never destroyed: the thread is detached and idle between
// calls, so that the end of the process need not stop it.
helper *the_helper() {
    static helper *made = []() -> helper * {
        if (std::thread::hardware_concurrency() < 2) return nullptr;
        auto *h = new helper;
        try {
            std::thread(&helper::loop, h).detach();
        } catch (const std::system_error &) {
            delete h;
            return nullptr;
        }
        return h;
    }();
    return made;
}

} // namespace

bool VR_helper_available() {
    helper *h = the_helper();
    if (h == nullptr) return false;
    if (h->backoff > 0) {
        h->backoff--;
        return false;
    }
    return true;
}

void VR_helper_post(const VR_helper_task &task) {
    helper *h = the_helper();
    if (h == nullptr) {
        for (int part = 0; part < task.n_parts; part++)
            task.run(task.data, part);
        return;
    }
    h->task = task;
    h->n_parts.store(task.n_parts);
    h->done.store(0);
    h->number++;
    h->next.store(static_cast<uint64_t>(h->number) << 32);
    if (h->sleeping.load()) {
        std::lock_guard<std::mutex> lock(h->mutex);
        h->wake.notify_one();
    }
}

void VR_helper_finish() {
    helper *h = the_helper();
    if (h == nullptr) return;
    h->run_parts(h->number);
    // What is left is a part the helper is running. When that takes far
    // longer than a part should, the helper has lost its processor to
    // other work on the machine: the caller goes on alone for a while.
    std::chrono::steady_clock::time_point start;
    for (int i = 1; h->done.load() < h->n_parts.load(); i++) {
        if (i == 1) start = std::chrono::steady_clock::now();
        if (i % 64 == 0) {
            std::this_thread::yield();
            if (std::chrono::steady_clock::now() - start > slow_part) h->backoff = backoff_calls;
        } else {
            pause();
        }
    }
    // Nothing more to claim, and nothing to wait for on a second call.
    h->n_parts.store(0);
    h->done.store(0);
}
