#ifndef TARVEX_CPLXMAT_H
#define TARVEX_CPLXMAT_H

// Real and complex matrices as new complex matrices of the same size.

#include <complex>

#include "Mat.h"

// Element i of the result is (A's element i, 0).
Mat<std::complex<double>> asCompMat(const Mat<double> &A);

// A copy of A.
Mat<std::complex<double>> asCompMat(const Mat<std::complex<double>> &A);

#endif
