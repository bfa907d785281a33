// Open NIfTI files behind the VR2 calls: the registry of open files, the
// VORN-shaped description of a file read, and the table of calls.

#include "Volume_files/nifti_files.h"
#include "Volumes/volume.h"

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <map>
#include <sys/mman.h>
#include <sys/stat.h>
#include <memory>
#include <thread>
#include <unistd.h>

#include <vorn.h>

extern "C" {
#include <nifti2_io.h>
}

#include "Prog_utils/failure_reasons.h"
#include "Prog_utils/messages.h"
#include "Volume_files/nifti_file_internal.h"
#include "Volume_files/nifti_geometry.h"

namespace {

// The registry of open files, keyed by the id vr_register_backend_file gave. It is a
// function-local static, so it is built on first use. Erasing an entry frees the file's record.
std::map<int, std::unique_ptr<nifti_open_file>> &open_files() {
    static std::map<int, std::unique_ptr<nifti_open_file>> files;
    return files;
}

// Indexed by axis, x first. describe_image adds the dimensions z, y, x, so x varies fastest.
const char *const spatial_names[3] = {"xspace", "yspace", "zspace"};

// Returns the new dimension's index, which is its id in the VR2 calls. Duplicate names are not
// checked here; nifti_dimdef checks them.
int add_dimension(nifti_open_file *file, const char *name, long length) {
    file->dims.push_back({name, length});
    return (int)file->dims.size() - 1;
}

// The pointer returned is into vars and stays valid only until the next push_back, so callers
// finish with it before adding another variable.
nifti_variable *add_variable(nifti_open_file *file, const char *name, nc_type type,
                             std::vector<int> dims) {
    file->vars.push_back({name, type, std::move(dims), {}, {}});
    return &file->vars.back();
}

// A non-empty description becomes history ending in a newline; an empty one stays empty, so no
// history attribute is written.
std::string history_of(const std::string &descrip) {
    return descrip.empty() ? "" : descrip + "\n";
}

// The ends of an integer type's range, for the valid range and the real
// range scl_slope and scl_inter map them to.
void integer_range(nc_type type, bool is_signed, double range[2]) {
    vrget_default_range(type, is_signed ? TRUE : FALSE, range);
}

// The description of a file read: dimensions, variables and attributes.
void describe_image(nifti_open_file *file) {
    const nifti_facts &f = file->facts;
    std::vector<int> image_dims;
    // Dimensions go slowest first: the vector dimension (dim[5]) only when dim[0] >= 5, time
    // (dim[4]) when dim[0] >= 4, then z, y and x. For dim = {4, 64, 64, 30, 100} this gives time
    // 100, zspace 30, yspace 64, xspace 64.
    if (f.dim[0] >= 5) image_dims.push_back(add_dimension(file, "vector_dimension", f.dim[5]));
    if (f.dim[0] >= 4) image_dims.push_back(add_dimension(file, "time", f.dim[4]));
    for (int axis = 2; axis >= 0; --axis)
        image_dims.push_back(add_dimension(file, spatial_names[axis], f.dim[axis + 1]));

    // vars is still empty here, so the image becomes variable 0.
    file->image_var = 0;
    nifti_variable *image = add_variable(file, "image", file->image_type, image_dims);
    set_nifti_text(&image->attributes, "signtype", file->image_signed ? "signed__" : "unsigned");
    set_nifti_text(&image->attributes, "complete", "true_");
    // For a floating-point image, (0, 1) is a placeholder until find_float_range replaces it.
    double range[2] = {0.0, 1.0};
    bool floating = file->image_type == NC_FLOAT || file->image_type == NC_DOUBLE;
    if (!floating) integer_range(file->image_type, file->image_signed, range);
    // A floating-point image's range is its values' own, found when asked.
    set_nifti_attribute(&image->attributes, "valid_range", NC_DOUBLE, 2, range);

    // An integer image's real range is its valid range passed through the scaling. A valid range
    // of 0..255 with scl_slope 0.5 and scl_inter 1 gives a real range of 1..128.5.
    double real[2] = {range[0], range[1]};
    if (!floating) {
        real[0] = range[0] * f.scl_slope + f.scl_inter;
        real[1] = range[1] * f.scl_slope + f.scl_inter;
    }
    add_variable(file, "image-max", NC_DOUBLE, {})->values = {real[1]};
    add_variable(file, "image-min", NC_DOUBLE, {})->values = {real[0]};

    double affine[3][4];
    nifti_world_affine(f, affine);
    nifti_axes axes;
    nifti_axes_of_affine(affine, &axes);
    for (int axis = 0; axis < 3; ++axis) {
        nifti_variable *var = add_variable(file, spatial_names[axis], NC_DOUBLE, {});
        // Each coordinate variable holds a single 0.0; what matters is carried in its attributes.
        var->values = {0.0};
        set_nifti_double(&var->attributes, "step", axes.step[axis]);
        set_nifti_double(&var->attributes, "start", axes.start[axis]);
        set_nifti_attribute(&var->attributes, "direction_cosines", NC_DOUBLE, 3,
                            axes.cosine[axis]);
        set_nifti_text(&var->attributes, "units", "mm");
    }
    // The time axis exists only for images of four or more dimensions, matching the "time"
    // dimension added above.
    if (f.dim[0] >= 4) {
        double step, start;
        nifti_time_axis(f, &step, &start);
        nifti_variable *time = add_variable(file, "time", NC_DOUBLE, {});
        time->values = {0.0};
        set_nifti_double(&time->attributes, "step", step);
        set_nifti_double(&time->attributes, "start", start);
        set_nifti_text(&time->attributes, "units", "s");
    }

    // Attribute names match those read_nifti_codes looks for, so a volume read from this file
    // carries its codes on to files written from it.
    nifti_variable *header = add_variable(file, NIFTI_HEADER_VARIABLE, NC_INT, {});
    header->values = {0.0};
    set_nifti_int(&header->attributes, "nifti_version", f.version);
    set_nifti_int(&header->attributes, "sform_code", f.sform_code);
    set_nifti_int(&header->attributes, "qform_code", f.qform_code);
    set_nifti_int(&header->attributes, "intent_code", f.intent_code);
    set_nifti_attribute(&header->attributes, "intent_params", NC_DOUBLE, 3, f.intent_p);
    if (!f.intent_name.empty()) set_nifti_text(&header->attributes, "intent_name", f.intent_name);
    set_nifti_text(&header->attributes, "datatype", nifti_datatype_name(f.datatype));
    set_nifti_int(&header->attributes, "compressed", f.storage.compressed ? 1 : 0);
    set_nifti_int(&header->attributes, "dim_info", f.dim_info);
    set_nifti_int(&header->attributes, "slice_code", f.slice_code);
    // Slice indices lie within a dimension's size; any other is no index.
    bool indices = f.slice_start >= 0 && f.slice_end >= 0 && f.slice_start <= INT32_MAX &&
                   f.slice_end <= INT32_MAX;
    set_nifti_int(&header->attributes, "slice_start", indices ? (int)f.slice_start : 0);
    set_nifti_int(&header->attributes, "slice_end", indices ? (int)f.slice_end : 0);
    // Converted to seconds using the header's time unit.
    set_nifti_double(&header->attributes, "slice_duration",
                     f.slice_duration * nifti_seconds_per_time_unit(f));

    std::string history = history_of(f.descrip);
    if (!history.empty()) set_nifti_text(&file->globals, "history", history);
}

// The plain image file mapped, when it holds the whole image (a file cut
// short is read through pread, which says so): the reader converts the
// values where they lie in the page cache, on two threads, instead of
// copying them out first.
bool map_image(nifti_open_file *file) {
    // Mapped once per open file; later calls reuse the mapping.
    if (file->mapped != nullptr) return true;
    struct stat info;
    // needed is the image's end in the file. If the file is shorter, or needed is not positive,
    // nothing is mapped and reads fall back to the descriptor.
    int64_t needed = file->image_offset + nifti_image_bytes(file->facts);
    if (fstat(file->image_fd, &info) != 0 || info.st_size < needed || needed <= 0) return false;
    // The whole file is mapped from byte 0, so users add image_offset themselves.
    void *at = mmap(nullptr, (size_t)info.st_size, PROT_READ, MAP_PRIVATE, file->image_fd, 0);
    if (at == MAP_FAILED) return false;
    madvise(at, (size_t)info.st_size, MADV_SEQUENTIAL);
    file->mapped = static_cast<const unsigned char *>(at);
    file->mapped_bytes = info.st_size;
    return true;
}

// The range of a floating-point image's finite values, into its valid range
// and real range; (0, 1) when it has none.
// The finite values' range of n values of T at values, on two threads for
// a large image: a scan where the values lie, with no copy.
template <typename T> void range_in_place(const T *values, int64_t n, double *low, double *high) {
    // Starts from +inf and -inf. A half with no finite value yields lo = inf and hi = -inf, which
    // the min and max merge below ignore.
    auto scan = [values](int64_t first, int64_t end, T *lo, T *hi) {
        T a = std::numeric_limits<T>::infinity(), b = -a;
        for (int64_t i = first; i < end; ++i) {
            const T v = values[i];
            const bool finite = v - v == 0; // false for NaN and infinities
            // The comparisons are written as selects, with no branch per value.
            a = finite && v < a ? v : a;
            b = finite && v > b ? v : b;
        }
        *lo = a;
        *hi = b;
    };
    T lo[2], hi[2];
    const int64_t half = n / 2;
    // At 1 << 20 values (1,048,576) or more, a second thread scans the upper half while this one
    // scans the lower.
    if (n >= (1 << 20)) {
        std::thread other(scan, half, n, &lo[1], &hi[1]);
        scan(0, half, &lo[0], &hi[0]);
        other.join();
    } else {
        scan(0, n, &lo[0], &hi[0]);
        // Copies the single result into the second slot so the merge below can treat both cases
        // alike.
        lo[1] = lo[0];
        hi[1] = hi[0];
    }
    *low = std::min((double)lo[0], (double)lo[1]);
    *high = std::max((double)hi[0], (double)hi[1]);
}

// The values of an unscaled image in this machine's order, aligned, where
// they lie in memory (unpacked, or the plain file mapped); null otherwise.
const unsigned char *image_in_memory(nifti_open_file *file) {
    // Only values usable exactly as stored qualify: scaled floats need converting and swapped ones
    // need byte-swapping.
    if (file->scaled_floats || file->swapped) return nullptr;
    const unsigned char *base = nullptr;
    if (file->compressed) {
        if (!unpack_nifti_image(file)) return nullptr;
        base = file->unpacked->data();
    } else if (map_image(file)) {
        base = file->mapped;
    }
    if (base == nullptr) return nullptr;
    const unsigned char *start = base + file->image_offset;
    // The values are read in place only when aligned for their type. A mapping starts on a page
    // boundary, so an offset of 352 suits 4- or 8-byte values, while 354 fails for 4-byte ones and
    // the slower scan is used.
    return (uintptr_t)start % (uintptr_t)file->value_bytes == 0 ? start : nullptr;
}

// The same range read slice by slice through the reader (scaled or swapped
// values, or an image not in memory).
bool scan_float_range(nifti_open_file *file, double *low_out, double *high_out) {
    nifti_variable &image = file->vars[(size_t)file->image_var];
    // Starts from the caller's bounds (DBL_MAX and -DBL_MAX from find_float_range), which the
    // values narrow.
    double low = *low_out, high = *high_out;

    // Reads one index along the slowest dimension at a time, with the other dimensions whole.
    std::vector<long> start(image.dims.size(), 0), count(image.dims.size(), 1);
    // A slice at a time along the slowest dimension, through the reader.
    size_t n = 1;
    for (size_t d = 1; d < image.dims.size(); ++d) {
        count[d] = file->dims[(size_t)image.dims[d]].length;
        n *= (size_t)count[d];
    }
    // value_bytes is 8 for scaled floats, since the reader gives them as doubles.
    std::vector<unsigned char> buffer(n * (size_t)file->value_bytes);
    long slices = file->dims[(size_t)image.dims[0]].length;
    for (long s = 0; s < slices; ++s) {
        start[0] = s;
        if (!read_nifti_values(file, start.data(), count.data(), buffer.data())) return false;
        for (size_t i = 0; i < n; ++i) {
            double value;
            // NC_FLOAT means raw 4-byte values. Anything else is double, including scaled float32
            // images.
            if (file->image_type == NC_FLOAT) {
                float v;
                memcpy(&v, buffer.data() + i * 4, 4);
                value = v;
            } else {
                memcpy(&value, buffer.data() + i * 8, 8);
            }
            if (!std::isfinite(value)) continue;
            low = std::min(low, value);
            high = std::max(high, value);
        }
    }
    *low_out = low;
    *high_out = high;
    return true;
}

bool find_float_range(nifti_open_file *file) {
    // The range is found at most once per open file; later calls reuse it.
    if (file->float_range_known) return true;
    nifti_variable &image = file->vars[(size_t)file->image_var];
    // If no finite value is found, low stays above high and the range is left at (0, 1).
    double low = DBL_MAX, high = -DBL_MAX;
    // The fast path scans the values in place; otherwise the image is read slice by slice through
    // the reader.
    if (const unsigned char *values = image_in_memory(file)) {
        const int64_t n = nifti_voxel_count(file->facts);
        if (file->image_type == NC_FLOAT)
            range_in_place(reinterpret_cast<const float *>(values), n, &low, &high);
        else
            range_in_place(reinterpret_cast<const double *>(values), n, &low, &high);
    } else if (!scan_float_range(file, &low, &high)) {
        return false;
    }
    double range[2] = {0.0, 1.0};
    if (low <= high) {
        range[0] = low;
        range[1] = high;
    }
    // Replaces the placeholders describe_image set. describe_image always adds image-min and
    // image-max, so both lookups find a variable.
    set_nifti_attribute(&image.attributes, "valid_range", NC_DOUBLE, 2, range);
    file->vars[(size_t)nifti_variable_index(*file, "image-min")].values = {range[0]};
    file->vars[(size_t)nifti_variable_index(*file, "image-max")].values = {range[1]};
    file->float_range_known = true;
    return true;
}

// Only files being read with float or double images need this. A scaled float32 image counts,
// since its type was changed to NC_DOUBLE.
bool needs_float_range(const nifti_open_file *file) {
    return !file->writing && !file->float_range_known &&
           (file->image_type == NC_FLOAT || file->image_type == NC_DOUBLE);
}

// Values of a variable other than the image, as its type.
void store_as(nc_type type, double value, unsigned char *out) {
    // The cast truncates toward zero for integer types; NC_DOUBLE and every other type are written
    // as 8-byte doubles.
    switch (type) {
    case NC_BYTE: {
        signed char v = (signed char)value;
        memcpy(out, &v, 1);
        break;
    }
    case NC_CHAR:
        *out = (unsigned char)value;
        break;
    case NC_SHORT: {
        short v = (short)value;
        memcpy(out, &v, 2);
        break;
    }
    case NC_INT: {
        int v = (int)value;
        memcpy(out, &v, 4);
        break;
    }
    case NC_FLOAT: {
        float v = (float)value;
        memcpy(out, &v, 4);
        break;
    }
    default:
        memcpy(out, &value, 8);
        break;
    }
}

double load_as(nc_type type, const unsigned char *in) {
    switch (type) {
    case NC_BYTE:
        // NC_BYTE is read as signed and NC_CHAR as unsigned, matching store_as.
        return (double)*(const signed char *)in;
    case NC_CHAR:
        return (double)*in;
    case NC_SHORT: {
        short v;
        memcpy(&v, in, 2);
        return v;
    }
    case NC_INT: {
        int v;
        memcpy(&v, in, 4);
        return v;
    }
    case NC_FLOAT: {
        float v;
        memcpy(&v, in, 4);
        return v;
    }
    default: {
        double v;
        memcpy(&v, in, 8);
        return v;
    }
    }
}

// The elements of a variable other than the image, row-major, and where the
// region start/count begins in them; FALSE for a region outside.
bool small_region(const nifti_open_file &file, const nifti_variable &var, const long *start,
                  const long *count, std::vector<size_t> *indices) {
    size_t n_dims = var.dims.size();
    std::vector<long> shape(n_dims);
    size_t total = 1;
    for (size_t d = 0; d < n_dims; ++d) {
        shape[d] = file.dims[(size_t)var.dims[d]].length;
        total *= (size_t)shape[d];
        // Every dimension is bounds-checked before any index is produced. A scalar variable has no
        // dimensions and gets the single index 0.
        if (start[d] < 0 || count[d] < 0 || start[d] + count[d] > shape[d]) return false;
    }
    indices->clear();
    // at steps through the region like an odometer, with the last dimension fastest. For shape {3,
    // 4}, start {1, 1} and count {2, 2}, the indices are 5, 6, 9 and 10.
    std::vector<long> at(start, start + n_dims);
    size_t n = 1;
    // A zero count in any dimension makes n zero, so the region yields no indices.
    for (size_t d = 0; d < n_dims; ++d)
        n *= (size_t)count[d];
    for (size_t k = 0; k < n; ++k) {
        size_t index = 0;
        for (size_t d = 0; d < n_dims; ++d)
            index = index * (size_t)shape[d] + (size_t)at[d];
        indices->push_back(index);
        // Advances the last dimension; when one passes its end, it returns to its start and
        // carries into the one before.
        for (size_t d = n_dims; d-- > 0;) {
            if (++at[d] < start[d] + count[d]) break;
            at[d] = start[d];
        }
    }
    (void)total;
    return true;
}

nifti_variable *variable_of(nifti_open_file *file, int varid) {
    if (file == nullptr || varid < 0 || varid >= (int)file->vars.size()) return nullptr;
    return &file->vars[(size_t)varid];
}

std::vector<nifti_attribute> *attributes_of(nifti_open_file *file, int varid) {
    if (file == nullptr) return nullptr;
    // NC_GLOBAL selects the file's global attributes rather than a variable's.
    if (varid == NC_GLOBAL) return &file->globals;
    nifti_variable *var = variable_of(file, varid);
    return var != nullptr ? &var->attributes : nullptr;
}

// The table of calls.

int nifti_close(int fd) {
    // Unknown ids return -1 with nothing done.
    nifti_open_file *file = find_nifti_file(fd);
    if (file == nullptr) return -1;
    bool ok = true;
    // A file being written still in define mode is ended first, then finished. A file marked
    // failed is never finished and the close returns -1.
    if (file->writing) {
        if (file->defining && !file->failed) ok = end_nifti_definition(file);
        ok = ok && !file->failed && finish_nifti_file(file);
    }
    // A failed close is reported only for a file being written; for a file read it is ignored.
    if (file->image_fd >= 0 && close(file->image_fd) != 0 && file->writing) {
        print_error("Error: cannot close NIfTI file \"%s\" (%s).\n", file->path.c_str(),
                    strerror(errno));
        ok = false;
    }
    file->image_fd = -1;
    if (file->mapped != nullptr)
        munmap(const_cast<unsigned char *>(file->mapped), (size_t)file->mapped_bytes);
    file->mapped = nullptr;
    // The record is erased last, after the close has finished using it; the erase frees it.
    vr_unregister_backend_file(fd);
    open_files().erase(fd);
    return ok ? 0 : -1;
}

// Does nothing: 0 for any open file, -1 otherwise.
int nifti_nothing(int fd) {
    return find_nifti_file(fd) != nullptr ? 0 : -1;
}

int nifti_endef(int fd) {
    nifti_open_file *file = find_nifti_file(fd);
    if (file == nullptr) return -1;
    // Files being read, and files already out of define mode, succeed with nothing to do.
    if (!file->writing || !file->defining) return 0;
    file->defining = false;
    // Leaving define mode cannot be undone. A failure marks the file failed, so the close will not
    // finish it.
    if (!end_nifti_definition(file)) {
        file->failed = true;
        return -1;
    }
    return 0;
}

int nifti_redef(int fd) {
    nifti_open_file *file = find_nifti_file(fd);
    // The image's place is fixed once defined.
    return file != nullptr && file->writing && file->defining ? 0 : -1;
}

// The requested mode is ignored, and NC_NOFILL is always reported.
int nifti_setfill(int fd, int) {
    return find_nifti_file(fd) != nullptr ? NC_NOFILL : -1;
}

int nifti_inquire(int fd, int *ndims, int *nvars, int *natts, int *unlimdim) {
    nifti_open_file *file = find_nifti_file(fd);
    if (file == nullptr) return -1;
    if (ndims != nullptr) *ndims = (int)file->dims.size();
    if (nvars != nullptr) *nvars = (int)file->vars.size();
    if (natts != nullptr) *natts = (int)file->globals.size();
    // These files never have an unlimited dimension.
    if (unlimdim != nullptr) *unlimdim = -1;
    return 0;
}

int nifti_dimdef(int fd, const char *name, long length) {
    nifti_open_file *file = find_nifti_file(fd);
    // Allowed only while defining, with a length of at least 1; a name already used is refused
    // below.
    if (file == nullptr || !file->writing || !file->defining || name == nullptr || length < 1)
        return -1;
    for (const nifti_dimension &dim : file->dims)
        if (dim.name == name) return -1;
    return add_dimension(file, name, length);
}

int nifti_dimid(int fd, const char *name) {
    nifti_open_file *file = find_nifti_file(fd);
    if (file == nullptr || name == nullptr) return -1;
    for (size_t d = 0; d < file->dims.size(); ++d)
        if (file->dims[d].name == name) return (int)d;
    return -1;
}

int nifti_diminq(int fd, int dimid, char *name, long *length) {
    nifti_open_file *file = find_nifti_file(fd);
    if (file == nullptr || dimid < 0 || dimid >= (int)file->dims.size()) return -1;
    const nifti_dimension &dim = file->dims[(size_t)dimid];
    if (name != nullptr) {
        // Names are cut to NC_MAX_NAME characters plus a terminator, so the caller's buffer must
        // hold NC_MAX_NAME + 1 bytes.
        size_t n = std::min(dim.name.size(), (size_t)NC_MAX_NAME);
        memcpy(name, dim.name.data(), n);
        name[n] = '\0';
    }
    if (length != nullptr) *length = dim.length;
    return dimid;
}

// Renaming dimensions is never supported.
int nifti_dimrename(int, int, const char *) {
    return -1;
}

int nifti_vardef(int fd, const char *name, nc_type type, int ndims, const int *dimids) {
    nifti_open_file *file = find_nifti_file(fd);
    if (file == nullptr || !file->writing || !file->defining || name == nullptr || ndims < 0 ||
        nifti_variable_index(*file, name) >= 0)
        return -1;
    std::vector<int> dims;
    for (int d = 0; d < ndims; ++d) {
        if (dimids == nullptr || dimids[d] < 0 || dimids[d] >= (int)file->dims.size()) return -1;
        dims.push_back(dimids[d]);
    }
    std::string wanted = name;
    // A NIfTI header has one scl_slope and scl_inter for the whole image, so image-min and
    // image-max must be scalars. Likewise time can only be a start and a step.
    if ((wanted == "image-min" || wanted == "image-max") && ndims > 0) {
        print_error("Error: a NIfTI file holds one scaling for its whole image, not one per "
                    "slice: \"%s\".\n",
                    file->path.c_str());
        return -1;
    }
    if (wanted == "time" && ndims > 0) {
        print_error("Error: a NIfTI file cannot hold irregular time positions: \"%s\".\n",
                    file->path.c_str());
        return -1;
    }
    // Only non-image variables keep values in memory, zero-filled here; the image's values go to
    // the file.
    size_t n = 1;
    if (wanted != "image")
        for (int d : dims)
            n *= (size_t)file->dims[(size_t)d].length;
    nifti_variable *var = add_variable(file, name, type, dims);
    if (wanted == "image")
        file->image_var = (int)file->vars.size() - 1;
    else
        var->values.assign(n, 0.0);
    return (int)file->vars.size() - 1;
}

int nifti_varid(int fd, const char *name) {
    nifti_open_file *file = find_nifti_file(fd);
    if (file == nullptr || name == nullptr) return -1;
    return nifti_variable_index(*file, name);
}

int nifti_varinq(int fd, int varid, char *name, nc_type *type, int *ndims, int *dimids,
                 int *natts) {
    nifti_variable *var = variable_of(find_nifti_file(fd), varid);
    if (var == nullptr) return -1;
    if (name != nullptr) {
        size_t n = std::min(var->name.size(), (size_t)NC_MAX_NAME);
        memcpy(name, var->name.data(), n);
        name[n] = '\0';
    }
    if (type != nullptr) *type = var->type;
    if (ndims != nullptr) *ndims = (int)var->dims.size();
    if (dimids != nullptr)
        for (size_t d = 0; d < var->dims.size(); ++d)
            dimids[d] = var->dims[d];
    if (natts != nullptr) *natts = (int)var->attributes.size();
    return varid;
}

int nifti_varname(int fd, int varid, char *name) {
    return nifti_varinq(fd, varid, name, nullptr, nullptr, nullptr, nullptr) < 0 ? -1 : 0;
}

int nifti_varget(int fd, int varid, const long *start, const long *count, void *value) {
    nifti_open_file *file = find_nifti_file(fd);
    nifti_variable *var = variable_of(file, varid);
    // Reading is refused while a written file is still in define mode.
    if (var == nullptr || (file->writing && file->defining)) return -1;
    if (varid == file->image_var)
        return read_nifti_values(file, start, count, value) ? 0 : -1;
    // For a floating-point image, the first read of image-min or image-max scans the image for its
    // range.
    if ((var->name == "image-min" || var->name == "image-max") && needs_float_range(file) &&
        !find_float_range(file))
        return -1;
    std::vector<size_t> indices;
    if (!small_region(*file, *var, start, count, &indices)) return -1;
    int bytes = VR2typelen(var->type);
    // Each in-memory double is converted to the variable's type and written at position k of the
    // caller's buffer.
    for (size_t k = 0; k < indices.size(); ++k)
        store_as(var->type, var->values[indices[k]],
                 static_cast<unsigned char *>(value) + k * (size_t)bytes);
    return 0;
}

int nifti_varput(int fd, int varid, const long *start, const long *count, const void *value) {
    nifti_open_file *file = find_nifti_file(fd);
    nifti_variable *var = variable_of(file, varid);
    // Writing is allowed only on a file being written and out of define mode.
    if (var == nullptr || !file->writing || file->defining) return -1;
    if (varid == file->image_var) {
        if (write_nifti_values(file, start, count, value)) return 0;
        // A failed image write marks the file failed, so the close does not keep it.
        file->failed = true;
        return -1;
    }
    std::vector<size_t> indices;
    if (!small_region(*file, *var, start, count, &indices)) return -1;
    int bytes = VR2typelen(var->type);
    for (size_t k = 0; k < indices.size(); ++k)
        var->values[indices[k]] =
            load_as(var->type, static_cast<const unsigned char *>(value) + k * (size_t)bytes);
    return 0;
}

int nifti_varput1(int fd, int varid, const long *index, const void *value) {
    nifti_variable *var = variable_of(find_nifti_file(fd), varid);
    if (var == nullptr) return -1;
    // One entry more than the variable's dimensions, so even a scalar variable gets non-empty
    // arrays. small_region reads only as many entries as the variable has dimensions.
    std::vector<long> count(var->dims.size() + 1, 1);
    std::vector<long> start(var->dims.size() + 1, 0);
    for (size_t d = 0; d < var->dims.size(); ++d)
        start[d] = index[d];
    return nifti_varput(fd, varid, start.data(), count.data(), value);
}

// Strided and mapped access is not asked of volume files; plain access is.
int nifti_vargetg(int fd, int varid, const long *start, const long *count, const long *stride,
                  const long *map, void *value) {
    // Any stride or map is refused.
    if (stride != nullptr || map != nullptr) return -1;
    return nifti_varget(fd, varid, start, count, value);
}

int nifti_varputg(int fd, int varid, const long *start, const long *count, const long *stride,
                  const long *map, const void *value) {
    if (stride != nullptr || map != nullptr) return -1;
    return nifti_varput(fd, varid, start, count, value);
}

int nifti_attinq(int fd, int varid, const char *name, nc_type *type, int *length) {
    std::vector<nifti_attribute> *attributes = attributes_of(find_nifti_file(fd), varid);
    if (attributes == nullptr || name == nullptr) return -1;
    const nifti_attribute *att = find_nifti_attribute(*attributes, name);
    if (att == nullptr) return -1;
    if (type != nullptr) *type = att->type;
    if (length != nullptr) *length = att->length;
    return 0;
}

int nifti_attget(int fd, int varid, const char *name, void *value) {
    nifti_open_file *file = find_nifti_file(fd);
    std::vector<nifti_attribute> *attributes = attributes_of(file, varid);
    if (attributes == nullptr || name == nullptr) return -1;
    // The image's valid_range likewise triggers the range scan for a floating-point image being
    // read. attributes_of returned null for an unknown file, so file is not null here.
    if (varid == file->image_var && strcmp(name, "valid_range") == 0 &&
        needs_float_range(file) && !find_float_range(file))
        return -1;
    const nifti_attribute *att = find_nifti_attribute(*attributes, name);
    if (att == nullptr) return -1;
    // Copies length times the type's size in bytes; the caller's buffer must be that large. An
    // attribute with no bytes copies nothing.
    if (!att->bytes.empty()) memcpy(value, att->bytes.data(), att->bytes.size());
    return 0;
}

int nifti_attput(int fd, int varid, const char *name, nc_type type, int length,
                 const void *value) {
    nifti_open_file *file = find_nifti_file(fd);
    std::vector<nifti_attribute> *attributes = attributes_of(file, varid);
    // Only files being written accept attributes, and a type with no known size is refused.
    if (attributes == nullptr || name == nullptr || !file->writing || length < 0) return -1;
    int bytes = VR2typelen(type);
    if (bytes < 0) return -1;
    set_nifti_attribute(attributes, name, type, length, value);
    return 0;
}

int nifti_attname(int fd, int varid, int attnum, char *name) {
    std::vector<nifti_attribute> *attributes = attributes_of(find_nifti_file(fd), varid);
    // attnum is a position in the attribute list. Deleting an attribute shifts those after it down
    // by one.
    if (attributes == nullptr || attnum < 0 || attnum >= (int)attributes->size()) return -1;
    const std::string &text = (*attributes)[(size_t)attnum].name;
    if (name != nullptr) {
        size_t n = std::min(text.size(), (size_t)NC_MAX_NAME);
        memcpy(name, text.data(), n);
        name[n] = '\0';
    }
    return attnum;
}

int nifti_attdel(int fd, int varid, const char *name) {
    nifti_open_file *file = find_nifti_file(fd);
    std::vector<nifti_attribute> *attributes = attributes_of(file, varid);
    if (attributes == nullptr || name == nullptr || !file->writing) return -1;
    for (size_t i = 0; i < attributes->size(); ++i)
        if ((*attributes)[i].name == name) {
            // Only the first match is removed; set_nifti_attribute keeps names unique.
            attributes->erase(attributes->begin() + (long)i);
            return 0;
        }
    return -1;
}

// A plain file's image lies in one run from its offset, read through a
// mapping; a compressed one's in memory once unpacked. Floating-point
// values scaled as they are read must go through the reader.
int nifti_raw_layout(int fd, int varid, struct vr_raw_layout *layout) {
    nifti_open_file *file = find_nifti_file(fd);
    // Returning 0 means there is no raw layout and the caller goes through nifti_varget. This is
    // the case for files being written, variables other than the image, and scaled floats.
    if (file == nullptr || file->writing || varid != file->image_var || file->scaled_floats)
        return 0;
    if (file->compressed) {
        // A compressed file gives its unpacked bytes in memory; if unpacking fails, the caller
        // uses the reader instead.
        if (!unpack_nifti_image(file)) return 0;
        layout->fd = -1;
        layout->memory = file->unpacked->data();
        layout->memory_bytes = file->unpacked->size();
    } else if (map_image(file)) {
        layout->fd = -1;
        layout->memory = file->mapped;
        layout->memory_bytes = file->mapped_bytes;
    } else {
        // A plain file that cannot be mapped is read through its own descriptor. close_fd 0 leaves
        // closing it to nifti_close.
        layout->fd = file->image_fd;
    }
    layout->offset = file->image_offset;
    layout->swap = file->swapped ? 1 : 0;
    layout->close_fd = 0;
    return 1;
}

// The entries are positional, so their order must match the fields of vr_dispatch.
const struct vr_dispatch nifti_dispatch = {
    "NIfTI",         nifti_close,   nifti_nothing, nifti_endef,     nifti_redef,
    nifti_setfill,   nifti_inquire, nifti_dimdef,  nifti_dimid,     nifti_diminq,
    nifti_dimrename, nifti_vardef,  nifti_varid,   nifti_varinq,    nifti_varname,
    nifti_varget,    nifti_varput,  nifti_varput1, nifti_vargetg,   nifti_varputg,
    nifti_attinq,    nifti_attget,  nifti_attput,  nifti_attname,   nifti_attdel,
    nifti_raw_layout,
};

int register_file(std::unique_ptr<nifti_open_file> file) {
    int id = vr_register_backend_file(&nifti_dispatch);
    if (id < 0) {
        print_error("Error: too many volume files are open.\n");
        // On failure the record is dropped, so its image file is closed here. On success the
        // registry owns the record.
        if (file->image_fd >= 0) close(file->image_fd);
        return -1;
    }
    file->id = id;
    open_files()[id] = std::move(file);
    return id;
}

} // namespace

