// Voxel arithmetic when memory runs out, while it makes its expression
// parsers (one a thread) or later: every allocation of the call is made to
// fail in turn (this program's own operator new, below), and each failure
// must end the call with "not enough memory" and no volume, or be worked
// round to the whole result; never an evaluation with fewer parsers than
// threads, a crash, a leak or an escaping exception.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <new>

#include <dezava_vo.h>

#include "maths_volumes.h"
#include "owned_volume.h"
#include "print_capture.h"

using tarvex_test::CapturePrint;
using tarvex_test::make_maths_volume;
using tarvex_test::MathsGrid;
using tarvex_test::OwnedVolume;

namespace {

// Allocations of this thread left before one fails; negative: none fails.
thread_local long allocations_left = -1;
thread_local bool allocation_failed = false;

void *allocate(std::size_t n) {
    if (allocations_left >= 0 && allocations_left-- == 0) {
        allocation_failed = true;
        throw std::bad_alloc();
    }
    void *p = std::malloc(n != 0 ? n : 1);
    if (p == nullptr) throw std::bad_alloc();
    return p;
}

// The n-th allocation from now (0: the next) fails.
void fail_allocation(long n) {
    allocations_left = n;
    allocation_failed = false;
}

void stop_failing() {
    allocations_left = -1;
}

// 2 a - b at every voxel.
void expect_whole(Volume result) {
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 7; ++j)
            for (int k = 0; k < 9; ++k)
                ASSERT_FLOAT_EQ(get_volume_real_value(result, i, j, k, 0, 0),
                                2.0 * (i * 63 + j * 9 + k) - (0.5 * (i - j) + k));
}

} // namespace

// Every form the library or the C++ library may call, so that allocation
// and release always pair up.
void *operator new(std::size_t n) {
    return allocate(n);
}
void *operator new[](std::size_t n) {
    return allocate(n);
}
void *operator new(std::size_t n, const std::nothrow_t &) noexcept {
    try {
        return allocate(n);
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
}
void *operator new[](std::size_t n, const std::nothrow_t &) noexcept {
    try {
        return allocate(n);
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
}
void operator delete(void *p) noexcept {
    std::free(p);
}
void operator delete[](void *p) noexcept {
    std::free(p);
}
void operator delete(void *p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void *p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void *p, const std::nothrow_t &) noexcept {
    std::free(p);
}
void operator delete[](void *p, const std::nothrow_t &) noexcept {
    std::free(p);
}

TEST(VoxelArithmeticMemory, EachFailedAllocationWhileMakingTheParsersIsRefused) {
    MathsGrid grid;
    grid.sizes[0] = 5, grid.sizes[1] = 7, grid.sizes[2] = 9;
    OwnedVolume a(make_maths_volume(grid, NC_FLOAT, TRUE,
                                    [](int i, int j, int k) { return i * 63 + j * 9 + k; }));
    OwnedVolume b(make_maths_volume(grid, NC_FLOAT, TRUE,
                                    [](int i, int j, int k) { return 0.5 * (i - j) + k; }));
    const char *names[2] = {"a", "b"};
    Volume volumes[2] = {a.get(), b.get()};
    const char *expression = "a * 2 - b";
    // The grids' mappings are made when first asked for: made now, the
    // call's first allocations are those of its parsers.
    Real voxel[MAX_DIMENSIONS] = {0, 0, 0, 0, 0}, x, y, z;
    convert_voxel_to_world(a.get(), voxel, &x, &y, &z);
    convert_voxel_to_world(b.get(), voxel, &x, &y, &z);
    // The allocations of one parser: those of checking the expression.
    ASSERT_EQ(check_voxel_expression(expression, 2, names, nullptr), OK);
    fail_allocation(1L << 40);
    ASSERT_EQ(check_voxel_expression(expression, 2, names, nullptr), OK);
    const long per_parser = (1L << 40) - allocations_left;
    stop_failing();
    ASSERT_GT(per_parser, 10);

    // One parser a thread: a failure at the second or third parser must not
    // leave an evaluation with the parsers made so far.
    for (int threads : {1, 3}) {
        voxel_arithmetic_options options;
        set_default_voxel_arithmetic_options(&options);
        options.n_threads = threads;
        long refused = 0;
        for (long n = 0; n < threads * per_parser; ++n) {
            SCOPED_TRACE("threads " + std::to_string(threads) + ", allocation " +
                         std::to_string(n) + " fails");
            CapturePrint capture;
            Volume result = nullptr;
            bool escaped = false;
            fail_allocation(n);
            try {
                result = evaluate_voxel_expression(expression, 2, names, volumes, &options);
            } catch (const std::bad_alloc &) {
                escaped = true;
            }
            stop_failing();
            OwnedVolume owned(result);
            ASSERT_TRUE(allocation_failed);
            EXPECT_FALSE(escaped);
            if (result != nullptr) {
                // The parser worked round the failure: silent, and whole.
                EXPECT_EQ(capture.err(), "");
                expect_whole(result);
                continue;
            }
            ++refused;
            // "not enough memory", or what the parser made of the failure.
            EXPECT_EQ(capture.err().rfind("evaluate_voxel_expression: ", 0), 0u) << capture.err();
            EXPECT_EQ(std::count(capture.err().begin(), capture.err().end(), '\n'), 1)
                << capture.err();
        }
        EXPECT_GT(refused, threads * per_parser * 9 / 10);
    }
    // And without a failure, the whole result.
    OwnedVolume result(evaluate_voxel_expression(expression, 2, names, volumes, nullptr));
    ASSERT_NE(result.get(), nullptr);
    expect_whole(result.get());
}
