#ifndef ZAVPICTURE_PICTURE_TWO_THREADS_H
#define ZAVPICTURE_PICTURE_TWO_THREADS_H

// Work shared between this thread and a second one, for the machines of
// two cores and more that pictures are drawn on.

#include <atomic>
#include <cstddef>
#include <system_error>
#include <thread>

// Calls work(k) once for each k from 0 to n - 1, taking turns between this
// thread and a second one (or all here when no second thread can be had).
// The work must touch nothing another k touches.
template <typename Work> void on_two_threads(size_t n, const Work &work) {
    std::atomic<size_t> next{0};
    auto some = [&] {
        for (size_t k; (k = next++) < n;)
            work(k);
    };
    std::thread helper;
    if (n > 1) {
        try {
            helper = std::thread(some);
        } catch (const std::system_error &) {
        }
    }
    some();
    if (helper.joinable()) helper.join();
}

#endif
