// The matrix template's storage and the real-to-complex conversion.

#include "cplxmat.h"

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <utility>

template <class T>
Mat<T>::Mat(unsigned int rows, unsigned int cols)
    : _rows(rows), _cols(cols), _maxrows(rows), _maxcols(cols), _el(nullptr) {
    const uint64_t count = n_elements();
    // For double, any count above SIZE_MAX / 8 is refused before new, so the byte size cannot
    // overflow size_t.
    if (count > SIZE_MAX / sizeof(T)) throw std::length_error("Mat: too many elements");

    // One row pointer at least, so that _el[0] always exists.
    _el = new T *[rows > 0 ? rows : 1];
    // If the element allocation throws, the row-pointer array is freed before the exception goes
    // on, so nothing leaks.
    try {
        // The trailing () value-initialises every element to zero. A zero-element matrix gets a
        // null block.
        _el[0] = count > 0 ? new T[static_cast<size_t>(count)]() : nullptr;
    } catch (...) {
        delete[] _el;
        throw;
    }
    // The rows of a 3 by 4 matrix start at offsets 0, 4 and 8; when there are no elements, every
    // row pointer is null.
    for (unsigned int r = 1; r < rows; ++r)
        _el[r] = _el[0] == nullptr ? nullptr : _el[0] + static_cast<size_t>(r) * cols;
}

template <class T> Mat<T>::Mat(const Mat &other) : Mat(other._rows, other._cols) {
    if (_el[0] != nullptr) std::copy(other._el[0], other._el[0] + n_elements(), _el[0]);
}

// Copy then swap: if copying throws, *this is unchanged, and the old storage is freed when copy is
// destroyed.
template <class T> Mat<T> &Mat<T>::operator=(const Mat &other) {
    Mat copy(other);
    swap(copy);
    return *this;
}

template <class T> Mat<T>::~Mat() {
    // delete[] on the null block of an empty matrix does nothing.
    delete[] _el[0];
    delete[] _el;
}

template <class T> void Mat<T>::swap(Mat &other) noexcept {
    std::swap(_rows, other._rows);
    std::swap(_cols, other._cols);
    std::swap(_maxrows, other._maxrows);
    std::swap(_maxcols, other._maxcols);
    std::swap(_el, other._el);
}

// These explicit instantiations supply the definitions behind the extern template declarations in
// Mat.h.
template class Mat<double>;
template class Mat<std::complex<double>>;

Mat<std::complex<double>> asCompMat(const Mat<double> &A) {
    Mat<std::complex<double>> result(A.rows(), A.cols());
    const double *in = A.elements();
    std::complex<double> *out = result.elements();
    const uint64_t count = A.n_elements();
    // Both matrices hold count contiguous elements in the same row order, so one flat loop maps
    // element i to element i.
    for (uint64_t i = 0; i < count; ++i)
        out[i] = std::complex<double>(in[i], 0.0);
    return result;
}

Mat<std::complex<double>> asCompMat(const Mat<std::complex<double>> &A) {
    return Mat<std::complex<double>>(A);
}
