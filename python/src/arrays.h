#ifndef TARVEX_PYTHON_ARRAYS_H
#define TARVEX_PYTHON_ARRAYS_H

// Small helpers between NumPy arrays and the libraries' plain arrays.

#include <cstdint>
#include <string>
#include <vector>

#include <pybind11/numpy.h>
#include <pybind11/stl.h>
#include <pybind11/pybind11.h>

namespace tarvex_python {

namespace py = pybind11;

// A C-contiguous float64 array of shape (n, columns), converted (copied)
// only when the argument is not one already; ArgumentError naming what
// otherwise.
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
