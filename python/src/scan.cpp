// Scan conversion: the voxels of a volume's grid that graphics objects pass
// through, marked with a label in a new volume of that grid.

#include <cstring>
#include <memory>
#include <vector>

#include <pybind11/numpy.h>

#include <zavpl.h>

#include "library_call.h"
#include "module_parts.h"
#include "object_records.h"

namespace tarvex_python {

namespace py = pybind11;

namespace {

// A label volume on like's grid (uint8 for labels 0 to 255, else int32),
// zero everywhere but where the objects pass.
std::unique_ptr<VolumeHandle> scan_objects(const py::list &records, const VolumeHandle &like,
                                           int label, double max_distance) {
    std::vector<ObjectParts> wanted;
    for (auto record : records)
        wanted.push_back(parts_of(record.cast<py::dict>()));
    Volume volume = like.volume();
    for (int c = 0; c < N_DIMENSIONS; ++c)
        if (volume->spatial_axes[c] < 0)
            throw ArgumentError("scan conversion needs a volume with xspace, yspace and zspace");
    bool small = label >= 0 && label <= 255;
    LibraryCall call;
    int64_t threshold = get_n_bytes_cache_threshold();
    set_n_bytes_cache_threshold(-1);
    Volume labels =
        copy_volume_definition(volume, small ? NC_BYTE : NC_INT, small ? FALSE : TRUE,
                               small ? 0.0 : -2147483648.0, small ? 255.0 : 2147483647.0);
    set_n_bytes_cache_threshold(threshold);
    if (labels == nullptr || !volume_is_alloced(labels)) {
        if (labels != nullptr) delete_volume(labels);
        call.fail_argument("cannot make a label volume of this grid");
    }
    // Real values are the labels themselves.
    set_volume_real_range(labels, get_volume_voxel_min(labels), get_volume_voxel_max(labels));
    std::memset(volume_voxels(labels), 0,
                size_t(get_volume_total_n_voxels(labels)) * (small ? 1 : 4));
    for (const ObjectParts &parts : wanted) {
        object_struct *object = build_object(parts);
        if (object == nullptr) continue;
        scan_object_to_volume(object, volume, labels, label, max_distance);
        delete_object(object);
    }
    return std::make_unique<VolumeHandle>(labels, "");
}

} // namespace

void register_scan(py::module_ &module) {
    module.def("scan_objects", &scan_objects, py::arg("records"), py::arg("like"), py::arg("label"),
               py::arg("max_distance"));
}

} // namespace tarvex_python
