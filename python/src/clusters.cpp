// Cluster tables from Python: the library's rows as columns of NumPy
// arrays, and the volume numbering the clusters on request.

#include <memory>

#include <pybind11/numpy.h>

#include <dezava_vo.h>

#include "library_call.h"
#include "module_parts.h"
#include "volume_handle.h"

namespace tarvex_python {

namespace py = pybind11;

namespace {

// (dict of columns, cluster map handle or None).
py::tuple cluster_table(py::object map, py::object labels, double threshold, bool two_sided,
                        int64_t min_size, int connectivity, bool return_map) {
    // A map that is not a VolumeHandle fails in the cast. labels of None means no label volume.
    Volume map_volume = map.cast<const VolumeHandle &>().volume();
    Volume label_volume = labels.is_none() ? nullptr : labels.cast<const VolumeHandle &>().volume();
    cluster_table_options options;
    // Defaults first; only these four fields are then overwritten from the arguments.
    set_default_cluster_table_options(&options);
    options.threshold = threshold;
    options.two_sided = two_sided ? TRUE : FALSE;
    options.min_size = min_size;
    options.connectivity = connectivity;
    int64_t n = 0;
    cluster_table_row *rows = nullptr;
    Volume numbered = nullptr;
    {
        // The library call is closed by the end of this block, before any Python object is made. A
        // numbered volume is requested only when return_map is set, and a failure goes to
        // call.fail_argument with this message.
        LibraryCall call;
        if (compute_cluster_table(map_volume, label_volume, &options, &n, &rows,
                                  return_map ? &numbered : nullptr) != OK)
            call.fail_argument("cannot make the cluster table");
    }
    // One entry per cluster row. With n = 0 the columns are empty, of shape (0,) or (0, 3).
    py::array_t<int64_t> voxels(n), peak_label(n);
    py::array_t<int32_t> peak_voxel({(py::ssize_t)n, (py::ssize_t)3});
    py::array_t<double> volume_mm3(n), peak_value(n), peak_world({(py::ssize_t)n, (py::ssize_t)3}),
        centre_world({(py::ssize_t)n, (py::ssize_t)3});
    for (int64_t r = 0; r < n; ++r) {
        voxels.mutable_at(r) = rows[r].n_voxels;
        peak_label.mutable_at(r) = rows[r].peak_label;
        volume_mm3.mutable_at(r) = rows[r].volume_mm3;
        peak_value.mutable_at(r) = rows[r].peak_value;
        // peak_voxel, peak_world and centre_world each take three coordinates per row.
        for (int d = 0; d < 3; ++d) {
            peak_voxel.mutable_at(r, d) = rows[r].peak_voxel[d];
            peak_world.mutable_at(r, d) = rows[r].peak_world[d];
            centre_world.mutable_at(r, d) = rows[r].centre_world[d];
        }
    }
    // The rows are freed once every field has been copied into the NumPy columns.
    delete_cluster_table(rows);
    py::dict columns;
    columns["voxels"] = voxels;
    columns["volume_mm3"] = volume_mm3;
    columns["peak_value"] = peak_value;
    columns["peak_voxel"] = peak_voxel;
    columns["peak_world"] = peak_world;
    columns["centre_world"] = centre_world;
    columns["peak_label"] = peak_label;
    py::object handle = py::none();
    // There is a map handle only when return_map was set and the library produced a numbered
    // volume; its description is empty.
    if (numbered != nullptr) handle = py::cast(std::make_unique<VolumeHandle>(numbered, ""));
    return py::make_tuple(columns, handle);
}

} // namespace

void register_clusters(py::module_ &module) {
    // The keyword names match the parameters of cluster_table, so Python may pass any argument by
    // name.
    module.def("cluster_table", &cluster_table, py::arg("map"), py::arg("labels"),
               py::arg("threshold"), py::arg("two_sided"), py::arg("min_size"),
               py::arg("connectivity"), py::arg("return_map"));
}

} // namespace tarvex_python
