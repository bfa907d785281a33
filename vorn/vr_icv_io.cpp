// Reading and writing through an ICV: the region is moved slice by slice,
// each slice with the linear conversion that maps its stored values onto the
// caller's range.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include <unistd.h>

#include "vr_convert.h"
#include "vr_dispatch.h"
#include "vr_icv.h"
#include "vr_icv_dimconv.h"
#include "vr_log.h"
#include "vr_raw_get.h"
#include "vr_var.h"
#include "vr_var_dims.h"
#include "vr_varaccess.h"

namespace {

// One slice-range variable as an access reads it: its type and sign, and
// for each of its dimensions the image dimension whose coordinate it takes
// (-1: none, coordinate 0). Worked out once per access, so that a slice
// costs two one-value reads.
struct slice_range_var {
    int varid = -1;
    nc_type type = NC_DOUBLE;
    int sign = VR_PRIV_SIGNED;
    std::vector<int> from;
    std::vector<long> coords, ones;
    // The values of a block of the variable read at once (row-major over its
    // dimensions), for reads of many slices.
    std::vector<double> block;
    std::vector<long> block_start, block_count;
};

struct slice_range_coords {
    slice_range_var max, min;
};

bool prepare_range_var(const vr_icv_type *icvp, int rangeid, slice_range_var *range) {
    std::vector<int> dims;
    nc_type type;
    if (VR2varinq(icvp->cdfid, rangeid, nullptr, &type, nullptr, nullptr, nullptr) < 0 ||
        !VR_var_dimensions(icvp->cdfid, rangeid, &dims)) {
        vrlog_message(VR_MSG_FINDVAR, rangeid);
        return false;
    }
    char sign[65];
    VR_read_signtype(icvp->cdfid, rangeid, sign, sizeof(sign));
    range->varid = rangeid;
    range->type = type;
    range->sign = VR_get_sign_from_string(type, sign);
    range->from.assign(dims.size(), -1);
    for (size_t out = 0; out < dims.size(); out++) {
        for (int in = 0; in < icvp->var_ndims; in++) {
            if (dims[out] == icvp->var_dim[in]) {
                range->from[out] = in;
                break;
            }
        }
    }
    range->coords.assign(dims.size() + 1, 0);
    range->ones.assign(dims.size() + 1, 1); // a scalar still passes an array
    return true;
}

bool prepare_range_coords(const vr_icv_type *icvp, slice_range_coords *coords) {
    return prepare_range_var(icvp, icvp->imgmaxid, &coords->max) &&
           prepare_range_var(icvp, icvp->imgminid, &coords->min);
}

// The value of the slice-range variable at the slice that starts at
// var_start, as a double.
int read_range_value(const vr_icv_type *icvp, const long var_start[], slice_range_var *range,
                     double *value) {
    for (size_t i = 0; i < range->from.size(); i++)
        if (range->from[i] >= 0) range->coords[i] = var_start[range->from[i]];
    if (!range->block.empty()) {
        int64_t index = 0;
        bool inside = true;
        for (size_t i = 0; i < range->from.size(); i++) {
            long at = range->coords[i] - range->block_start[i];
            inside = inside && at >= 0 && at < range->block_count[i];
            index = index * range->block_count[i] + at;
        }
        if (inside) {
            *value = range->block[static_cast<size_t>(index)];
            return VR_NOERROR;
        }
    }
    unsigned char stored[sizeof(double)];
    int size = range->type == NC_CHAR ? 0 : VR2typelen(range->type);
    if (range->type == NC_CHAR) {
        vrlog_message(VR_MSG_VARNOTNUM);
    } else if (size > 0 && size <= static_cast<int>(sizeof(stored)) &&
               VR2varget(icvp->cdfid, range->varid, range->coords.data(), range->ones.data(),
                         stored) >= 0 &&
               VR_convert_type(1, range->type, range->sign, stored, NC_DOUBLE, VR_PRIV_SIGNED,
                               value, nullptr) >= 0) {
        return VR_NOERROR;
    }
    vrlog_message(VR_MSG_READVAR, range->varid);
    return VR_ERROR;
}

// Reads the values of a slice-range variable for every slice of the region
// var_start/var_count at once; read_range_value then takes them from there.
// Nothing is kept when the read fails: values are then read one by one.
void preload_range(const vr_icv_type *icvp, const std::vector<long> &var_start,
                   const std::vector<long> &var_count, slice_range_var *range) {
    size_t n = range->from.size();
    int size = range->type == NC_CHAR ? 0 : VR2typelen(range->type);
    if (size <= 0) return;
    std::vector<long> start(n + 1, 0), count(n + 1, 1);
    int64_t total = 1;
    for (size_t i = 0; i < n; i++) {
        if (range->from[i] < 0) continue;
        start[i] = var_start[static_cast<size_t>(range->from[i])];
        count[i] = var_count[static_cast<size_t>(range->from[i])];
        total *= count[i];
    }
    std::vector<unsigned char> stored(static_cast<size_t>(total) * static_cast<size_t>(size));
    std::vector<double> values(static_cast<size_t>(total));
    if (VR2varget(icvp->cdfid, range->varid, start.data(), count.data(), stored.data()) < 0 ||
        VR_convert_type(static_cast<long>(total), range->type, range->sign, stored.data(),
                        NC_DOUBLE, VR_PRIV_SIGNED, values.data(), nullptr) < 0)
        return;
    range->block = std::move(values);
    range->block_start = std::move(start);
    range->block_count = std::move(count);
}

// The real range of the slice that starts at var_start, from the slice-range
// variables.
int read_slice_range(const vr_icv_type *icvp, const long var_start[], slice_range_coords *coords,
                     double *smin, double *smax) {
    if (read_range_value(icvp, var_start, &coords->max, smax) < 0 ||
        read_range_value(icvp, var_start, &coords->min, smin) < 0)
        return VR_ERROR;
    return VR_NOERROR;
}

// Sets the scale and offset of one slice: stored v is the real value
// r = (v - vmin) * (smax - smin) / (vmax - vmin) + smin, and the caller's
// u = (r - nmin) * (umax - umin) / (nmax - nmin) + umin; a put inverts the
// mapping. A degenerate range gives a scale of 0, never a division by 0.
int compute_slice_scale(vr_icv_type *icvp, int operation, const long var_start[],
                        slice_range_coords *coords) {
    double vmin = icvp->var_vmin, vmax = icvp->var_vmax;
    double umin = icvp->user_vmin, umax = icvp->user_vmax;
    double smin, smax, nmin, nmax;
    bool var_float = icvp->derv_var_float, usr_float = icvp->derv_usr_float;

    if (!icvp->user_do_norm && !var_float && !usr_float) {
        smin = nmin = 0.0;
        smax = nmax = 1.0;
    } else {
        smin = 0.0;
        smax = 1.0;
        if (!(var_float && icvp->user_do_norm) && icvp->imgmaxid >= 0 && icvp->imgminid >= 0 &&
            read_slice_range(icvp, var_start, coords, &smin, &smax) < 0)
            return VR_ERROR;
        if (icvp->user_do_norm) {
            nmin = icvp->derv_imgmin;
            nmax = icvp->derv_imgmax;
        } else {
            nmin = smin;
            nmax = smax;
        }
        if (var_float) {
            smin = vmin;
            smax = vmax;
        }
    }
    // Floating-point values are real values on either side.
    if (usr_float) {
        umin = nmin = 0.0;
        umax = nmax = 1.0;
    }
    if (var_float) {
        vmin = smin = 0.0;
        vmax = smax = 1.0;
    }

    double usr_scale = nmax == nmin ? 0.0 : (umax - umin) / (nmax - nmin);
    double scale = vmax == vmin ? 0.0 : (smax - smin) * usr_scale / (vmax - vmin);
    double offset = umin - vmin * scale + (smin - nmin) * usr_scale;
    if (operation == VR_PRIV_PUT) {
        if (scale != 0.0) {
            offset = -offset / scale;
            scale = 1.0 / scale;
        } else {
            offset = vmin;
        }
    }
    icvp->scale = scale;
    icvp->offset = offset;

    // Without a usable scale every value becomes the same; values outside
    // the range that maps there are filled instead.
    if (scale == 0.0) {
        icvp->do_fillvalue = TRUE;
        if (operation == VR_PRIV_PUT) {
            if (usr_float) {
                icvp->fill_valid_min = smin;
                icvp->fill_valid_max = smax;
            } else if (usr_scale == 0.0) {
                icvp->fill_valid_min = umin;
                icvp->fill_valid_max = umax;
            } else {
                icvp->fill_valid_min = (smin - nmin) / usr_scale + umin;
                icvp->fill_valid_max = (smax - nmin) / usr_scale + umin;
            }
        }
    }
    return VR_NOERROR;
}

// Fills nvalues values of the caller's type at values with the converted
// value of a stored 0.
int fill_with_zero(const vr_icv_type *icvp, unsigned char *values, int64_t nvalues) {
    double zero = icvp->do_scale ? icvp->offset : 0.0;
    unsigned char converted[sizeof(double)];
    if (VR_convert_type(1, NC_DOUBLE, VR_PRIV_SIGNED, &zero, icvp->user_type, icvp->user_sign,
                        converted, nullptr) < 0)
        return VR_ERROR;
    size_t size = static_cast<size_t>(icvp->user_typelen);
    for (int64_t i = 0; i < nvalues; i++)
        memcpy(values + static_cast<size_t>(i) * size, converted, size);
    return VR_NOERROR;
}

// Fills the caller's buffer before a read with dimension conversion, in the
// ICV's coordinates, with the converted value of a stored 0. Slices whose
// scale varies are filled one presented slice at a time, each with the
// scale of the stored slice nearest to it: presented slices need not match
// stored ones, and those in a margin have none.
int fill_converted_with_zero(vr_icv_type *icvp, int icv_ndims, const long start[],
                             const long count[], const std::vector<long> &var_start,
                             slice_range_coords *coords, unsigned char *values) {
    int stepped = icvp->do_scale ? std::min(icvp->derv_firstdim, icv_ndims - 1) : -1;
    int64_t block = 1;
    for (int i = stepped + 1; i < icv_ndims; i++)
        block *= count[i];
    std::vector<long> at(start, start + icv_ndims), slice_start(var_start);
    unsigned char *slice = values;
    while (true) {
        for (int i = 0; i <= stepped; i++)
            slice_start[static_cast<size_t>(i)] =
                VR_icv_nearest_stored(icvp, i, at[static_cast<size_t>(i)]);
        if (icvp->do_scale &&
            compute_slice_scale(icvp, VR_PRIV_GET, slice_start.data(), coords) < 0)
            return VR_ERROR;
        if (fill_with_zero(icvp, slice, block) < 0) return VR_ERROR;
        slice += block * icvp->user_typelen;

        int i = stepped;
        for (; i >= 0; i--) {
            size_t k = static_cast<size_t>(i);
            if (++at[k] < start[i] + count[i]) break;
            at[k] = start[i];
        }
        if (i < 0) return VR_NOERROR;
    }
}

// Checks a region of the variable itself against its dimensions; a put may
// extend the unlimited dimension.
bool region_in_variable(const vr_icv_type *icvp, int operation, const long start[],
                        const long count[]) {
    int unlimdim = -1;
    if (VR2inquire(icvp->cdfid, nullptr, nullptr, nullptr, &unlimdim) < 0) unlimdim = -1;
    for (int i = 0; i < icvp->var_ndims; i++) {
        long length;
        if (VR2diminq(icvp->cdfid, icvp->var_dim[i], nullptr, &length) < 0) return false;
        if (start[i] < 0 || count[i] < 0) return false;
        if (operation == VR_PRIV_PUT && icvp->var_dim[i] == unlimdim) continue;
        if (start[i] > length || count[i] > length - start[i]) return false;
    }
    return true;
}

// Sets the fill test and the scale of the slice that starts at slice_start.
int begin_slice(vr_icv_type *icvp, int operation, const long slice_start[],
                slice_range_coords *coords) {
    icvp->do_fillvalue = operation == VR_PRIV_GET && icvp->user_do_fillvalue;
    icvp->fill_valid_min = icvp->var_vmin;
    icvp->fill_valid_max = icvp->var_vmax;
    if (icvp->do_scale && compute_slice_scale(icvp, operation, slice_start, coords) < 0)
        return VR_ERROR;
    return VR_NOERROR;
}

// A get without dimension conversion in one pass: the region is read a
// piece at a time into a buffer that stays in the cache, and each piece is
// converted from there into the caller's buffer, so that the stored values
// are touched once and the caller's once. Pieces and slices need not line
// up: a slice is begun, with its own scale, when its first value comes.
struct piece_reader {
    vr_icv_type *icvp;
    int firstdim;
    const long *var_start, *var_count;
    std::vector<long> slice_start;
    int64_t slice_values, left_in_slice;
    bool started;
    slice_range_coords *coords;
    unsigned char *out;
    bool slice_failed; // a slice could not be begun: nothing was read
};

int begin_next_slice(piece_reader *reader) {
    vr_icv_type *icvp = reader->icvp;
    if (reader->started) {
        // Like an odometer over the stepped dimensions.
        for (int i = reader->firstdim; i >= 0; i--) {
            if (++reader->slice_start[i] < reader->var_start[i] + reader->var_count[i]) break;
            reader->slice_start[i] = reader->var_start[i];
        }
    }
    reader->started = true;
    if (begin_slice(icvp, VR_PRIV_GET, reader->slice_start.data(), reader->coords) < 0 ||
        (icvp->derv_do_zero && fill_with_zero(icvp, reader->out, reader->slice_values) < 0)) {
        reader->slice_failed = true;
        return VR_ERROR;
    }
    reader->left_in_slice = reader->slice_values;
    return VR_NOERROR;
}

int read_piece(int, long start[], long count[], long nvalues, void *buffer, void *caller_data) {
    auto *reader = static_cast<piece_reader *>(caller_data);
    vr_icv_type *icvp = reader->icvp;
    // A slice's scale comes before its first read, as when slices are read
    // one by one.
    if (reader->left_in_slice == 0 && begin_next_slice(reader) < 0) return VR_ERROR;
    if (VR2varget(icvp->cdfid, icvp->varid, start, count, buffer) < 0) return VR_ERROR;
    const unsigned char *in = static_cast<const unsigned char *>(buffer);
    while (nvalues > 0) {
        if (reader->left_in_slice == 0 && begin_next_slice(reader) < 0) return VR_ERROR;
        long run = static_cast<long>(std::min<int64_t>(nvalues, reader->left_in_slice));
        if (VR_convert_type(run, icvp->var_type, icvp->var_sign, in, icvp->user_type,
                            icvp->user_sign, reader->out, icvp) < 0)
            return VR_ERROR;
        in += run * icvp->var_typelen;
        reader->out += run * icvp->user_typelen;
        reader->left_in_slice -= run;
        nvalues -= run;
    }
    return VR_NOERROR;
}

// FALSE when the stored values are the caller's as they are.
bool values_are_converted(const vr_icv_type *icvp) {
    return icvp->var_type != icvp->user_type || icvp->var_sign != icvp->user_sign ||
           icvp->do_scale || icvp->user_do_fillvalue;
}

// Logs the failure of a read, but not that of a slice's set-up.
int get_in_pieces(vr_icv_type *icvp, int firstdim, const std::vector<long> &var_start,
                  const std::vector<long> &var_count, int64_t slice_values,
                  slice_range_coords *coords, unsigned char *values) {
    piece_reader reader{icvp, firstdim, var_start.data(), var_count.data(), var_start, slice_values,
                        0,    false,    coords,           values,           false};
    bool converts = values_are_converted(icvp);
    if (!converts) {
        // The stored values are the caller's: one read straight into the
        // caller's buffer.
        if (begin_next_slice(&reader) < 0) return VR_ERROR;
        if (VR2varget(icvp->cdfid, icvp->varid, var_start.data(), var_count.data(), values) < 0) {
            vrlog_message(VR_MSG_READVAR, icvp->varid);
            return VR_ERROR;
        }
        return VR_NOERROR;
    }
    // No larger than the region: small reads are common.
    int64_t buffer_bytes = icvp->var_typelen;
    for (int i = 0; i < icvp->var_ndims && buffer_bytes < VR_ICV_PIECE_BYTES; i++)
        buffer_bytes =
            var_count[i] < VR_ICV_PIECE_BYTES ? buffer_bytes * var_count[i] : VR_ICV_PIECE_BYTES;
    buffer_bytes = std::min<int64_t>(buffer_bytes, VR_ICV_PIECE_BYTES);
    // Kept from get to get: a volume is read in many slabs, and a new
    // buffer each time would be fresh pages to fault in each time. It never
    // grows beyond one piece.
    thread_local std::unique_ptr<unsigned char[]> kept;
    thread_local int64_t kept_bytes = 0;
    if (kept_bytes < buffer_bytes) {
        kept.reset(new (std::nothrow) unsigned char[static_cast<size_t>(buffer_bytes)]);
        kept_bytes = kept != nullptr ? buffer_bytes : 0;
    }
    if (kept == nullptr) {
        vrlog_message(VR_MSG_OUTOFMEM, static_cast<int>(buffer_bytes));
        return VR_ERROR;
    }
    unsigned char *buffer = kept.get();
    long scalar_start = 0, scalar_count = 1;
    int status =
        icvp->var_ndims == 0
            ? read_piece(0, &scalar_start, &scalar_count, 1, buffer, &reader)
            : VR_var_loop_in(icvp->var_ndims, var_start.data(), var_count.data(), icvp->var_typelen,
                             static_cast<long>(buffer_bytes), buffer, &reader, read_piece);
    if (status < 0 && !reader.slice_failed) vrlog_message(VR_MSG_READVAR, icvp->varid);
    return status;
}

int icv_access(int operation, int icvid, const long start[], const long count[],
               unsigned char *values) {
    vr_icv_type *icvp = VR_icv_chkid(icvid);
    if (icvp == nullptr) return VR_ERROR;
    if (icvp->cdfid == -1) {
        vrlog_message(VR_MSG_ICVNOTATTACHED);
        return VR_ERROR;
    }
    int ndims = icvp->var_ndims;
    int icv_ndims = ndims - (icvp->var_is_vector && icvp->user_do_scalar ? 1 : 0);
    if (icv_ndims > 0 && (start == nullptr || count == nullptr)) {
        vrlog_message(VR_MSG_ICVCOORDS);
        return VR_ERROR;
    }
    if (values == nullptr) {
        vrlog_message(operation == VR_PRIV_GET ? VR_MSG_READVAR : VR_MSG_WRITEVAR, icvp->varid);
        return VR_ERROR;
    }

    size_t n = static_cast<size_t>(ndims);
    std::vector<long> var_start(n + 1, 0), var_count(n + 1, 1);
    if (VR_icv_coords_tovar(icvp, start, count, var_start.data(), var_count.data()) < 0)
        return VR_ERROR;
    // Converted image dimensions are checked and clipped by the mapping; the
    // other dimensions keep the caller's coordinates and are checked here.
    if (!region_in_variable(icvp, operation, var_start.data(), var_count.data())) {
        vrlog_message(VR_MSG_ICVCOORDS);
        return VR_ERROR;
    }
    for (int i = 0; i < icv_ndims; i++) {
        icvp->derv_icv_start[i] = start[i];
        icvp->derv_icv_count[i] = count[i];
        if (count[i] == 0) return VR_NOERROR; // nothing to move
    }

    // Dimensions up to the slice dimension are stepped one index at a time;
    // the faster ones are taken whole. The caller's values of one slice are
    // the product of the ICV counts after the slice dimension.
    int firstdim = icvp->derv_firstdim < ndims ? icvp->derv_firstdim : ndims - 1;
    int64_t slice_values = 1, total_bytes = icvp->user_typelen;
    bool too_large = false;
    for (int i = 0; i < icv_ndims; i++) {
        too_large |=
            __builtin_mul_overflow(total_bytes, static_cast<int64_t>(count[i]), &total_bytes);
        if (i > firstdim) slice_values *= count[i]; // a factor of the total
    }
    if (too_large) {
        vrlog_message(VR_MSG_ICVCOORDS);
        return VR_ERROR;
    }
    int64_t slice_bytes = slice_values * icvp->user_typelen;
    std::vector<long> slice_start(var_start), slice_count(var_count);
    for (int i = 0; i <= firstdim; i++)
        slice_count[i] = 1;

    slice_range_coords coords;
    if (icvp->do_scale && icvp->imgmaxid >= 0 && icvp->imgminid >= 0 &&
        !prepare_range_coords(icvp, &coords))
        return VR_ERROR;
    if (operation == VR_PRIV_GET && icvp->do_dimconvert && icvp->derv_do_zero &&
        fill_converted_with_zero(icvp, icv_ndims, start, count, var_start, &coords, values) < 0)
        return VR_ERROR;
    // A region wholly in the margins of converted dimensions has nothing
    // stored to move.
    for (int i = 0; i < ndims; i++)
        if (var_count[i] == 0) return VR_NOERROR;
    if (operation == VR_PRIV_GET && !icvp->do_dimconvert)
        return get_in_pieces(icvp, firstdim, var_start, var_count, slice_values, &coords, values);
    const int *bufsize_step = icvp->derv_do_bufsize_step ? icvp->derv_bufsize_step : nullptr;

    int64_t slice_index = 0;
    while (true) {
        if (begin_slice(icvp, operation, slice_start.data(), &coords) < 0) return VR_ERROR;
        unsigned char *slice = values + slice_index * slice_bytes;
        // Dimension conversion addresses the caller's whole buffer itself.
        int status = VR_varaccess(operation, icvp->cdfid, icvp->varid, slice_start.data(),
                                  slice_count.data(), icvp->user_type, icvp->user_sign,
                                  icvp->do_dimconvert ? values : slice, bufsize_step, icvp);
        if (status < 0) {
            vrlog_message(operation == VR_PRIV_GET ? VR_MSG_READVAR : VR_MSG_WRITEVAR, icvp->varid);
            return VR_ERROR;
        }
        slice_index++;

        // Next slice, like an odometer over the stepped dimensions.
        int i = firstdim;
        for (; i >= 0; i--) {
            if (++slice_start[i] < var_start[i] + var_count[i]) break;
            slice_start[i] = var_start[i];
        }
        if (i < 0) break;
    }
    return VR_NOERROR;
}

// Messages of the library are held back for its lifetime: a fast read that
// fails is done again the ordinary way, which reports what went wrong.
class quiet_log {
  public:
    quiet_log() : saved_(_VR_log) { _VR_log = VR_LOG_FATAL; }
    ~quiet_log() { _VR_log = saved_; }
    quiet_log(const quiet_log &) = delete;
    quiet_log &operator=(const quiet_log &) = delete;