nifti_open_file *find_nifti_file(int id) {
    auto found = open_files().find(id);
    return found != open_files().end() ? found->second.get() : nullptr;
}

void print_nifti_failure(const char *path, const std::string &why) {
    const char *shown = path != nullptr ? path : "";
    // The message form depends on how why begins. For example, "not a NIfTI file" prints as:
    // "path" is not a NIfTI file. A why beginning "cannot" follows the path directly, and any
    // other reads "cannot be read: why". A null path is shown as "".
    if (why.rfind("damaged or truncated", 0) == 0 || why.rfind("not a ", 0) == 0)
        print_error("Error: \"%s\" is %s.\n", shown, why.c_str());
    else if (why.rfind("cannot ", 0) == 0)
        print_error("Error: \"%s\" %s.\n", shown, why.c_str());
    else
        print_error("Error: \"%s\" cannot be read: %s.\n", shown, why.c_str());
    tell_failure_reason(shown, why.c_str());
}

int open_nifti_file(const char *path) {
    auto file = std::make_unique<nifti_open_file>();
    std::string why;
    if (!read_nifti_header(path, &file->facts, &why)) {
        print_nifti_failure(path, why);
        return -1;
    }
    const nifti_facts &f = file->facts;
    // The path kept is the header file's, which can differ from the one asked for.
    file->path = f.storage.header_path;
    file->writing = false;
    nifti_datatype_as_nc_type(f.datatype, &file->image_type, &file->image_signed);
    file->value_bytes = nifti_datatype_bytes(f.datatype);
    file->stored_bytes = file->value_bytes;
    file->image_offset = f.vox_offset;
    file->swapped = f.storage.swapped;
    file->compressed = f.storage.compressed;
    bool floating = file->image_type == NC_FLOAT || file->image_type == NC_DOUBLE;
    // Only floating-point images with scl_slope not 1 or scl_inter not 0 are scaled as they are
    // read. An integer image's scaling shows through image-min and image-max instead.
    file->scaled_floats = floating && (f.scl_slope != 1.0 || f.scl_inter != 0.0);
    if (file->scaled_floats) {
        // Real values scaled in double: float32 cannot hold them all.
        file->image_type = NC_DOUBLE;
        // stored_bytes keeps the file's size of 4 while value_bytes becomes 8.
        file->value_bytes = (int)sizeof(double);
    }
    // A plain file's image is opened now; a compressed one is unpacked only when first needed.
    if (!file->compressed) {
        file->image_fd = open(f.storage.image_path.c_str(), O_RDONLY | O_CLOEXEC);
        if (file->image_fd < 0) {
            print_nifti_failure(path, "its image file cannot be opened (" +
                                          std::string(strerror(errno)) + ")");
            return -1;
        }
    }
    describe_image(file.get());
    return register_file(std::move(file));
}

