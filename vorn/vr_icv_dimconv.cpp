// Set-up of dimension conversion when an ICV is attached: which variable
// dimensions are image dimensions, how each is flipped, resampled and
// centred, what world step and start it presents, and the tables that the
// copy of each piece walks.

#include "vr_icv_dimconv.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "vr_attr.h"
#include "vr_dispatch.h"
#include "vr_dispatch_table.h"
#include "vr_log.h"

namespace {

// What the set-up learns about one image dimension besides the ICV's fields.
struct image_dim {
    std::string name;
    int dimvarid = -1;     // its dimension variable, -1 when there is none
    int64_t presented = 0; // requested size, or the stored one
    int64_t covered = 0;   // presented pixels that have stored pixels behind them
};

int quiet_varid(int cdfid, const char *name) {
    VR_ncopts_scope quiet(0);
    return VR2varid(cdfid, name);
}

// A single numeric attribute of a dimension variable, read quietly;
// fallback when the variable or such an attribute is missing.
double dimension_attribute(int cdfid, int dimvarid, const char *name, double fallback) {
    if (dimvarid < 0) return fallback;
    VR_ncopts_scope quiet(0);
    nc_type type;
    int length;
    double value;
    if (VR2attinq(cdfid, dimvarid, name, &type, &length) < 0 || type == NC_CHAR || length != 1 ||
        vrattget1(cdfid, dimvarid, name, NC_DOUBLE, &value) < 0)
        return fallback;
    return value;
}

int image_vardim(const vr_icv_type *icvp, int i) {
    return icvp->var_ndims - 1 - (icvp->var_is_vector ? 1 : 0) - i;
}

bool vectors_averaged(const vr_icv_type *icvp) {
    return icvp->var_is_vector && icvp->user_do_scalar;
}

const char *const too_large_text = "Dimension conversion too large for this library";

// The image dimensions, their stored sizes and dimension variables, and
// whether the last dimension is a vector dimension.
int VR_icv_get_dim(vr_icv_type *icvp, int cdfid, std::vector<image_dim> *dims) {
    VR_ENTRY("VR_icv_get_dim");
    const char *too_few = "Variable has too few dimensions to be an image";
    int nimg = icvp->user_num_imgdims, ndims = icvp->var_ndims;
    if (ndims < nimg) {
        VR_log_pkg_error2(0, too_few);
        VR_RETURN_ERROR(VR_ERROR);
    }
    char name[NC_MAX_NAME + 1];
    long size;
    icvp->var_is_vector = FALSE;
    icvp->var_vector_size = 1;
    if (ndims > 0) {
        if (VR2diminq(cdfid, icvp->var_dim[ndims - 1], name, &size) < 0) {
            vrlog_message(VR_MSG_DIMINQ);
            VR_RETURN_ERROR(VR_ERROR);
        }
        icvp->var_vector_size = size;
        icvp->var_is_vector = strcmp(name, "vector_dimension") == 0;
    }
    if (icvp->var_is_vector && ndims < nimg + 1) {
        VR_log_pkg_error2(0, too_few);
        VR_RETURN_ERROR(VR_ERROR);
    }
    dims->assign(static_cast<size_t>(nimg), image_dim());
    for (int i = 0; i < nimg; i++) {
        if (VR2diminq(cdfid, icvp->var_dim[image_vardim(icvp, i)], name, &size) < 0) {
            vrlog_message(VR_MSG_DIMINQ);
            VR_RETURN_ERROR(VR_ERROR);
        }
        icvp->var_dim_size[i] = size;
        (*dims)[static_cast<size_t>(i)].name = name;
        (*dims)[static_cast<size_t>(i)].dimvarid = quiet_varid(cdfid, name);
    }
    VR_RETURN(VR_NOERROR);
}

// A dimension is flipped when its world step runs against the direction
// asked for its axis.
int VR_get_dim_flip(vr_icv_type *icvp, int cdfid, const std::vector<image_dim> &dims) {
    VR_ENTRY("VR_get_dim_flip");
    for (int i = 0; i < icvp->user_num_imgdims; i++) {
        const image_dim &dim = dims[static_cast<size_t>(i)];
        int direction = 0;
        if (dim.name == "xspace" || dim.name == "xfrequency")
            direction = icvp->user_xdim_dir;
        else if (dim.name == "yspace" || dim.name == "yfrequency")
            direction = icvp->user_ydim_dir;
        else if (dim.name == "zspace" || dim.name == "zfrequency")
            direction = icvp->user_zdim_dir;
        icvp->derv_dim_flip[i] = FALSE;
        if (direction != 0) {
            double step = dimension_attribute(cdfid, dim.dimvarid, "step", 1.0);
            icvp->derv_dim_flip[i] = (direction == 1 && step < 0) || (direction == -1 && step > 0);
        }
    }
    VR_RETURN(VR_NOERROR);
}

// Factors, one common factor when the aspect is kept, centring offsets and
// the world step and start of each presented dimension.
int VR_get_dim_scale(vr_icv_type *icvp, int cdfid, std::vector<image_dim> *dims) {
    VR_ENTRY("VR_get_dim_scale");
    int nimg = icvp->user_num_imgdims;
    for (int i = 0; i < nimg; i++) {
        int64_t m = icvp->var_dim_size[i], n = icvp->user_dim_size[i];
        int grow = TRUE;
        int64_t scale = 1;
        // A stored size of 0 has nothing to resample, like an unset size.
        if (n >= 1 && m >= 1) {
            grow = n >= m;
            scale = grow ? n / m : (m - 1) / n + 1;
        }
        if (scale > INT_MAX) {
            VR_log_pkg_error2(0, too_large_text);
            VR_RETURN_ERROR(VR_ERROR);
        }
        icvp->derv_dim_grow[i] = grow;
        icvp->derv_dim_scale[i] = static_cast<int>(scale);
    }

    // The strongest reduction when any dimension reduces, else the weakest
    // enlargement.
    if (icvp->user_keep_aspect && nimg > 0) {
        int common_grow = icvp->derv_dim_grow[0], common_scale = icvp->derv_dim_scale[0];
        for (int i = 1; i < nimg; i++) {
            int grow = icvp->derv_dim_grow[i], scale = icvp->derv_dim_scale[i];
            if (common_grow ? (!grow || scale < common_scale) : (!grow && scale > common_scale)) {
                common_grow = grow;
                common_scale = scale;
            }
        }
        for (int i = 0; i < nimg; i++) {
            icvp->derv_dim_grow[i] = common_grow;
            icvp->derv_dim_scale[i] = common_scale;
        }
    }

    for (int i = 0; i < nimg; i++) {
        image_dim &dim = (*dims)[static_cast<size_t>(i)];
        int64_t m = icvp->var_dim_size[i], scale = icvp->derv_dim_scale[i];
        int grow = icvp->derv_dim_grow[i];
        dim.presented = icvp->user_dim_size[i] >= 1 ? icvp->user_dim_size[i] : m;
        if (m == 0)
            dim.covered = 0;
        else if (!grow)
            dim.covered = (m - 1) / scale + 1;
        else if (__builtin_mul_overflow(m, scale, &dim.covered))
            dim.covered = INT64_MAX;
        int64_t off = (dim.presented - dim.covered) / 2;
        if (off > INT_MAX || off < INT_MIN) {
            VR_log_pkg_error2(0, too_large_text);
            VR_RETURN_ERROR(VR_ERROR);
        }
        icvp->derv_dim_off[i] = static_cast<int>(off);

        double step = dimension_attribute(cdfid, dim.dimvarid, "step", 1.0);
        double start = dimension_attribute(cdfid, dim.dimvarid, "start", 0.0);
        if (icvp->derv_dim_flip[i]) {
            // The first presented pixel is the last stored one.
            step = -step;
            start -= static_cast<double>(m - 1) * step;
        }
        double presented_step =
            grow ? step / static_cast<double>(scale) : step * static_cast<double>(scale);
        icvp->derv_dim_step[i] = presented_step;
        icvp->derv_dim_start[i] =
            start + (presented_step - step) * 0.5 - presented_step * static_cast<double>(off);
    }
    VR_RETURN(VR_NOERROR);
}

// Pieces of the access loop hold whole vectors and whole reduction blocks
// where they can.
int VR_get_dim_bufsize_step(vr_icv_type *icvp) {
    VR_ENTRY("VR_get_dim_bufsize_step");
    int ndims = icvp->var_ndims;
    for (int d = 0; d < ndims; d++)
        icvp->derv_bufsize_step[d] = 1;
    icvp->derv_do_bufsize_step = FALSE;
    if (vectors_averaged(icvp)) {
        icvp->derv_do_bufsize_step = TRUE;
        icvp->derv_bufsize_step[ndims - 1] =
            static_cast<int>(std::min<long>(icvp->var_vector_size, INT_MAX));
    }
    for (int i = 0; i < icvp->user_num_imgdims; i++)
        if (!icvp->derv_dim_grow[i])
            icvp->derv_bufsize_step[image_vardim(icvp, i)] = icvp->derv_dim_scale[i];
    for (int d = 0; d < ndims; d++)
        if (icvp->derv_bufsize_step[d] != 1) icvp->derv_do_bufsize_step = TRUE;
    VR_RETURN(VR_NOERROR);
}

// Entries of an offset table: products of factors, refused when they or the
// table's bytes do not fit.
bool table_entries(int64_t *entries, int64_t factor) {
    int64_t bytes;
    return !__builtin_mul_overflow(*entries, factor, entries) &&
           !__builtin_mul_overflow(*entries, static_cast<int64_t>(sizeof(int64_t)), &bytes);
}

int64_t *new_table(int64_t entries) {
    return static_cast<int64_t *>(
        malloc(static_cast<size_t>(std::max<int64_t>(entries, 1)) * sizeof(int64_t)));
}

// Which side averages and which replicates, the fastest dimension the copy
// walks, and the two offset tables.
int VR_icv_get_dim_conversion(vr_icv_type *icvp) {
    VR_ENTRY("VR_icv_get_dim_conversion");
    bool averaged = vectors_averaged(icvp);
    icvp->derv_var_compress = averaged;
    icvp->derv_usr_compress = FALSE;
    icvp->derv_dimconv_fastdim = icvp->var_ndims - 1 - (averaged ? 1 : 0);
    int64_t var_entries = averaged ? icvp->var_vector_size : 1, usr_entries = 1;
    bool fits = true;
    for (int i = 0; i < icvp->user_num_imgdims; i++) {
        int64_t scale = icvp->derv_dim_scale[i];
        if (icvp->derv_dim_grow[i]) {
            if (scale != 1) icvp->derv_usr_compress = TRUE;
            fits = fits && table_entries(&usr_entries, scale);
        } else {
            if (scale != 1) icvp->derv_var_compress = TRUE;
            fits = fits &&
                   table_entries(&var_entries, std::min<int64_t>(scale, icvp->var_dim_size[i]));
        }
    }
    if (!fits) {
        VR_log_pkg_error2(0, too_large_text);
        VR_RETURN_ERROR(VR_ERROR);
    }
    icvp->derv_var_pix_num = var_entries;
    icvp->derv_usr_pix_num = usr_entries;
    icvp->derv_var_pix_off = new_table(var_entries);
    icvp->derv_usr_pix_off = new_table(usr_entries);
    if (icvp->derv_var_pix_off == nullptr || icvp->derv_usr_pix_off == nullptr) {
        VR_log_sys_error1("VR_icv_get_dim_conversion");
        free(icvp->derv_var_pix_off);
        free(icvp->derv_usr_pix_off);
        icvp->derv_var_pix_off = nullptr;
        icvp->derv_usr_pix_off = nullptr;
        VR_RETURN_ERROR(VR_ERROR);
    }
    VR_RETURN(VR_NOERROR);
}

} // namespace