  private:
    int saved_;
};

// Where the region lies in the variable when it is one run of its values in
// row-major order: every dimension after the first one read more than once
// is read whole. The run's bytes must be addressable from the file's offset.
bool region_is_one_run(const vr_icv_type *icvp, const vr_raw_layout &layout,
                       const std::vector<long> &var_start, const std::vector<long> &var_count,
                       int64_t *first, int64_t *n_values) {
    *first = 0;
    *n_values = 1;
    bool spread = false, too_large = false;
    for (int i = 0; i < icvp->var_ndims; i++) {
        long length;
        if (VR2diminq(icvp->cdfid, icvp->var_dim[i], nullptr, &length) < 0 || var_count[i] < 1)
            return false;
        if (spread && (var_start[i] != 0 || var_count[i] != length)) return false;
        spread = spread || var_count[i] > 1;
        too_large |=
            __builtin_mul_overflow(*first, static_cast<int64_t>(length), first) ||
            __builtin_add_overflow(*first, static_cast<int64_t>(var_start[i]), first) ||
            __builtin_mul_overflow(*n_values, static_cast<int64_t>(var_count[i]), n_values);
    }
    int64_t end;
    return !too_large && !__builtin_add_overflow(*first, *n_values, &end) &&
           !__builtin_mul_overflow(end, static_cast<int64_t>(icvp->var_typelen), &end) &&
           !__builtin_add_overflow(end, layout.offset, &end);
}

const int64_t min_fast_slice_values = 256;

int get_fast(int icvid, const long start[], const long count[], unsigned char *values) {
    quiet_log quiet;
    vr_icv_type *icvp = VR_icv_chkid(icvid);
    if (icvp == nullptr || icvp->cdfid == -1 || start == nullptr || count == nullptr ||
        values == nullptr)
        return 0;
    int ndims = icvp->var_ndims;
    if (ndims < 1 || icvp->do_dimconvert || icvp->derv_do_zero ||
        (icvp->var_is_vector && icvp->user_do_scalar))
        return 0;
    vr_raw_layout layout;
    if (VR2var_raw_layout(icvp->cdfid, icvp->varid, &layout) != 1) return 0;
    std::unique_ptr<int, void (*)(int *)> opened(layout.close_fd ? &layout.fd : nullptr,
                                                 [](int *fd) { close(*fd); });

    size_t n = static_cast<size_t>(ndims);
    std::vector<long> var_start(n + 1, 0), var_count(n + 1, 1);
    int64_t first, n_values;
    if (VR_icv_coords_tovar(icvp, start, count, var_start.data(), var_count.data()) < 0 ||
        !region_in_variable(icvp, VR_PRIV_GET, var_start.data(), var_count.data()) ||
        !region_is_one_run(icvp, layout, var_start, var_count, &first, &n_values))
        return 0;
    for (int i = 0; i < ndims; i++) {
        icvp->derv_icv_start[i] = start[i];
        icvp->derv_icv_count[i] = count[i];
    }

    // Every slice's conversion first, in order, as the ordinary read sets
    // them up; then the values, in any order.
    int firstdim = icvp->derv_firstdim < ndims ? icvp->derv_firstdim : ndims - 1;
    int64_t slice_values = 1;
    for (int i = firstdim + 1; i < ndims; i++)
        slice_values *= var_count[i];
    // Short slices, a conversion every few values, are left to the ordinary
    // read, which keeps one conversion at a time.
    if (slice_values < min_fast_slice_values) return 0;
    slice_range_coords coords;
    if (icvp->do_scale && icvp->imgmaxid >= 0 && icvp->imgminid >= 0) {
        if (!prepare_range_coords(icvp, &coords)) return 0;
        preload_range(icvp, var_start, var_count, &coords.max);
        preload_range(icvp, var_start, var_count, &coords.min);
    }
    piece_reader reader{icvp, firstdim, var_start.data(), var_count.data(), var_start, slice_values,
                        0,    false,    &coords,          values,           false};
    std::vector<vr_value_conversion> slices(static_cast<size_t>(n_values / slice_values));
    for (vr_value_conversion &slice : slices) {
        if (begin_next_slice(&reader) < 0) return 0;
        slice = VR_value_conversion_of(icvp);
    }
    bool converts = values_are_converted(icvp);
    vr_raw_run run{layout,         first,           n_values, icvp->var_type, icvp->user_type,
                   icvp->var_sign, icvp->user_sign, converts, slice_values,   &slices};
    return VR_read_raw_run(run, values) ? 1 : 0;
}

} // namespace

int vricv_get_fast(int icvid, const long start[], const long count[], void *values) {
    VR_ENTRY("vricv_get_fast");
    VR_RETURN(get_fast(icvid, start, count, static_cast<unsigned char *>(values)));
}

int vricv_get(int icvid, const long start[], const long count[], void *values) {
    VR_ENTRY("vricv_get");
    VR_RETURN_STATUS(
        icv_access(VR_PRIV_GET, icvid, start, count, static_cast<unsigned char *>(values)));
}

int vricv_put(int icvid, const long start[], const long count[], const void *values) {
    VR_ENTRY("vricv_put");
    // Puts only read the caller's values.
    VR_RETURN_STATUS(icv_access(VR_PRIV_PUT, icvid, start, count,
                                static_cast<unsigned char *>(const_cast<void *>(values))));
}
