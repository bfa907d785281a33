// The matrix template and its conversion to complex matrices.

#include <gtest/gtest.h>

#include <complex>
#include <stdexcept>

#include "cplxmat.h"

namespace {

using Complex = std::complex<double>;

// Exposes the stored fields, to check the layout the conversion relies on.
template <class T> class MatFields : public Mat<T> {
  public:
    using Mat<T>::Mat;
    // These read the protected fields. The max fields are the recorded capacity, which equals the
    // size for a freshly made matrix.
    unsigned int rows_field() const { return this->_rows; }
    unsigned int cols_field() const { return this->_cols; }
    unsigned int maxrows_field() const { return this->_maxrows; }
    unsigned int maxcols_field() const { return this->_maxcols; }
    // Returns the pointer to row r, letting the contiguous layout be checked against row 0.
    T *row(unsigned int r) const { return this->_el[r]; }
    // Changes the recorded size only, to count large sizes without storage.
    void set_size_fields(unsigned int rows, unsigned int cols) {
        // Storage is left as it is. The test resets the size to 1, 1 before the object goes, so
        // the recorded size again matches its storage.
        this->_rows = rows;
        this->_cols = cols;
    }
};

// The element at r, c is 10r + c + 0.5; for example, (1, 2) is 12.5 and (2, 1) is 21.5.
Mat<double> counting_matrix(unsigned int rows, unsigned int cols) {
    Mat<double> m(rows, cols);
    for (unsigned int r = 0; r < rows; ++r)
        for (unsigned int c = 0; c < cols; ++c)
            m(r, c) = 10.0 * r + c + 0.5;
    return m;
}

} // namespace

TEST(Mat, RowsLieContiguouslyFromTheFirstRowPointer) {
    MatFields<double> m(3, 4);
    EXPECT_EQ(m.rows_field(), 3u);
    EXPECT_EQ(m.cols_field(), 4u);
    EXPECT_EQ(m.maxrows_field(), 3u);
    EXPECT_EQ(m.maxcols_field(), 4u);
    EXPECT_EQ(m.n_elements(), 12u);
    for (unsigned int r = 0; r < 3; ++r)
        EXPECT_EQ(m.row(r), m.row(0) + 4 * r);
    for (unsigned int i = 0; i < 12; ++i)
        EXPECT_EQ(m.elements()[i], 0.0);
    m(2, 1) = 7.0;
    // Row-major: (2, 1) lies at 2 * 4 + 1 = 9.
    EXPECT_EQ(m.elements()[9], 7.0);
}

TEST(Mat, CopiesAreDeep) {
    Mat<double> original = counting_matrix(2, 3);
    Mat<double> copy(original);
    Mat<double> assigned(1, 1);
    // Assigning into a 1 by 1 matrix must take on the 2 by 3 size as well as the values.
    assigned = original;
    original(1, 2) = -1.0;
    for (const Mat<double> *m : {&copy, &assigned}) {
        ASSERT_EQ(m->rows(), 2u);
        ASSERT_EQ(m->cols(), 3u);
        // Separate storage, so the change to original at (1, 2) does not reach either copy.
        EXPECT_NE(m->elements(), original.elements());
        EXPECT_EQ((*m)(1, 2), 12.5);
        EXPECT_EQ((*m)(0, 1), 1.5);
    }
    // Self-assignment must keep the contents.
    assigned = assigned;
    EXPECT_EQ(assigned(1, 2), 12.5);
}

TEST(Mat, ElementCountIs64Bit) {
    // 2^32 elements wrap to 0 in an unsigned int; only the recorded size is
    // changed, no storage of that size is made.
    MatFields<double> m(1, 1);
    // 65536 * 65536 = 2^32, one past what an unsigned int holds.
    m.set_size_fields(65536u, 65536u);
    EXPECT_EQ(m.n_elements(), uint64_t{1} << 32);
    m.set_size_fields(1, 1);

    Mat<double> empty(65536u, 0u);
    EXPECT_EQ(empty.n_elements(), 0u);
    // No elements means no storage at all.
    EXPECT_EQ(empty.elements(), nullptr);
    // An element count past what memory can address is refused, not wrapped.
    EXPECT_THROW(Mat<Complex>(0xFFFFFFFFu, 0xFFFFFFFFu), std::length_error);
}

TEST(AsCompMat, RealElementsBecomeRealParts) {
    const Mat<double> real = counting_matrix(3, 2);
    const Mat<Complex> complex = asCompMat(real);
    ASSERT_EQ(complex.rows(), 3u);
    ASSERT_EQ(complex.cols(), 2u);
    for (unsigned int i = 0; i < 6; ++i) {
        EXPECT_EQ(complex.elements()[i].real(), real.elements()[i]);
        EXPECT_EQ(complex.elements()[i].imag(), 0.0);
    }
    // Element (2, 1) of counting_matrix is 10 * 2 + 1 + 0.5 = 21.5.
    EXPECT_EQ(complex(2, 1), Complex(21.5, 0.0));
}

TEST(AsCompMat, ComplexMatrixIsCopied) {
    Mat<Complex> original(2, 2);
    original(0, 0) = Complex(1, -1);
    original(1, 1) = Complex(-2.5, 3);
    Mat<Complex> copy = asCompMat(original);
    // Changed after conversion, to show the result does not share storage with the original.
    original(1, 1) = Complex(0, 0);
    ASSERT_EQ(copy.rows(), 2u);
    ASSERT_EQ(copy.cols(), 2u);
    EXPECT_EQ(copy(0, 0), Complex(1, -1));
    EXPECT_EQ(copy(1, 1), Complex(-2.5, 3));
    // An element that was never set must be zero in the copy too.
    EXPECT_EQ(copy(0, 1), Complex(0, 0));
}

TEST(AsCompMat, EmptyMatrixGivesEmptyMatrix) {
    const Mat<double> empty(0, 5);
    const Mat<Complex> complex = asCompMat(empty);
    EXPECT_EQ(complex.rows(), 0u);
    // The column count survives even when there are no rows.
    EXPECT_EQ(complex.cols(), 5u);
    EXPECT_EQ(complex.n_elements(), 0u);
}
