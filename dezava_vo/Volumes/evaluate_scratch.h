#ifndef DEZAVA_VO_EVALUATE_SCRATCH_H
#define DEZAVA_VO_EVALUATE_SCRATCH_H

// Inside the library: a work array of doubles for one evaluation, on the
// stack up to N values and from the allocation layer beyond.

#include <cstddef>

#include "Prog_utils/alloc.h"
#include "Prog_utils/basic.h"

template <size_t N> class evaluate_scratch {
  public:
    evaluate_scratch() = default;
    evaluate_scratch(const evaluate_scratch &) = delete;
    evaluate_scratch &operator=(const evaluate_scratch &) = delete;
    ~evaluate_scratch() {
        if (heap_ != nullptr) FREE(heap_);
    }
    // Null when the allocation failed (it has said why).
    Real *get(size_t n) {
        if (n <= N) return local_;
        if (heap_ != nullptr) FREE(heap_);
        ALLOC(heap_, n);
        return heap_;
    }

  private:
    Real local_[N];
    Real *heap_ = nullptr;
};

#endif
