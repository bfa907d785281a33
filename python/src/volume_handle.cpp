// The volume handle: its voxels as a shared NumPy array, its geometry, the
// conversions between voxel and world coordinates and interpolation, all
// through the library's own functions.

#include "volume_handle.h"

#include <array>
#include <cmath>

#include "arrays.h"
#include "library_call.h"

namespace tarvex_python {

namespace {

// An affine column per array axis, then the origin, each of world x, y, z.
std::vector<std::array<Real, 3>> affine_columns(Volume volume, int n) {
    // Column d is the world position of a unit step along voxel axis d minus the world position of
    // voxel zero. For example, a step of 2 along x from a start of 10 gives an origin of 10, a
    // position of 12 and a column of (2, 0, 0).
    std::vector<std::array<Real, 3>> columns;
    Real voxel[MAX_DIMENSIONS] = {0};
    std::array<Real, 3> origin;
    convert_voxel_to_world(volume, voxel, &origin[0], &origin[1], &origin[2]);
    for (int d = 0; d < n; ++d) {
        std::array<Real, 3> at;
        voxel[d] = 1.0;
        convert_voxel_to_world(volume, voxel, &at[0], &at[1], &at[2]);
        // Resetting the coordinate keeps every later column a single-axis step from the origin.
        voxel[d] = 0.0;
        for (int c = 0; c < 3; ++c)
            at[c] -= origin[c];
        columns.push_back(at);
    }
    columns.push_back(origin);
    return columns;
}

} // namespace

// All library queries run inside one library call, and the Python objects are built after it ends.
py::dict geometry_of(const VolumeHandle &handle) {
    py::dict geometry;
    Volume volume = handle.volume();
    int n = 0, sizes[MAX_DIMENSIONS] = {0};
    Real steps[MAX_DIMENSIONS] = {0}, starts[MAX_DIMENSIONS] = {0};
    Real cosines[MAX_DIMENSIONS][N_DIMENSIONS] = {{0}};
    Real real_range[2] = {0, 0}, voxel_range[2] = {0, 0};
    std::vector<std::string> names;
    std::string space;
    // Rows of the affine: world x, y, z per array axis, then the origin.
    std::vector<std::array<Real, 3>> columns;
    // Sample positions (and widths, or empty) of irregular dimensions.
    std::vector<std::pair<std::vector<Real>, std::vector<Real>>> irregular(MAX_DIMENSIONS);
    {
        LibraryCall call;
        n = get_volume_n_dimensions(volume);
        get_volume_sizes(volume, sizes);
        get_volume_separations(volume, steps);
        get_volume_starts(volume, starts);
        for (int d = 0; d < n; ++d)
            get_volume_direction_cosine(volume, d, cosines[d]);
        get_volume_real_range(volume, &real_range[0], &real_range[1]);
        get_volume_voxel_range(volume, &voxel_range[0], &voxel_range[1]);
        STRING *dim_names = get_volume_dimension_names(volume);
        for (int d = 0; d < n; ++d)
            names.emplace_back(dim_names[d] ? dim_names[d] : "");
        // Dimension names and the space type are copied into std::string before the library's
        // strings are deleted.
        delete_dimension_names(volume, dim_names);
        STRING space_type = get_volume_space_type(volume);
        space = space_type ? space_type : "";
        delete_string(space_type);
        columns = affine_columns(volume, n);
        for (int d = 0; d < n; ++d) {
            if (!is_volume_dimension_irregular(volume, d)) continue;
            // Both buffers are sized for a full axis and then shrunk to the counts the library
            // returns. An empty widths list becomes None.
            std::vector<Real> positions(size_t(sizes[d])), widths(size_t(sizes[d]));
            positions.resize(
                size_t(get_volume_irregular_starts(volume, d, sizes[d], positions.data())));
            widths.resize(size_t(get_volume_irregular_widths(volume, d, sizes[d], widths.data())));
            irregular[size_t(d)] = {positions, widths};
        }
    }
    // The affine is (4, n + 1), with a bottom row of zeros and a 1 under the origin column. For
    // example, three dimensions give a 4 by 4 homogeneous matrix.
    py::array_t<double> affine({4, n + 1});
    auto a = affine.mutable_unchecked<2>();
    for (int j = 0; j <= n; ++j) {
        for (int c = 0; c < 3; ++c)
            a(c, j) = columns[j][c];
        a(3, j) = j == n ? 1.0 : 0.0;
    }
    py::array_t<double> cosine_rows({n, 3});
    auto cr = cosine_rows.mutable_unchecked<2>();
    for (int d = 0; d < n; ++d)
        for (int c = 0; c < 3; ++c)
            cr(d, c) = cosines[d][c];
    py::list spatial;
    for (int c = 0; c < N_DIMENSIONS; ++c)
        spatial.append(volume->spatial_axes[c]);
    geometry["shape"] = py::tuple(py::cast(std::vector<int>(sizes, sizes + n)));
    geometry["dim_names"] = py::tuple(py::cast(names));
    geometry["steps"] = py::array_t<double>(n, steps);
    geometry["starts"] = py::array_t<double>(n, starts);
    geometry["direction_cosines"] = cosine_rows;
    geometry["affine"] = affine;
    geometry["spatial_axes"] = py::tuple(spatial);
    py::dict samples;
    for (int d = 0; d < n; ++d) {
        const auto &[positions, widths] = irregular[size_t(d)];
        // Regular dimensions have no positions and are left out, so the dict is keyed only by
        // irregular dimension indices.
        if (positions.empty()) continue;
        samples[py::int_(d)] = py::make_tuple(
            py::array_t<double>(py::ssize_t(positions.size()), positions.data()),
            widths.empty() ? py::object(py::none())
                           : py::array_t<double>(py::ssize_t(widths.size()), widths.data()));
    }
    geometry["irregular"] = samples;
    geometry["real_range"] = py::make_tuple(real_range[0], real_range[1]);
    geometry["voxel_range"] = py::make_tuple(voxel_range[0], voxel_range[1]);
    geometry["space_type"] = space;
    geometry["history"] = handle.history();
    BOOLEAN is_signed = FALSE;
    geometry["nc_type"] = int(get_volume_nc_data_type(volume, &is_signed));
    geometry["signed"] = bool(is_signed);
    return geometry;
}

namespace {

// The voxels as a NumPy array that keeps the handle alive.
py::array voxels_of(py::object self) {
    // The array wraps the volume's own voxel memory with self as its base. Writes through it
    // change the volume, and the handle lives as long as the array.
    const VolumeHandle &handle = self.cast<const VolumeHandle &>();
    Volume volume = handle.volume();
    int n = get_volume_n_dimensions(volume), sizes[MAX_DIMENSIONS];
    get_volume_sizes(volume, sizes);
    std::vector<py::ssize_t> shape(sizes, sizes + n);
    return py::array(dtype_of_volume(volume), shape, volume_voxels(volume), self);
}

// World points (n, 3) to voxel coordinates (n, dimensions).
py::array world_to_voxel(const VolumeHandle &handle, const py::object &points) {
    auto world = rows_of(points, 3, "points");
    Volume volume = handle.volume();
    py::ssize_t n = world.shape(0), dims = get_volume_n_dimensions(volume);
    // The output has one row per point and as many columns as the volume has dimensions.
    py::array_t<double> voxels({n, dims});
    const double *in = world.data();
    double *out = voxels.mutable_data();
    {
        LibraryCall call;
        Real voxel[MAX_DIMENSIONS];
        for (py::ssize_t i = 0; i < n; ++i) {
            convert_world_to_voxel(volume, in[3 * i], in[3 * i + 1], in[3 * i + 2], voxel);
            for (py::ssize_t d = 0; d < dims; ++d)
                out[i * dims + d] = voxel[d];
        }
    }
    return voxels;
}

// Voxel coordinates (n, dimensions) to world points (n, 3).
py::array voxel_to_world(const VolumeHandle &handle, const py::object &indices) {
    Volume volume = handle.volume();
    py::ssize_t dims = get_volume_n_dimensions(volume);
    // Each input row must have as many columns as the volume has dimensions.
    auto voxels = rows_of(indices, dims, "indices");
    py::ssize_t n = voxels.shape(0);
    py::array_t<double> world({n, py::ssize_t(3)});
    const double *in = voxels.data();
    double *out = world.mutable_data();
    {
        LibraryCall call;
        for (py::ssize_t i = 0; i < n; ++i)
            convert_voxel_to_world(volume, in + i * dims, &out[3 * i], &out[3 * i + 1],
                                   &out[3 * i + 2]);
    }
    return world;
}

// Real values at world points: one per point, or one row per point for a
// volume with non-spatial dimensions.
py::array evaluate(const VolumeHandle &handle, const py::object &points, int order,
                   double outside_value) {
    // order 0, 1 and 3 map to degree -1, 0 and 2, and any other order is rejected. For example,
    // order 3 gives degree 2.
    int degree = order == 0 ? -1 : order == 1 ? 0 : order == 3 ? 2 : -2;
    if (degree == -2) throw ArgumentError("order must be 0, 1 or 3");
    Volume volume = handle.volume();
    for (int c = 0; c < N_DIMENSIONS; ++c)
        if (volume->spatial_axes[c] < 0)
            throw ArgumentError("evaluate needs a volume with xspace, yspace and zspace");
    auto world = rows_of(points, 3, "points");
    int n_dims = get_volume_n_dimensions(volume), sizes[MAX_DIMENSIONS];
    get_volume_sizes(volume, sizes);
    py::ssize_t per_point = 1;
    // per_point is the product of the sizes of non-spatial dimensions. For example, a volume with
    // ten time frames gives ten values per point.
    for (int d = 0; d < n_dims; ++d)
        if (d != volume->spatial_axes[0] && d != volume->spatial_axes[1] &&
            d != volume->spatial_axes[2])
            per_point *= sizes[d];
    py::ssize_t n = world.shape(0);
    py::array_t<double> values({n, per_point});
    const double *in = world.data();
    double *out = values.mutable_data();
    {
        LibraryCall call;
        for (py::ssize_t i = 0; i < n; ++i)
            evaluate_volume_in_world(volume, in[3 * i], in[3 * i + 1], in[3 * i + 2], degree, TRUE,
                                     outside_value, out + i * per_point, nullptr, nullptr, nullptr,
                                     nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    }
    // A purely spatial volume gives a flat array of one value per point.
    if (per_point == 1) return values.reshape({n});
    return values;
}

} // namespace

// The handle keeps the volume pointer and its history string.
VolumeHandle::VolumeHandle(Volume volume, std::string history)
    : volume_(volume), history_(std::move(history)) {}

// The destructor deletes the volume inside a library call.
VolumeHandle::~VolumeHandle() {
    LibraryCall call;
    delete_volume(volume_);
}

py::dtype dtype_of_volume(Volume volume) {
    switch (get_volume_data_type(volume)) {
    case UNSIGNED_BYTE:
        return py::dtype::of<uint8_t>();
    case SIGNED_BYTE:
        return py::dtype::of<int8_t>();
    case UNSIGNED_SHORT:
        return py::dtype::of<uint16_t>();
    case SIGNED_SHORT:
        return py::dtype::of<int16_t>();
    case UNSIGNED_INT:
        return py::dtype::of<uint32_t>();
    case SIGNED_INT:
        return py::dtype::of<int32_t>();
    case FLOAT:
        return py::dtype::of<float>();
    case DOUBLE:
        return py::dtype::of<double>();
    default:
        // Any other storage type cannot be shown as NumPy data and is rejected.
        throw ArgumentError("volume of no known storage type");
    }
}

// Returns the address of the element at index zero on every axis, where the voxel array begins.
void *volume_voxels(Volume volume) {
    int origin[MAX_DIMENSIONS] = {0};
    return get_multidim_element_address(&volume->array, origin);
}

void register_volume_handle(py::module_ &module) {
    // geometry, voxels and the coordinate and evaluation methods are bound as methods of
    // VolumeHandle.
    py::class_<VolumeHandle>(module, "VolumeHandle")
        .def("geometry", [](const VolumeHandle &handle) { return geometry_of(handle); })
        .def("voxels", &voxels_of)
        .def("world_to_voxel", &world_to_voxel)
        .def("voxel_to_world", &voxel_to_world)
        .def("evaluate", &evaluate);
}

} // namespace tarvex_python