bool prepare_nifti_image(int id) {
    nifti_open_file *file = find_nifti_file(id);
    // Files being written, plain files and unknown ids need nothing and return true. A compressed
    // file is unpacked now, and false means it is damaged.
    if (file == nullptr || file->writing || !file->compressed) return true;
    return unpack_nifti_image(file);
}

int create_nifti_file(const char *write_name, bool compressed, int version, int level) {
    auto file = std::make_unique<nifti_open_file>();
    file->path = write_name != nullptr ? write_name : "";
    file->writing = true;
    file->defining = true;
    file->compressed = compressed;
    file->version = version;
    // A negative level becomes 1.
    file->compression_level = level < 0 ? 1 : level;
    int flags = O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC;
    // The file is created, or truncated, as soon as it is opened for writing.
    file->image_fd = open(file->path.c_str(), flags, 0666);
    if (file->image_fd < 0) {
        print_error("Error: cannot create NIfTI file \"%s\" (%s).\n", file->path.c_str(),
                    strerror(errno));
        return -1;
    }
    return register_file(std::move(file));
}

int nifti_variable_index(const nifti_open_file &file, const std::string &name) {
    for (size_t i = 0; i < file.vars.size(); ++i)
        if (file.vars[i].name == name) return (int)i;
    return -1;
}

