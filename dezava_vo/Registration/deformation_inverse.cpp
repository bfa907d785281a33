// The inverse of a deformation by fixed-point iteration.

#include "Registration/deformation_inverse.h"

#include <algorithm>
#include <cmath>

// The inverse's voxel v holds b at grid point y = (i, j, k); each pass replaces it by -f(y +
// b(y)), read from the previous pass's inverse only.
Real invert_field(const deformation_field &field, int max_iterations, Real tolerance,
                  int n_threads, deformation_field *inverse) {
    const int *n = field.n;
    deformation_field next;
    next.reset(n);
    // One largest squared change per slice, so threads write to separate slots and the overall
    // maximum is taken after they finish.
    std::vector<double> slice_change((size_t)n[2], 0.0);
    Real change = 0.0;
    for (int iteration = 0; iteration < max_iterations; ++iteration) {
        auto slices = [&](int64_t first, int64_t end) {
            for (int k = (int)first; k < (int)end; ++k) {
                double largest = 0.0;
                for (int j = 0; j < n[1]; ++j)
                    for (int i = 0; i < n[0]; ++i) {
                        const int64_t v = 3 * field.index(i, j, k);
                        const float *b = inverse->d.data() + v;
                        // The point y + b(y) in voxel units of field's grid; sample_field
                        // continues the field past its edges.
                        const Real p[3] = {i + (Real)b[0], j + (Real)b[1], k + (Real)b[2]};
                        Real f[3];
                        sample_field(field, p, f);
                        double moved = 0.0;
                        for (int e = 0; e < 3; ++e) {
                            next.d[(size_t)(v + e)] = (float)-f[e];
                            // The new vector is -f and the old is b, so (f + b) squared is the
                            // squared change of this vector.
                            moved += (f[e] + b[e]) * (f[e] + b[e]);
                        }
                        largest = std::max(largest, moved);
                    }
                slice_change[(size_t)k] = largest;
            }
        };
        share_runs(n[2], 1, n_threads, slices);
        // A swap, not a copy: next gets the old buffer, whose every element the next pass
        // overwrites.
        std::swap(inverse->d, next.d);
        change = std::sqrt(*std::max_element(slice_change.begin(), slice_change.end()));
        // With max_iterations 0 the loop never runs and 0 is returned; otherwise the last pass's
        // change is returned even when above tolerance.
        if (change <= tolerance) break;
    }
    return change;
}
