// Reading volume files: whole volumes into library volumes shared with NumPy,
// the description of a file without its image, and single blocks of the
// image through an image conversion variable.

#include <array>
#include <cstdio>
#include <cstring>
#include <vector>

#include <hdf5.h>

#include <vorn.h>

#include "library_call.h"
#include "memory_only.h"
#include "volume_handle.h"

namespace tarvex_python {

namespace py = pybind11;

namespace {

const char *const vector_dimension_name = "vector_dimension";

// The global "history" of an open file, or "".
std::string file_history(int cdfid) {
    VR_quiet_netcdf quiet;
    nc_type type = NC_NAT;
    int length = 0;
    if (VR2attinq(cdfid, NC_GLOBAL, "history", &type, &length) < 0 || type != NC_CHAR ||
        length <= 0)
        return "";
    std::vector<char> text(size_t(length) + 1, '\0');
    if (vrattgetstr(cdfid, NC_GLOBAL, "history", length + 1, text.data()) == nullptr) return "";
    return std::string(text.data());
}

// Why path could not be read as a volume: "is not a volume file" when it
// starts as neither kind of volume file (a NIfTI file by its header or its
// name) nor as a compressed file the library unpacks, else "cannot read
// volume file". Under the library lock.
std::string unreadable(const std::string &path) {
    STRING expanded = expand_filename(path.c_str());
    std::string name = expanded ? expanded : path;
    delete_string(expanded);
    if (is_nifti_volume_file(name.c_str())) return "cannot read volume file '" + path + "'";
    unsigned char start[8] = {0};
    FILE *file = fopen(name.c_str(), "rb");
    if (file == nullptr) return "cannot read volume file '" + path + "'";
    size_t n = fread(start, 1, sizeof(start), file);
    fclose(file);
    static const unsigned char hdf5[8] = {0x89, 'H', 'D', 'F', '\r', '\n', 0x1a, '\n'};
    bool known = (n >= 4 && std::memcmp(start, "CDF", 3) == 0) ||
                 (n == 8 && std::memcmp(start, hdf5, 8) == 0) ||
                 (n >= 2 && start[0] == 0x1f && (start[1] == 0x8b || start[1] == 0x9d)) ||
                 (n >= 3 && std::memcmp(start, "BZh", 3) == 0) ||
                 (n >= 4 && std::memcmp(start, "PK\x03\x04", 4) == 0);
    return known ? "cannot read volume file '" + path + "'" : "'" + path + "' is not a volume file";
}

// The names of the file's image dimensions as the volume input sees them: a
// last vector dimension is averaged away.
std::vector<std::string> volume_dimension_names(LibraryCall &call, const std::string &path,
                                                bool keep_vector = false) {
    int n = 0;
    STRING *names = nullptr;
    if (get_file_dimension_names(path.c_str(), &n, &names) != OK)
        call.fail_reading(path, unreadable(path));
    std::vector<std::string> result;
    for (int d = 0; d < n; ++d) {
        result.emplace_back(names[d] ? names[d] : "");
        delete_string(names[d]);
    }
    FREE(names);
    if (!keep_vector && !result.empty() && result.back() == vector_dimension_name)
        result.pop_back();
    if (result.empty() || result.size() > MAX_DIMENSIONS)
        call.fail_argument("volume file '" + path + "' has " + std::to_string(result.size()) +
                           " image dimensions; 1 to 5 can be read");
    return result;
}

std::vector<const char *> c_names(const std::vector<std::string> &names) {
    std::vector<const char *> pointers;
    for (const auto &name : names)
        pointers.push_back(name.c_str());
    return pointers;
}

// Starts the volume input of path; the volume has the given dimension order
// (empty: the file's), storage type (NC_NAT: the file's) and sign.
struct StartedInput {
    Volume volume = nullptr;
    volume_input_struct input;
    std::string history;
    std::string format = "vorn"; // or "nifti"
    int version = 1;             // of the format
};

// The version of a NIfTI file (1 or 2), from what its header variable says.
int nifti_version(int cdfid) {
    VR_quiet_netcdf quiet;
    int var = VR2varid(cdfid, NIFTI_HEADER_VARIABLE);
    int version = 1;
    if (var >= 0) vrattget1(cdfid, var, "nifti_version", NC_INT, &version);
    return version;
}

// keep_vector: a vector dimension stays a dimension of the volume rather
// than being averaged away.
void start_input(LibraryCall &call, const std::string &path, std::vector<std::string> dim_order,
                 nc_type type, bool is_signed, StartedInput *started, bool keep_vector = false) {
    if (dim_order.empty()) dim_order = volume_dimension_names(call, path, keep_vector);
    auto names = c_names(dim_order);
    vorn_input_options options;
    set_default_vorn_input_options(&options);
    if (keep_vector) {
        set_vorn_input_vector_to_scalar_flag(&options, FALSE);
        set_vorn_input_vector_to_colour_flag(&options, FALSE);
    }
    if (start_volume_input(path.c_str(), int(names.size()), names.data(), type,
                           is_signed ? TRUE : FALSE, 0.0, 0.0, TRUE, &started->volume,
                           keep_vector ? &options : nullptr, &started->input) != OK)
        call.fail_reading(path, unreadable(path));
    Vorn_file file = get_volume_input_vorn_file(&started->input);
    if (file != nullptr) {
        started->history = file_history(file->cdfid);
        if (std::strcmp(vr_backend_name(file->cdfid), "NIfTI") == 0) {
            started->format = "nifti";
            started->version = nifti_version(file->cdfid);
        } else {
            started->version = hdf_is_open(file->cdfid) ? 2 : 1;
        }
    }
}

std::unique_ptr<VolumeHandle> read_volume(const std::string &path,
                                          const std::vector<std::string> &dim_order, int type,
                                          bool is_signed, bool keep_vector) {
    LibraryCall call;
    MemoryOnly memory_only;
    StartedInput started;
    start_input(call, path, dim_order, nc_type(type), is_signed, &started, keep_vector);
    Real fraction = 0.0;
    while (input_more_of_volume_quickly(started.volume, &started.input, &fraction)) {
    }
    if (volume_input_failed(&started.input) || !volume_is_alloced(started.volume) ||
        started.volume->is_cached_volume) {
        cancel_volume_input(started.volume, &started.input);
        call.fail_reading(path, "cannot read the image of volume file '" + path + "'");
    }
    delete_volume_input(&started.input);
    return std::make_unique<VolumeHandle>(started.volume, started.history);
}

// The chunk shape of a version 2 file's image, read with HDF5 itself; empty
// for a contiguous dataset or a file HDF5 cannot open (a compressed copy).
// HDF5 is the libraries' state too: called under the library lock.
std::vector<hsize_t> chunk_shape(const std::string &expanded) {
    H5E_auto2_t function = nullptr;
    void *data = nullptr;
    H5Eget_auto2(H5E_DEFAULT, &function, &data);
    H5Eset_auto2(H5E_DEFAULT, nullptr, nullptr);
    std::vector<hsize_t> chunks;
    hid_t file = H5Fopen(expanded.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT);
    if (file >= 0) {
        hid_t dataset = H5Dopen2(file, "/vorn-2.0/image/0/image", H5P_DEFAULT);
        if (dataset >= 0) {
            hid_t plist = H5Dget_create_plist(dataset);
            if (plist >= 0 && H5Pget_layout(plist) == H5D_CHUNKED) {
                hsize_t dims[H5S_MAX_RANK];
                int rank = H5Pget_chunk(plist, H5S_MAX_RANK, dims);
                if (rank > 0) chunks.assign(dims, dims + rank);
            }
            if (plist >= 0) H5Pclose(plist);
            H5Dclose(dataset);
        }
        H5Fclose(file);
    }
    H5Eset_auto2(H5E_DEFAULT, function, data);
    return chunks;
}

struct FileFacts {
    std::vector<std::string> file_dim_names;
    std::vector<long> file_sizes;
    int n_volumes = 1;
    nc_type stored_type = NC_NAT;
    int stored_signed = 0;
    double valid_range[2] = {0, 0};
    std::vector<hsize_t> chunks;
};

py::dict volume_info(const std::string &path) {
    StartedInput started;
    FileFacts facts;
    {
        LibraryCall call;
        start_input(call, path, {}, NC_NAT, false, &started);
        Vorn_file file = get_volume_input_vorn_file(&started.input);
        if (file != nullptr) {
            // The table holds every image dimension, a vector one included.
            int ndims = 0;
            VR2varinq(file->cdfid, file->img_var, nullptr, nullptr, &ndims, nullptr, nullptr);
            for (int d = 0; d < ndims && d < VORN_MAX_FILE_DIMS; ++d) {
                facts.file_dim_names.emplace_back(file->dim_names[d] ? file->dim_names[d] : "");
                facts.file_sizes.push_back(file->sizes_in_file[d]);
            }
            facts.n_volumes = get_n_input_volumes(file);
            vrget_datatype(file->cdfid, file->img_var, &facts.stored_type, &facts.stored_signed);
            vrget_valid_range(file->cdfid, file->img_var, facts.valid_range);
        }
        STRING expanded = expand_filename(path.c_str());
        std::string name = expanded ? expanded : path;
        delete_string(expanded);
        // The volume stays (without voxels) for its geometry.
        delete_volume_input(&started.input);
        if (started.format == "vorn" && started.version == 2) facts.chunks = chunk_shape(name);
    }
    VolumeHandle handle(started.volume, started.history);
    py::dict info = geometry_of(handle);
    info["file_dim_names"] = py::tuple(py::cast(facts.file_dim_names));
    info["file_shape"] = py::tuple(py::cast(facts.file_sizes));
    info["n_volumes"] = facts.n_volumes;
    info["stored_nc_type"] = int(facts.stored_type);
    info["stored_signed"] = bool(facts.stored_signed);
    info["valid_range"] = py::make_tuple(facts.valid_range[0], facts.valid_range[1]);
    info["format"] = started.format;
    info["version"] = started.version;
    info["chunks"] = facts.chunks.empty() ? py::object(py::none())
                                          : py::object(py::tuple(py::cast(facts.chunks)));
    return info;
}

// Reads the block start/count of the image into values (float, or double
// with as_double), under the library lock.
void read_block_into(const std::string &path, const std::vector<long> &start,
                     const std::vector<long> &count, bool as_double, void *values) {
    LibraryCall call;
    STRING expanded = expand_filename(path.c_str());
    std::string name = expanded ? expanded : path;
    delete_string(expanded);
    int fd = open_volume_file(name.c_str());
    if (fd < 0) call.fail_reading(path, unreadable(path));
    int icv = -1;
    auto close_all = [&]() {
        if (icv >= 0) vricv_free(icv);
        vrclose(fd);
    };
    int image = -1, ndims = 0, dims[VORN_MAX_FILE_DIMS];
    {
        VR_quiet_netcdf quiet;
        image = VR2varid(fd, "image");
    }
    if (image < 0 || VR2varinq(fd, image, nullptr, nullptr, &ndims, dims, nullptr) < 0 ||
        ndims > VORN_MAX_FILE_DIMS) {
        close_all();
        call.fail_reading(path, "volume file '" + path + "' has no readable image");
    }
    bool vector = false;
    if (ndims > 0) {
        char dim_name[NC_MAX_NAME + 1] = {0};
        long size = 0;
        VR2diminq(fd, dims[ndims - 1], dim_name, &size);
        vector = std::strcmp(dim_name, vector_dimension_name) == 0;
    }
    int n_volume_dims = vector ? ndims - 1 : ndims;
    if (int(start.size()) != n_volume_dims) {
        close_all();
        call.fail_argument("the block has " + std::to_string(start.size()) +
                           " dimensions, the image " + std::to_string(n_volume_dims));
    }
    for (int d = 0; d < n_volume_dims; ++d) {
        char dim_name[NC_MAX_NAME + 1] = {0};
        long size = 0;
        VR2diminq(fd, dims[d], dim_name, &size);
        if (start[d] < 0 || count[d] < 0 || start[d] + count[d] > size) {
            close_all();
            call.fail_argument("the block lies outside the image along dimension " +
                               std::to_string(d));
        }
    }
    icv = vricv_create();
    int status = icv < 0 ? -1 : 0;
    if (icv >= 0) {
        status |= vricv_setint(icv, VR_ICV_TYPE, as_double ? NC_DOUBLE : NC_FLOAT);
        status |= vricv_setstr(icv, VR_ICV_SIGN, "signed__");
        status |= vricv_setint(icv, VR_ICV_DO_NORM, TRUE);
        status |= vricv_setint(icv, VR_ICV_DO_FILLVALUE, TRUE);
        status |= vricv_setdbl(icv, VR_ICV_FILLVALUE, 0.0);
        if (vector) {
            status |= vricv_setint(icv, VR_ICV_DO_DIM_CONV, TRUE);
            status |= vricv_setint(icv, VR_ICV_DO_SCALAR, TRUE);
            status |= vricv_setint(icv, VR_ICV_XDIM_DIR, 0);
            status |= vricv_setint(icv, VR_ICV_YDIM_DIR, 0);
            status |= vricv_setint(icv, VR_ICV_ZDIM_DIR, 0);
            status |= vricv_setint(icv, VR_ICV_KEEP_ASPECT, FALSE);
            status |= vricv_setint(icv, VR_ICV_NUM_IMGDIMS, n_volume_dims < 2 ? n_volume_dims : 2);
        }
    }
    if (status != 0 || vricv_attach(icv, fd, image) < 0) {
        close_all();
        call.fail_reading(path, "cannot set up the conversion of the image of '" + path + "'");
    }
    // With the vector averaged away the conversion variable's coordinates
    // are those of the volume dimensions.
    std::vector<long> file_start(start), file_count(count);
    bool empty = false;
    for (long c : count)
        empty = empty || c == 0;
    // A block in one run of the file is read straight from there when it
    // can be; anything else through the ordinary read, to the same values.
    if (!empty && vricv_get_fast(icv, file_start.data(), file_count.data(), values) != 1 &&
        vricv_get(icv, file_start.data(), file_count.data(), values) < 0) {
        close_all();
        call.fail_reading(path, "cannot read the image of '" + path + "'");
    }
    close_all();
}

// Real values of the block start/count of the image, in file order, as
// float32 (or float64 with as_double), read through an image conversion
// variable set up as the volume input sets up its own for a floating-point
// volume: the caller's valid range stays the whole range of its type, so
// every stored value is mapped to its real value. Into out when given (a
// writable C-ordered array of that type and shape, reused by a caller that
// reads many blocks), else into a new array.
py::array read_block(const std::string &path, const std::vector<long> &start,
                     const std::vector<long> &count, bool as_double, py::object out) {
    if (start.size() != count.size() || start.empty())
        throw ArgumentError("start and count must have one entry per dimension");
    std::vector<py::ssize_t> shape(count.begin(), count.end());
    py::dtype type = as_double ? py::dtype::of<double>() : py::dtype::of<float>();
    py::array block;
    if (out.is_none()) {
        block = py::array(type, shape);
    } else {
        bool fits = py::isinstance<py::array>(out);
        if (fits) {
            block = py::reinterpret_borrow<py::array>(out);
            fits = block.dtype().equal(type) && block.writeable() &&
                   (block.flags() & py::array::c_style) &&
                   block.ndim() == py::ssize_t(shape.size());
            for (size_t d = 0; fits && d < shape.size(); ++d)
                fits = block.shape(py::ssize_t(d)) == shape[d];
        }
        if (!fits)
            throw ArgumentError(std::string("out must be a writable C-ordered ") +
                                (as_double ? "float64" : "float32") +
                                " array of the block's shape");
    }
    void *values = block.mutable_data();
    read_block_into(path, start, count, as_double, values);
    return block;
}

} // namespace

void register_volume_reading(py::module_ &module) {
    module.def("read_volume", &read_volume, py::arg("path"), py::arg("dim_order"),
               py::arg("nc_type"), py::arg("signed"), py::arg("keep_vector") = false);
    module.def("volume_info", &volume_info, py::arg("path"));
    module.def("read_block", &read_block, py::arg("path"), py::arg("start"), py::arg("count"),
               py::arg("as_double"), py::arg("out") = py::none());
}

} // namespace tarvex_python
