// Stored integers turned into the real values they stand for, as a new
// volume of floats: the one conversion the Python layer's values rule asks
// of the library.

#include <cstdint>

#include "library_call.h"
#include "memory_only.h"
#include "volume_handle.h"

namespace tarvex_python {

namespace py = pybind11;

namespace {

template <typename T, typename R>
void scale_into(const void *stored, R *real, size_t n, double scale, double translation) {
    const T *in = static_cast<const T *>(stored);
    for (size_t i = 0; i < n; ++i)
        real[i] = R(double(in[i]) * scale + translation);
}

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
    if (volume->is_cached_volume || !volume_is_alloced(volume))
        call.fail_argument("the volume's voxels are not in memory");
    double scale = volume->real_range_set ? volume->real_value_scale : 1.0;
    double translation = volume->real_range_set ? volume->real_value_translation : 0.0;
    Real real_min, real_max;
    get_volume_real_range(volume, &real_min, &real_max);
    Volume real = copy_volume_definition(volume, as_double ? NC_DOUBLE : NC_FLOAT, TRUE, 0.0, 0.0);
    if (real == nullptr || !volume_is_alloced(real)) {
        if (real != nullptr) delete_volume(real);
        call.fail_argument("no memory for the real values of the volume");
    }
    size_t n = size_t(get_volume_total_n_voxels(volume));
    bool scaled =
        as_double ? scale_volume(type, volume_voxels(volume),
                                 static_cast<double *>(volume_voxels(real)), n, scale, translation)
                  : scale_volume(type, volume_voxels(volume),
                                 static_cast<float *>(volume_voxels(real)), n, scale, translation);
    if (!scaled) {
        delete_volume(real);
        call.fail_argument("the volume holds no stored integers");
    }
    set_volume_real_range(real, real_min, real_max);
    return std::make_unique<VolumeHandle>(real, handle.history());
}

} // namespace

void register_volume_values(py::module_ &module) {
    module.def("real_volume", &real_volume, py::arg("handle"), py::arg("as_double"));
}

} // namespace tarvex_python