const nifti_attribute *find_nifti_attribute(const std::vector<nifti_attribute> &attributes,
                                            const std::string &name) {
    for (const nifti_attribute &att : attributes)
        if (att.name == name) return &att;
    return nullptr;
}

void set_nifti_attribute(std::vector<nifti_attribute> *attributes, const std::string &name,
                         nc_type type, int length, const void *values) {
    int size = VR2typelen(type);
    nifti_attribute att{name, type, length, {}};
    // The bytes kept are the type's size times length. An unknown type or null values gives an
    // empty attribute that still reports its length.
    if (size > 0 && length > 0 && values != nullptr) {
        const auto *bytes = static_cast<const unsigned char *>(values);
        att.bytes.assign(bytes, bytes + (size_t)size * (size_t)length);
    }
    // An attribute of the same name is replaced where it stands, keeping its position for
    // nifti_attname.
    for (nifti_attribute &old : *attributes)
        if (old.name == name) {
            old = std::move(att);
            return;
        }
    attributes->push_back(std::move(att));
}

void set_nifti_text(std::vector<nifti_attribute> *attributes, const std::string &name,
                    const std::string &text) {
    // The length is the text's size; no terminator is stored.
    set_nifti_attribute(attributes, name, NC_CHAR, (int)text.size(), text.data());
}

