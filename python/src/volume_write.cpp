// Making library volumes from NumPy arrays and writing them to volume files
// through the volume output.

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include <vorn.h>

#include "arrays.h"
#include "library_call.h"
#include "volume_handle.h"

namespace tarvex_python {

namespace py = pybind11;

namespace {

// The storage type of a NumPy type.
bool storage_of(const py::dtype &dtype, nc_type *type, bool *is_signed) {
    // NumPy kind and item size pick the storage type: a uint16 array (kind 'u', size 2) gives
    // NC_SHORT unsigned, an int32 array gives NC_INT signed. Any other pair, such as 8-byte
    // integers, complex or bool, is refused with false.
    char kind = dtype.kind();
    int size = int(dtype.itemsize());
    *is_signed = kind != 'u';
    if (kind == 'f' && size == 4)
        *type = NC_FLOAT;
    else if (kind == 'f' && size == 8)
        *type = NC_DOUBLE;
    else if ((kind == 'i' || kind == 'u') && size == 1)
        *type = NC_BYTE;
    else if ((kind == 'i' || kind == 'u') && size == 2)
        *type = NC_SHORT;
    else if ((kind == 'i' || kind == 'u') && size == 4)
        *type = NC_INT;
    else
        return false;
    return true;
}

// A new library volume holding a copy of an array (in the machine's byte
// order), its voxel range mapped onto its real range; geometry from the
// affine (4 by dimensions + 1, columns in the array's axis order, then the
// origin).
std::unique_ptr<VolumeHandle>
make_volume(const py::object &values, const std::vector<std::string> &names,
            const py::object &affine_values, std::pair<double, double> voxel_range,
            std::pair<double, double> real_range, const std::string &space_type) {
    // Both inputs are converted before any library call, so every shape check below can throw
    // without leaving a library volume behind.
    py::array array = native_array(values, "the array");
    auto affine = native_as<double>(affine_values, "the affine");
    int n = int(array.ndim());
    if (n < 1 || n > MAX_DIMENSIONS)
        throw ArgumentError("a volume has 1 to 5 dimensions, the array " + std::to_string(n));
    if (int(names.size()) != n)
        throw ArgumentError("one dimension name is needed per array dimension");
    // For a 3-D array the affine is 4 by 4: column d is the world step vector of array axis d, and
    // column n is the origin. Only rows 0 to 2 are read below.
    if (affine.ndim() != 2 || affine.shape(0) != 4 || affine.shape(1) != n + 1)
        throw ArgumentError("the affine must be 4 by " + std::to_string(n + 1));
    nc_type type;
    bool is_signed;
    if (!storage_of(array.dtype(), &type, &is_signed))
        throw ArgumentError("arrays of type " + std::string(py::str(array.dtype())) +
                            " cannot be stored in a volume");
    // Each size is checked against INT32_MAX because the library takes sizes as int.
    int sizes[MAX_DIMENSIONS];
    for (int d = 0; d < n; ++d) {
        if (array.shape(d) < 1 || array.shape(d) > INT32_MAX)
            throw ArgumentError("every dimension of a volume holds 1 to 2^31 - 1 voxels");
        sizes[d] = int(array.shape(d));
    }
    // The unchecked accessor does no bounds checks; the shape test above keeps a(0..2, 0..n) in
    // range.
    auto a = affine.unchecked<2>();
    const void *source = array.data();
    // The byte count copied at the memcpy matches the volume's buffer because storage_of only
    // chooses types whose width equals the array's item size.
    size_t n_bytes = size_t(array.nbytes());

    LibraryCall call;
    // These pointers point into the strings of names, which live until the function returns.
    std::vector<const char *> c_names;
    for (const auto &name : names)
        c_names.push_back(name.c_str());
    Volume volume = create_volume(n, c_names.data(), type, is_signed ? TRUE : FALSE, 0.0, 0.0);
    if (volume == nullptr) call.fail_argument("cannot make a volume of these dimensions");
    set_volume_sizes(volume, sizes);
    // The cache threshold is saved, changed only for the allocation, and put back at once, whether
    // or not allocation succeeds.
    int64_t threshold = get_n_bytes_cache_threshold();
    set_n_bytes_cache_threshold(-1);
    Status allocated = alloc_volume_data(volume);
    set_n_bytes_cache_threshold(threshold);
    // Both the status and the allocated flag are tested; on failure the volume is deleted before
    // the error is raised, so it does not leak.
    if (allocated != OK || !volume_is_alloced(volume)) {
        delete_volume(volume);
        call.fail_argument("cannot allocate a volume of this size");
    }
    std::memcpy(volume_voxels(volume), source, n_bytes);
    // The voxel range is mapped onto the real range, so with voxel range 0..255 and real range
    // 0.0..1.0 a stored 255 reads as 1.0.
    set_volume_voxel_range(volume, voxel_range.first, voxel_range.second);
    set_volume_real_range(volume, real_range.first, real_range.second);

    // zeros is the voxel position given to set_volume_translation, so origin becomes the world
    // position of voxel 0.
    Real steps[MAX_DIMENSIONS], zeros[MAX_DIMENSIONS] = {0};
    // Separations are read first so that non-spatial dimensions keep their steps; only spatial
    // axes are overwritten.
    get_volume_separations(volume, steps);
    for (int c = 0; c < N_DIMENSIONS; ++c) {
        // spatial_axes[c] is the array dimension that holds spatial axis c, or negative when the
        // volume lacks that axis.
        int d = volume->spatial_axes[c];
        if (d < 0) continue;
        Real column[3] = {a(0, d), a(1, d), a(2, d)};
        // The step is the length of the affine column: a column of (1.5, 0, 2) gives sqrt(2.25 +
        // 4) = 2.5.
        steps[d] = std::sqrt(column[0] * column[0] + column[1] * column[1] + column[2] * column[2]);
    }
    set_volume_separations(volume, steps);
    for (int c = 0; c < N_DIMENSIONS; ++c) {
        int d = volume->spatial_axes[c];
        if (d < 0) continue;
        // Dividing by the step gives a unit direction: (1.5, 0, 2) / 2.5 = (0.6, 0, 0.8).
        Real column[3] = {a(0, d) / steps[d], a(1, d) / steps[d], a(2, d) / steps[d]};
        set_volume_direction_unit_cosine(volume, d, column);
    }
    Real origin[3] = {a(0, n), a(1, n), a(2, n)};
    set_volume_translation(volume, zeros, origin);
    // An empty space type leaves the volume's own space type as it is.
    if (!space_type.empty()) set_volume_space_type(volume, space_type.c_str());
    // A new volume starts with an empty history.
    return std::make_unique<VolumeHandle>(volume, "");
}

// The sampling of a non-spatial dimension: its start and step, and for an
// irregular one (a "time" dimension only) the position, and optionally the
// width, of each sample.
void set_sampling(const VolumeHandle &handle, int dimension, double start, double step,
                  const py::object &position_values, const py::object &width_values) {
    Volume volume = handle.volume();
    int n = get_volume_n_dimensions(volume), sizes[MAX_DIMENSIONS];
    get_volume_sizes(volume, sizes);
    if (dimension < 0 || dimension >= n)
        throw ArgumentError("no dimension " + std::to_string(dimension));
    // Spatial dimensions are refused here because make_volume has already set their sampling from
    // the affine.
    for (int c = 0; c < N_DIMENSIONS; ++c)
        if (volume->spatial_axes[c] == dimension)
            throw ArgumentError("the sampling of a spatial dimension is in the affine");
    std::optional<py::array_t<double, py::array::c_style>> positions, widths;
    if (!position_values.is_none()) positions = native_as<double>(position_values, "positions");
    if (!width_values.is_none()) widths = native_as<double>(width_values, "widths");
    // A time dimension of 10 samples needs exactly 10 positions, and 10 widths when widths are
    // given.
    if ((positions && positions->size() != sizes[dimension]) ||
        (widths && widths->size() != sizes[dimension]))
        throw ArgumentError("one position (and width) is needed per sample");
    if (widths && !positions) throw ArgumentError("widths need positions");
    LibraryCall call;
    Real starts[MAX_DIMENSIONS], steps[MAX_DIMENSIONS];
    // Every start and step is read and only the one for this dimension is replaced, so the other
    // dimensions keep their sampling.
    get_volume_starts(volume, starts);
    get_volume_separations(volume, steps);
    starts[dimension] = start;
    steps[dimension] = step;
    set_volume_starts(volume, starts);
    set_volume_separations(volume, steps);
    // When positions are given, their count equals the dimension's size, which the check above
    // guarantees.
    set_volume_irregular_starts(volume, dimension, positions ? int(positions->size()) : 0,
                                positions ? positions->data() : nullptr);
    set_volume_irregular_widths(volume, dimension, widths ? int(widths->size()) : 0,
                                widths ? widths->data() : nullptr);
}

void write_volume(const VolumeHandle &handle, const std::string &path, int type, bool is_signed,
                  std::optional<std::pair<double, double>> voxel_range,
                  std::optional<std::pair<double, double>> real_range, int version,
                  std::optional<int> compress, std::optional<std::string> history) {
    // Version 0 is the default of the file's kind: VORN's rule, or NIfTI-1
    // unless a size needs NIfTI-2.
    if (version < 0 || version > 2) throw ArgumentError("version must be 1 or 2");
    // The file's kind comes from the library's own test of the name, so every check below depends
    // on it.
    const bool nifti = is_nifti_output_file(path.c_str()) != FALSE;
    // Only ".gz" or ".GZ" counts as a gzip suffix: "a.nii.gz" is gzipped, while "a.nii.Gz" is not.
    const bool gzip = nifti && path.size() > 3 &&
                      (path.compare(path.size() - 3, 3, ".gz") == 0 ||
                       path.compare(path.size() - 3, 3, ".GZ") == 0);
    if (compress && nifti && !gzip)
        throw ArgumentError("compression needs a .nii.gz name for a NIfTI file");
    // A file that is not NIfTI can be compressed at version 0 or 2, but not at version 1.
    if (compress && !nifti && version == 1)
        throw ArgumentError("compression needs a version 2 file");
    // Level 10 is accepted for "a.nii.gz" but refused for a file that is not NIfTI.
    const int most = nifti ? 12 : 9;
    if (compress && (*compress < 0 || *compress > most))
        throw ArgumentError("compress must be a deflate level from 0 to " + std::to_string(most));
    LibraryCall call;
    vorn_output_options options;
    // The options are given their defaults before any setter runs. They are freed before the
    // status is checked, so they are released on both success and failure.
    set_default_vorn_output_options(&options);
    if (real_range) set_vorn_output_real_range(&options, real_range->first, real_range->second);
    // The version is passed on even when it is 0, so the output applies its default for the file's
    // kind.
    set_vorn_output_file_version(&options, version);
    if (compress) set_vorn_output_compression_level(&options, *compress);
    // No voxel range: the whole range of the stored type.
    double voxel_min = voxel_range ? voxel_range->first : 0.0;
    double voxel_max = voxel_range ? voxel_range->second : 0.0;
    // With no history given, a null pointer is passed rather than an empty string.
    Status status =
        output_volume(path.c_str(), nc_type(type), is_signed ? TRUE : FALSE, voxel_min, voxel_max,
                      handle.volume(), history ? history->c_str() : nullptr, &options);
    delete_vorn_output_options(&options);
    if (status != OK) call.fail_writing(path, "cannot write volume file '" + path + "'");
}

// What a NIfTI header said (codes, intent, slice timing), from the volume a
// new one was made of, so that a Volume read and saved keeps it.
void copy_nifti_codes(const VolumeHandle &from, const VolumeHandle &to) {
    // The codes are copied by assignment, and the source volume keeps its own copy.
    to.volume()->nifti_codes = from.volume()->nifti_codes;
}

} // namespace

// The keyword names are listed in parameter order; the keyword "signed" feeds is_signed and
// "nc_type" feeds type.
void register_volume_writing(py::module_ &module) {
    module.def("make_volume", &make_volume, py::arg("array"), py::arg("dim_names"),
               py::arg("affine"), py::arg("voxel_range"), py::arg("real_range"),
               py::arg("space_type"));
    module.def("set_sampling", &set_sampling, py::arg("handle"), py::arg("dimension"),
               py::arg("start"), py::arg("step"), py::arg("positions"), py::arg("widths"));
    module.def("write_volume", &write_volume, py::arg("handle"), py::arg("path"),
               py::arg("nc_type"), py::arg("signed"), py::arg("voxel_range"), py::arg("real_range"),
               py::arg("version"), py::arg("compress"), py::arg("history"));
    module.def("copy_nifti_codes", &copy_nifti_codes, py::arg("source"), py::arg("to"));
}

} // namespace tarvex_python