int VR_icv_dimconv_init(vr_icv_type *icvp, int cdfid, int varid) {
    VR_ENTRY("VR_icv_dimconv_init");
    std::vector<image_dim> dims;
    if (VR_icv_get_dim(icvp, cdfid, &dims) < 0 || VR_get_dim_flip(icvp, cdfid, dims) < 0 ||
        VR_get_dim_scale(icvp, cdfid, &dims) < 0 || VR_get_dim_bufsize_step(icvp) < 0 ||
        VR_icv_get_dim_conversion(icvp) < 0)
        VR_RETURN_ERROR(VR_ERROR);

    bool averaged = vectors_averaged(icvp);
    icvp->do_dimconvert = averaged;
    // With no components to average every presented pixel reads as zero.
    icvp->derv_do_zero = averaged && icvp->var_vector_size == 0;
    for (int i = 0; i < icvp->user_num_imgdims; i++) {
        const image_dim &dim = dims[static_cast<size_t>(i)];
        bool uncovered = icvp->derv_dim_off[i] != 0 || dim.presented != dim.covered;
        // A presented size one larger than the stored one needs conversion
        // too, though nothing moves: its last pixel has no stored pixel.
        if (icvp->derv_dim_flip[i] || icvp->derv_dim_scale[i] != 1 || uncovered)
            icvp->do_dimconvert = TRUE;
        if (uncovered) icvp->derv_do_zero = TRUE;
    }
    icvp->dimconvert_func = VR_icv_dimconvert;
    icvp->cdfid = cdfid;
    icvp->varid = varid;
    VR_RETURN(VR_NOERROR);
}