void set_nifti_double(std::vector<nifti_attribute> *attributes, const std::string &name,
                      double value) {
    set_nifti_attribute(attributes, name, NC_DOUBLE, 1, &value);
}

void set_nifti_int(std::vector<nifti_attribute> *attributes, const std::string &name,
                   int value) {
    set_nifti_attribute(attributes, name, NC_INT, 1, &value);
}

std::vector<double> nifti_attribute_doubles(const std::vector<nifti_attribute> &attributes,
                                            const std::string &name) {
    std::vector<double> values;
    const nifti_attribute *att = find_nifti_attribute(attributes, name);
    // Text attributes and absent ones give an empty vector.
    if (att == nullptr || att->type == NC_CHAR) return values;
    int size = VR2typelen(att->type);
    for (int i = 0; i < att->length && size > 0; ++i)
        values.push_back(load_as(att->type, att->bytes.data() + (size_t)i * (size_t)size));
    return values;
}

std::string nifti_attribute_text(const std::vector<nifti_attribute> &attributes,
                                 const std::string &name) {
    const nifti_attribute *att = find_nifti_attribute(attributes, name);
    if (att == nullptr || att->type != NC_CHAR) return "";
    std::string text(att->bytes.begin(), att->bytes.end());
    size_t nul = text.find('\0');
    // The text stops at its first NUL, if any.
    if (nul != std::string::npos) text.resize(nul);
    return text;
}
