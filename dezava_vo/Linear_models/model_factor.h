#ifndef DEZAVA_VO_MODEL_FACTOR_H
#define DEZAVA_VO_MODEL_FACTOR_H

// A design factorised once for every voxel it is fitted to: X = Q R
// (Householder), Q with orthonormal columns, R upper triangular; the
// products the AR(1) fit needs; and the table that turns a voxel's
// observed lag-one residual autocorrelation into its AR(1) coefficient.

#include <cstdint>
#include <string>
#include <vector>

struct factored_design {
    int64_t n_rows = 0;
    int n_columns = 0;
    std::vector<double> q;         // n_rows x n_columns, row-major
    std::vector<double> r;         // n_columns x n_columns, row-major, upper triangular
    std::vector<double> lag_q;     // (L Q), L the matrix with 1 beside the diagonal
    std::vector<double> lag_gram;  // Q' L Q
    std::vector<double> ends_gram; // q_0 q_0' + q_(N-1) q_(N-1)'
    // The AR(1) table: rho on a grid of step 0.01 over [-0.99, 0.99], and
    // the lag-one autocorrelation of the OLS residuals it leads one to
    // expect, tr(M D M V(rho)) / tr(M V(rho)) (M = I - X X+, D with 1/2
    // beside the diagonal, V(rho)_st = rho^|s-t|).
    std::vector<double> table_rho, table_expected;
};

// Factorises x (n_rows x n_columns, row-major). Empty when it can be
// fitted, else why not: fewer rows than columns plus one, a column that is
// not finite, or one that is (to 1e-10 of its length) a combination of
// those before it, named by names.
std::string factor_design(const double *x, int64_t n_rows, int n_columns,
                          const std::vector<std::string> &names, factored_design *design);

// Builds the AR(1) table of a factored design (done by factor_design).
void make_ar1_table(factored_design *design);

// The AR(1) coefficient whose expected lag-one residual autocorrelation is
// observed: linear interpolation in the table, clamped to its ends.
double ar1_of_autocorrelation(const factored_design &design, double observed);

#endif
