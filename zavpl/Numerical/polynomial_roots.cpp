// Roots and value ranges of polynomials on an interval.

#include "Numerical/polynomial_roots.h"

#include <algorithm>
#include <vector>

#include "Numerical/cubic.h"
#include "Numerical/polynomial.h"
#include "Numerical/quadratic.h"
#include "Prog_utils/messages.h"

namespace {

// Half of each end rather than half the sum, which overflows for ends near
// the largest doubles.
Real midpoint(Real a, Real b) {
    return 0.5 * a + 0.5 * b;
}

// An interval is split only while it is wider than the accuracy and its
// midpoint lies strictly inside, so a zero or negative accuracy, or one finer
// than doubles resolve, ends at adjacent doubles; a NaN one splits nothing.
bool can_split(Real a, Real b, Real accuracy, Real *mid) {
    *mid = midpoint(a, b);
    return b - a > accuracy && a < *mid && *mid < b;
}

int closed_form_roots(int n, const Real poly[], Real u_min, Real u_max, Real roots[]) {
    Real coefs[4] = {0.0, 0.0, 0.0, 0.0};
    for (int i = 0; i < n; ++i)
        coefs[i] = poly[i];

    Real found[3];
    int n_found;
    if (n < 4 || coefs[3] == 0.0)
        n_found = solve_quadratic(coefs[2], coefs[1], coefs[0], &found[0], &found[1]);
    else
        n_found = solve_cubic(coefs[3], coefs[2], coefs[1], coefs[0], found);

    int n_roots = 0;
    for (int i = 0; i < n_found; ++i)
        if (u_min > u_max || (u_min <= found[i] && found[i] <= u_max)) roots[n_roots++] = found[i];
    std::sort(roots, roots + n_roots);
    return n_roots;
}

// Intervals that may hold a root, refined a level at a time. Near a multiple
// root or below the accuracy at which values drown in rounding, every
// sub-interval of a wide band keeps 0 in its enclosure, so their number grows
// as fast as they narrow: past this many the search stops refining.
constexpr size_t MAX_ROOT_INTERVALS = 65536;

struct root_interval {
    Real a, b;
    bool final; // no wider than the accuracy, or too narrow to split
};

bool encloses_zero(int n, const Real poly[], Real a, Real b) {
    Real low, high;
    interval_value_range(n, poly, a, b, &low, &high);
    return low <= 0.0 && 0.0 <= high;
}

// Keeps [a, b] when its enclosure holds 0, marking whether it is final.
void add_candidate(int n, const Real poly[], Real a, Real b, Real accuracy,
                   std::vector<root_interval> *list) {
    if (!encloses_zero(n, poly, a, b)) return;
    Real mid;
    list->push_back({a, b, !can_split(a, b, accuracy, &mid)});
}

// A polynomial of degree n - 1 has at most n - 1 roots: when that many are
// recorded, the closest pair (the first on ties) loses its second.
void record_root(int n, Real u, Real roots[], int *n_roots) {
    if (*n_roots == n - 1) {
        int closest = 0;
        for (int i = 1; i + 1 < *n_roots; ++i)
            if (roots[i + 1] - roots[i] < roots[closest + 1] - roots[closest]) closest = i;
        std::copy(roots + closest + 2, roots + *n_roots, roots + closest + 1);
        --*n_roots;
    }
    roots[(*n_roots)++] = u;
}

// Bisection in ascending order, level by level: each interval whose
// enclosure holds 0 is split, left half first, until no wider than the
// accuracy; each remaining one records its midpoint. The same roots as a
// depth-first search, unless the cap on intervals ends the refinement early.
int bisection_roots(int n, const Real poly[], Real u_min, Real u_max, Real accuracy, Real roots[]) {
    std::vector<root_interval> current, next;
    add_candidate(n, poly, u_min, u_max, accuracy, &current);

    bool refining = true;
    while (refining) {
        refining = false;
        next.clear();
        for (const root_interval &interval : current) {
            Real mid;
            if (interval.final || !can_split(interval.a, interval.b, accuracy, &mid)) {
                next.push_back(interval);
                continue;
            }
            add_candidate(n, poly, interval.a, mid, accuracy, &next);
            add_candidate(n, poly, mid, interval.b, accuracy, &next);
            refining = true;
        }
        if (refining && next.size() > MAX_ROOT_INTERVALS) {
            print_error("get_roots_of_polynomial: more than %zu intervals may hold roots; "
                        "roots are coarser than the accuracy.\n",
                        MAX_ROOT_INTERVALS);
            break;
        }
        current.swap(next);
    }

    int n_roots = 0;
    for (const root_interval &interval : current)
        record_root(n, midpoint(interval.a, interval.b), roots, &n_roots);
    return n_roots;
}

} // namespace

int get_roots_of_polynomial(int n, const Real poly[], Real u_min, Real u_max, Real accuracy,
                            Real roots[]) {
    if (n <= 4) return closed_form_roots(n, poly, u_min, u_max, roots);

    return bisection_roots(n, poly, u_min, u_max, accuracy, roots);
}

BOOLEAN get_range_of_polynomial(int n, const Real poly[], Real u_min, Real u_max, Real min_val,
                                Real max_val, Real accuracy, Real *u_min_range, Real *u_max_range) {
    if (!polynomial_may_include_range(n, poly, u_min, u_max, min_val, max_val)) return FALSE;

    Real mid;
    while (can_split(u_min, u_max, accuracy, &mid)) {
        const bool left = polynomial_may_include_range(n, poly, u_min, mid, min_val, max_val);
        const bool right = polynomial_may_include_range(n, poly, mid, u_max, min_val, max_val);
        if (left && right) break;
        if (left)
            u_max = mid;
        else if (right)
            u_min = mid;
        else
            return FALSE;
    }
    *u_min_range = u_min;
    *u_max_range = u_max;
    return TRUE;
}
