/*
 * Turns incoming Python values into NumPy arrays the libraries can read in place. native_array
 * checks the element kind and returns the array itself when it is already native-order, aligned
 * and C-contiguous, else a converted copy. rows_of builds on native_as to demand float64 rows of a
 * fixed width.
 */
#include "arrays.h"

#include "library_call.h"

namespace tarvex_python {

py::array native_array(const py::handle &values, const char *what) {
    py::array array = py::array::ensure(values);
    // ensure yields a null array when values cannot become one, and kind '\0' then fails the
    // check. Only booleans, signed and unsigned integers and reals pass; complex, string and
    // object arrays are refused.
    char kind = array ? array.dtype().kind() : '\0';
    if (kind != 'b' && kind != 'i' && kind != 'u' && kind != 'f')
        throw ArgumentError(std::string(what) + " must be an array of numbers");
    bool native = array.dtype().attr("isnative").cast<bool>();
    // Arrays over pickled or received bytes may start at any address: their
    // elements are read in place only when aligned.
    const bool aligned = array.flags() & py::detail::npy_api::NPY_ARRAY_ALIGNED_;
    if (native && aligned && (array.flags() & py::array::c_style)) return array;
    // The same element type in native byte order; require with "CA" copies to a C-contiguous,
    // aligned array only as far as needed.
    py::object type = array.dtype().attr("newbyteorder")("=");
    return py::module_::import("numpy").attr("require")(array, type, "CA");
}

py::array_t<double, py::array::c_style> rows_of(const py::handle &values, py::ssize_t columns,
                                                const char *what) {
    auto rows = native_as<double>(values, what);
    // A single row becomes one point: with columns 3, values [1, 2, 3] of shape (3,) become shape
    // (1, 3). Shape (6,) stays one-dimensional and is refused below.
    if (rows.ndim() == 1 && rows.shape(0) == columns)
        rows = rows.reshape({py::ssize_t(1), columns});
    if (rows.ndim() != 2 || rows.shape(1) != columns)
        throw ArgumentError(std::string(what) + " must have shape (n, " + std::to_string(columns) +
                            ")");
    return rows;
}

} // namespace tarvex_python
