// Polynomial values and interval enclosures of them.

#include "Numerical/polynomial.h"

#include <algorithm>

// Horner's rule starts from the highest coefficient. For poly {1, 2, 3} and u = 2 it gives 3, then
// 3*2+2 = 8, then 8*2+1 = 17, which is 1 + 2*2 + 3*4.
Real evaluate_polynomial(int n, const Real poly[], Real u) {
    Real value = 0.0;
    for (int i = n - 1; i >= 0; --i)
        value = value * u + poly[i];
    return value;
}

void interval_value_range(int n, const Real poly[], Real u_min, Real u_max, Real *min_val_ptr,
                          Real *max_val_ptr) {
    Real low = 0.0, high = 0.0;
    // This branch also needs u_max >= u_min. Then low*u is least at u_max when low is negative and
    // at u_min otherwise, and high is the reverse, so two products per step suffice.
    if (n > 0 && u_min >= 0.0) {
        // With u non-negative the ends of each product are known by sign alone.
        low = high = poly[n - 1];
        for (int i = n - 2; i >= 0; --i) {
            low = low * (low < 0.0 ? u_max : u_min) + poly[i];
            high = high * (high < 0.0 ? u_min : u_max) + poly[i];
        }
    } else if (n > 0) {
        // low and high both start at 0, so the first step gives the interval [poly[n-1],
        // poly[n-1]]. Every later step keeps the extremes of all four end products.
        for (int i = n - 1; i >= 0; --i) {
            const Real products[4] = {low * u_min, low * u_max, high * u_min, high * u_max};
            low = *std::min_element(products, products + 4) + poly[i];
            high = *std::max_element(products, products + 4) + poly[i];
        }
    }
    *min_val_ptr = low;
    *max_val_ptr = high;
}

BOOLEAN polynomial_may_include_range(int n, const Real poly[], Real u_min, Real u_max, Real min_val,
                                     Real max_val) {
    Real low, high;
    interval_value_range(n, poly, u_min, u_max, &low, &high);
    // The two intervals overlap, ends included, so an enclosure that only touches [min_val,
    // max_val] still counts.
    return low <= max_val && min_val <= high;
}
