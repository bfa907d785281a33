#include "arrays.h"

#include "library_call.h"

namespace tarvex_python {

py::array_t<double, py::array::c_style> rows_of(const py::handle &values, py::ssize_t columns,
                                                const char *what) {
    py::array array = py::array::ensure(values);
    if (!array ||
        (array.dtype().kind() != 'f' && array.dtype().kind() != 'i' && array.dtype().kind() != 'u'))
        throw ArgumentError(std::string(what) + " must be an array of numbers");
    auto rows = py::array_t<double, py::array::c_style | py::array::forcecast>::ensure(array);
    if (rows.ndim() == 1 && rows.shape(0) == columns)
        rows = rows.reshape({py::ssize_t(1), columns});
    if (rows.ndim() != 2 || rows.shape(1) != columns)
        throw ArgumentError(std::string(what) + " must have shape (n, " + std::to_string(columns) +
                            ")");
    return rows;
}

} // namespace tarvex_python
