#ifndef TARVEX_MAT_H
#define TARVEX_MAT_H

// A dense matrix of double or complex double elements, holding what the
// conversions rely on: rows * cols elements stored contiguously, row after
// row, from _el[0], with _el[r] pointing at row r. Copies are deep.

#include <complex>
#include <cstdint>

template <class T> class Mat {
  public:
    // A rows by cols matrix of zeros. Throws std::length_error when the
    // element count cannot be addressed in memory, std::bad_alloc when it
    // cannot be had.
    Mat(unsigned int rows, unsigned int cols);
    Mat(const Mat &other);
    Mat &operator=(const Mat &other);
    virtual ~Mat();

    unsigned int rows() const { return _rows; }
    unsigned int cols() const { return _cols; }
    // 64-bit: the product of two unsigned ints does not fit in one.
    uint64_t n_elements() const { return static_cast<uint64_t>(_rows) * _cols; }

    // The contiguous elements (null when there are none).
    T *elements() { return _el[0]; }
    const T *elements() const { return _el[0]; }

    T &operator()(unsigned int row, unsigned int col) { return _el[row][col]; }
    const T &operator()(unsigned int row, unsigned int col) const { return _el[row][col]; }

    void swap(Mat &other) noexcept;

  protected:
    unsigned int _rows;
    unsigned int _cols;
    unsigned int _maxrows;
    unsigned int _maxcols;
    T **_el;
};

// The two element types are compiled once, in the conversion module.
extern template class Mat<double>;
extern template class Mat<std::complex<double>>;

#endif
