#ifndef TARVEX_PYTHON_ARRAYS_H
#define TARVEX_PYTHON_ARRAYS_H

// Small helpers between NumPy arrays and the libraries' plain arrays.
//
// Every array that enters the extension passes through native_array (or
// native_as, or rows_of, which use it): arrays of the other byte order (as
// NIfTI files and big-endian formats hand them out) and strided views are
// converted there, once, so the libraries only ever see values in the
// machine's own byte order and C order, aligned.

#include <cstdint>
#include <string>
#include <vector>

#include <pybind11/numpy.h>
#include <pybind11/stl.h>
#include <pybind11/pybind11.h>

namespace tarvex_python {

namespace py = pybind11;

// values as an array of numbers (booleans, integers or reals) of the same
// type in the machine's byte order and C order: values itself when it is one
// already, else a converted copy. ArgumentError naming what otherwise.
py::array native_array(const py::handle &values, const char *what);

// values as a C-ordered array of T in the machine's byte order, converted
// (copied) only when it is not one already. ArgumentError naming what when
// values are not numbers.
template <typename T>
py::array_t<T, py::array::c_style> native_as(const py::handle &values, const char *what) {
    return py::array_t<T, py::array::c_style | py::array::forcecast>::ensure(
        native_array(values, what));
}

// A C-contiguous float64 array of shape (n, columns) (a single row of
// columns values is one point); ArgumentError naming what otherwise.
py::array_t<double, py::array::c_style> rows_of(const py::handle &values, py::ssize_t columns,
                                                const char *what);

// A view of n contiguous elements of T at data, shaped shape, kept alive by
// owner.
template <typename T>
py::array view_of(const T *data, std::vector<py::ssize_t> shape, const py::handle &owner) {
    return py::array_t<T>(std::move(shape), data, owner);
}

} // namespace tarvex_python

#endif
