// Values of arrays and volumes, the two passes the Python layer's values rule
// needs done fast: the range of an array in one pass, and stored integers
// turned into the real values they stand for (a new volume of floats).

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "arrays.h"
#include "library_call.h"
#include "memory_only.h"
#include "volume_handle.h"

namespace tarvex_python {

namespace py = pybind11;

namespace {

// The lowest and highest finite value and whether every value is finite.
struct Range {
    // An empty array keeps these defaults: no finite value, yet all_finite stays true because no
    // value fails the test.
    double low = 0.0, high = 0.0;
    bool any_finite = false, all_finite = true;
};

// Example: {1, NaN, inf}. The first pass skips NaN, since its comparisons are false, and ends with
// low 1, high inf, n_nan 1, so all_finite is false. Because high is infinite, the second pass runs
// and leaves low and high both 1.
template <typename T> Range range_of(const T *values, size_t n) {
    Range range;
    // Returning here means the integer branch may read values[0] without a check.
    if (n == 0) return range;
    if constexpr (std::is_floating_point_v<T>) {
        // The selects skip NaN and vectorise; infinities, rare, take a second
        // pass for the finite range.
        T low = std::numeric_limits<T>::infinity(), high = -low;
        // Counts NaN, the only value for which v != v holds.
        size_t n_nan = 0;
        for (size_t i = 0; i < n; ++i) {
            T v = values[i];
            low = v < low ? v : low;
            high = v > high ? v : high;
            n_nan += v != v;
        }
        range.all_finite = n_nan == 0 && std::isfinite(low) && std::isfinite(high);
        if (!std::isfinite(low) || !std::isfinite(high)) {
            low = std::numeric_limits<T>::infinity(), high = -low;
            for (size_t i = 0; i < n; ++i) {
                T v = values[i];
                if (!std::isfinite(v)) continue;
                low = v < low ? v : low;
                high = v > high ? v : high;
            }
        }
        // If every value is NaN or infinite, low stays +inf and high stays -inf, so this is false.
        range.any_finite = low <= high;
        range.low = double(low), range.high = double(high);
    } else {
        // Integers are always finite, so a single pass seeded from the first element is enough.
        T low = values[0], high = values[0];
        for (size_t i = 1; i < n; ++i) {
            low = values[i] < low ? values[i] : low;
            high = values[i] > high ? values[i] : high;
        }
        range.any_finite = true;
        range.low = double(low), range.high = double(high);
    }
    return range;
}

template <typename T> Range range_of_array(const py::array &array) {
    // Reads size() elements of T from the start of the data, so the caller's dtype dispatch must
    // match T exactly.
    return range_of(static_cast<const T *>(array.data()), size_t(array.size()));
}

// (lowest, highest) finite value of a real or integer array, or None when it
// has no finite value, and whether every value is finite; one pass, the
// interpreter free meanwhile.
py::tuple value_range(const py::object &values) {
    // The array is converted and its dtype is read while the interpreter is held; only the raw
    // scan below runs without it.
    py::array array = native_array(values, "the array");
    char kind = array.dtype().kind();
    size_t size = size_t(array.dtype().itemsize());
    Range range;
    {
        // The array object stays alive in this frame, so its buffer outlives the released section.
        py::gil_scoped_release free;
        // Dispatch needs both the kind and the byte size; a boolean array ('b') is scanned as
        // uint8.
        if (kind == 'f' && size == 4)
            range = range_of_array<float>(array);
        else if (kind == 'f' && size == 8)
            range = range_of_array<double>(array);
        else if (kind == 'i' && size == 1)
            range = range_of_array<int8_t>(array);
        else if ((kind == 'u' || kind == 'b') && size == 1)
            range = range_of_array<uint8_t>(array);
        else if (kind == 'i' && size == 2)
            range = range_of_array<int16_t>(array);
        else if (kind == 'u' && size == 2)
            range = range_of_array<uint16_t>(array);
        else if (kind == 'i' && size == 4)
            range = range_of_array<int32_t>(array);
        else if (kind == 'u' && size == 4)
            range = range_of_array<uint32_t>(array);
        else if (kind == 'i' && size == 8)
            range = range_of_array<int64_t>(array);
        else if (kind == 'u' && size == 8)
            range = range_of_array<uint64_t>(array);
        else
            range.all_finite = false, kind = '\0';
    }
    // Any dtype not listed above, such as complex, marks kind '\0'. The error is raised here,
    // after the interpreter is held again, because the message uses Python's str.
    if (kind == '\0')
        throw ArgumentError("no range of values of type " + std::string(py::str(array.dtype())));
    py::object bounds = py::none();
    // The bounds become None only when no finite value exists, which includes an empty array.
    if (range.any_finite) bounds = py::make_tuple(range.low, range.high);
    return py::make_tuple(bounds, range.all_finite);
}

template <typename T, typename R>
void scale_into(const void *stored, R *real, size_t n, double scale, double translation) {
    const T *in = static_cast<const T *>(stored);
    for (size_t i = 0; i < n; ++i)
        real[i] = R(double(in[i]) * scale + translation);
}

// Only the six stored integer types are handled. Anything else returns false, and the caller
// reports that as having no stored integers.
template <typename R>
bool scale_volume(Data_types type, const void *stored, R *real, size_t n, double scale,
                  double translation) {
    switch (type) {
    case UNSIGNED_BYTE:
        scale_into<uint8_t>(stored, real, n, scale, translation);
        return true;
    case SIGNED_BYTE:
        scale_into<int8_t>(stored, real, n, scale, translation);
        return true;
    case UNSIGNED_SHORT:
        scale_into<uint16_t>(stored, real, n, scale, translation);
        return true;
    case SIGNED_SHORT:
        scale_into<int16_t>(stored, real, n, scale, translation);
        return true;
    case UNSIGNED_INT:
        scale_into<uint32_t>(stored, real, n, scale, translation);
        return true;
    case SIGNED_INT:
        scale_into<int32_t>(stored, real, n, scale, translation);
        return true;
    default:
        return false;
    }
}

// A new volume of the handle's grid holding the real values of its stored
// integers, as float32 (or float64 with as_double).
std::unique_ptr<VolumeHandle> real_volume(const VolumeHandle &handle, bool as_double) {
    Volume volume = handle.volume();
    LibraryCall call;
    MemoryOnly memory_only;
    Data_types type = get_volume_data_type(volume);
    // Voxels are read straight from the contiguous block, so a cached or unallocated volume is
    // refused.
    if (volume->is_cached_volume || !volume_is_alloced(volume))
        call.fail_argument("the volume's voxels are not in memory");
    // Without a real range the mapping is the identity, so stored values are copied unchanged.
    double scale = volume->real_range_set ? volume->real_value_scale : 1.0;
    double translation = volume->real_range_set ? volume->real_value_translation : 0.0;
    Real real_min, real_max;
    // The real range is read from the source before the copy, so it can be given to the new volume
    // afterwards.
    get_volume_real_range(volume, &real_min, &real_max);
    Volume real = copy_volume_definition(volume, as_double ? NC_DOUBLE : NC_FLOAT, TRUE, 0.0, 0.0);
    if (real == nullptr || !volume_is_alloced(real)) {
        if (real != nullptr) delete_volume(real);
        call.fail_argument("no memory for the real values of the volume");
    }
    // Every voxel of the source is converted; the copy has the same grid, so its block has the
    // same count.
    size_t n = size_t(get_volume_total_n_voxels(volume));
    bool scaled =
        as_double ? scale_volume(type, volume_voxels(volume),
                                 static_cast<double *>(volume_voxels(real)), n, scale, translation)
                  : scale_volume(type, volume_voxels(volume),
                                 static_cast<float *>(volume_voxels(real)), n, scale, translation);
    if (!scaled) {
        // The new volume is freed here because no handle owns it yet.
        delete_volume(real);
        call.fail_argument("the volume holds no stored integers");
    }
    // The float volume is given the source's real range, so the two volumes report the same
    // values.
    set_volume_real_range(real, real_min, real_max);
    // The new handle takes ownership of real and carries over the source's history.
    return std::make_unique<VolumeHandle>(real, handle.history());
}

} // namespace

void register_volume_values(py::module_ &module) {
    module.def("value_range", &value_range, py::arg("array"));
    module.def("real_volume", &real_volume, py::arg("handle"), py::arg("as_double"));
}

} // namespace tarvex_python
