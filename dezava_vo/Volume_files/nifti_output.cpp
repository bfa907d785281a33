// Writing a NIfTI file from the VORN-shaped definition the volume output
// gives it: the image's place once its definition ends, the header at the
// close.

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include <vorn.h>

extern "C" {
#include <nifti2_io.h>
}

#include "Prog_utils/messages.h"
#include "Volume_files/nifti_file_internal.h"
#include "Volume_files/nifti_files.h"
#include "Volumes/volume.h"
#include "Volume_files/nifti_geometry.h"

namespace {

// The only dimensions a NIfTI file holds, in the order it stores them.
const char *const nifti_order[] = {"vector_dimension", "time", "zspace", "yspace", "xspace"};
// 352 is the 348-byte NIfTI-1 header plus the four zero extension bytes, and 544 below is the
// 540-byte NIfTI-2 header plus the same four; the image starts right after them.
const int64_t nifti1_offset = 352;
const int64_t nifti2_offset = 544;
// NIfTI-1 stores each dim as a signed 16-bit integer, so any size above 32767 needs NIfTI-2.
const int64_t nifti1_largest_dim = 32767;

// Prints the reason once and sets failed, so a later end_nifti_definition call returns FALSE
// without printing again.
bool fail(nifti_open_file *file, const std::string &why) {
    print_error("Error: cannot write NIfTI file \"%s\": %s.\n", file->path.c_str(), why.c_str());
    file->failed = true;
    return false;
}

// 0 for a dimension the file does not define; header_fields turns that into a size of 1 with
// std::max, and uses the 0 for time and vector_dimension to pick dim[0].
long dimension_size(const nifti_open_file &file, const char *name) {
    for (const nifti_dimension &dim : file.dims)
        if (dim.name == name) return dim.length;
    return 0;
}

// True when the dimension names appear in nifti_order's order, each at most once, with no other
// name. For {time, zspace, xspace}, next passes 0, 2 and 4, so it is true; for {xspace, yspace}
// next is already 5 at yspace, so it is false; a repeated name also gives false.
bool in_nifti_order(const nifti_open_file &file) {
    int next = 0;
    for (const nifti_dimension &dim : file.dims) {
        while (next < 5 && dim.name != nifti_order[next])
            ++next;
        if (next == 5) return false;
        ++next;
    }
    return true;
}

// Falls back to otherwise unless the attribute holds exactly one finite number, so a list, a NaN
// or a missing attribute all give the default.
double attribute_or(const std::vector<nifti_attribute> &attributes, const char *name,
                    double otherwise) {
    std::vector<double> values = nifti_attribute_doubles(attributes, name);
    return values.size() == 1 && std::isfinite(values[0]) ? values[0] : otherwise;
}

// The geometry of the spatial dimension variables, as an affine.
void written_affine(const nifti_open_file &file, double affine[3][4]) {
    const char *const names[3] = {"xspace", "yspace", "zspace"};
    nifti_axes axes;
    // Each axis starts as step 1, start 0 and its own unit cosine, so an axis with no variable
    // stays identity in the affine.
    for (int axis = 0; axis < 3; ++axis) {
        axes.step[axis] = 1.0;
        axes.start[axis] = 0.0;
        for (int c = 0; c < 3; ++c)
            axes.cosine[axis][c] = c == axis ? 1.0 : 0.0;
        int index = nifti_variable_index(file, names[axis]);
        if (index < 0) continue;
        const std::vector<nifti_attribute> &atts = file.vars[(size_t)index].attributes;
        axes.step[axis] = attribute_or(atts, "step", 1.0);
        axes.start[axis] = attribute_or(atts, "start", 0.0);
        // The cosine is used only when it has exactly three components; any other length keeps the
        // unit vector.
        std::vector<double> cosine = nifti_attribute_doubles(atts, "direction_cosines");
        if (cosine.size() == 3)
            for (int c = 0; c < 3; ++c)
                axes.cosine[axis][c] = cosine[(size_t)c];
    }
    nifti_affine_of_axes(axes, affine);
}

// scl_slope and scl_inter: an integer image's valid range maps onto the
// real range in "image-min" and "image-max", as the volume output chose it;
// floating-point values are stored as they are.
void written_scaling(const nifti_open_file &file, double *slope, double *inter) {
    *slope = 1.0;
    *inter = 0.0;
    // Float and double images are written unscaled: slope 1, intercept 0.
    if (file.image_type == NC_FLOAT || file.image_type == NC_DOUBLE) return;
    int min_index = nifti_variable_index(file, "image-min");
    int max_index = nifti_variable_index(file, "image-max");
    if (min_index < 0 || max_index < 0) return;
    const std::vector<double> &low = file.vars[(size_t)min_index].values;
    const std::vector<double> &high = file.vars[(size_t)max_index].values;
    // Only a single image-min and image-max can describe the whole image; per-slice ranges leave
    // the identity scaling.
    if (low.size() != 1 || high.size() != 1) return;
    double valid[2];
    vrget_default_range(file.image_type, file.image_signed ? TRUE : FALSE, valid);
    const nifti_variable &image = file.vars[(size_t)file.image_var];
    std::vector<double> range = nifti_attribute_doubles(image.attributes, "valid_range");
    // A valid_range attribute with low below high replaces the type's default range. For example,
    // with valid 0..255 and real -1..1, slope = 2/255 and inter = -1, so stored 255 reads back as
    // 1.
    if (range.size() == 2 && range[0] < range[1]) {
        valid[0] = range[0];
        valid[1] = range[1];
    }
    double real_low = low[0], real_high = high[0];
    if (!std::isfinite(real_low) || !std::isfinite(real_high)) return;
    if (real_high != real_low) {
        *slope = (real_high - real_low) / (valid[1] - valid[0]);
        *inter = real_low - valid[0] * *slope;
    } else {
        // One real value for every voxel: a slope of 0 would mean none.
        *inter = real_low - valid[0];
    }
}

// The last line of the history with text in it (cut to the 79 characters
// descrip holds when it is copied there).
std::string written_descrip(const nifti_open_file &file) {
    // Trailing newlines, carriage returns and spaces are skipped, so a history that is empty or
    // only blank gives "". For "a\nb\n\n", end lands on 'b' and begin on the newline before it,
    // giving "b".
    std::string history = nifti_attribute_text(file.globals, "history");
    size_t end = history.find_last_not_of("\n\r ");
    if (end == std::string::npos) return "";
    size_t begin = history.find_last_of('\n', end);
    size_t first = begin == std::string::npos ? 0 : begin + 1;
    return history.substr(first, end + 1 - first);
}

// Holds every field in doubles and 64-bit integers, so one record fills either header version;
// fill_header narrows it to each version's types.
struct written_header {
    int64_t dim[8];
    double pixdim[8];
    double srow[3][4], quatern[3], qoffset[3];
    double slope, inter, toffset;
    int sform_code, qform_code, intent_code;
    double intent_p[3];
    int dim_info, slice_code;
    int64_t slice_start, slice_end;
    double slice_duration; // seconds
    std::string intent_name, descrip;
};

written_header header_fields(const nifti_open_file &file) {
    written_header h{};
    long vector = dimension_size(file, "vector_dimension");
    long time = dimension_size(file, "time");
    // The rank depends on the slowest dimension present: 5 with a vector dimension, 4 with time
    // only, else 3. With time = 10 and no vector, dim[0] = 4, dim[4] = 10 and dim[5] = 1.
    h.dim[0] = vector > 0 ? 5 : time > 0 ? 4 : 3;
    h.dim[1] = std::max(1L, dimension_size(file, "xspace"));
    h.dim[2] = std::max(1L, dimension_size(file, "yspace"));
    h.dim[3] = std::max(1L, dimension_size(file, "zspace"));
    h.dim[4] = std::max(1L, time);
    h.dim[5] = std::max(1L, vector);
    h.dim[6] = h.dim[7] = 1;
    // Every pixdim starts at 1 before nifti_set_forms receives it along with the affine.
    for (double &p : h.pixdim)
        p = 1.0;
    double affine[3][4];
    written_affine(file, affine);
    nifti_set_forms(affine, h.srow, h.quatern, h.qoffset, h.pixdim);
    h.toffset = 0.0;
    int time_index = nifti_variable_index(file, "time");
    if (time_index >= 0) {
        const std::vector<nifti_attribute> &atts = file.vars[(size_t)time_index].attributes;
        // The time variable's step becomes the time spacing in pixdim[4], and its start becomes
        // toffset.
        h.pixdim[4] = attribute_or(atts, "step", 1.0);
        h.toffset = attribute_or(atts, "start", 0.0);
    }
    written_scaling(file, &h.slope, &h.inter);
    // The codes of the NIfTI file the volume came from, else those nibabel
    // writes: the sform "aligned", the qform unknown.
    h.sform_code = NIFTI_XFORM_ALIGNED_ANAT;
    h.qform_code = NIFTI_XFORM_UNKNOWN;
    // Without the header variable, intent, dim_info and slice fields stay at zero from the
    // value-initialized record.
    int header_index = nifti_variable_index(file, NIFTI_HEADER_VARIABLE);
    if (header_index >= 0) {
        const std::vector<nifti_attribute> &atts = file.vars[(size_t)header_index].attributes;
        h.sform_code = (int)attribute_or(atts, "sform_code", h.sform_code);
        h.qform_code = (int)attribute_or(atts, "qform_code", h.qform_code);
        h.intent_code = (int)attribute_or(atts, "intent_code", 0);
        std::vector<double> params = nifti_attribute_doubles(atts, "intent_params");
        for (size_t i = 0; i < 3 && i < params.size(); ++i)
            h.intent_p[i] = params[i];
        h.intent_name = nifti_attribute_text(atts, "intent_name");
        // Cut to 15 characters so the text fits with its terminator in intent_name's 16 bytes.
        if (h.intent_name.size() > 15) h.intent_name.resize(15);
        // Only the low byte is kept, the size of the dim_info and slice_code fields.
        h.dim_info = (int)attribute_or(atts, "dim_info", 0) & 0xff;
        h.slice_code = (int)attribute_or(atts, "slice_code", 0) & 0xff;
        h.slice_start = (int64_t)attribute_or(atts, "slice_start", 0);
        h.slice_end = (int64_t)attribute_or(atts, "slice_end", 0);
        h.slice_duration = attribute_or(atts, "slice_duration", 0.0);
        // Indices of slices the image no longer has (or NIfTI-1 cannot hold)
        // describe nothing: dropped.
        int slice_axis = (h.dim_info >> 4) & 3;
        int64_t slices = slice_axis > 0 ? h.dim[slice_axis] : 0;
        // NIfTI-1 stores slice_start and slice_end as 16-bit integers.
        bool fits = file.version == 2 || std::max(h.slice_start, h.slice_end) <= 32767;
        if (h.slice_start < 0 || h.slice_end < 0 || !fits ||
            (slices > 0 && std::max(h.slice_start, h.slice_end) >= slices))
            h.slice_start = h.slice_end = 0;
    }
    h.descrip = written_descrip(file);
    return h;
}

// Zero-fills the field, then copies at most size - 1 bytes, so the text is always terminated;
// descrip's 80 bytes hold 79 characters.
void copy_text(char *field, size_t size, const std::string &text) {
    memset(field, 0, size);
    memcpy(field, text.data(), std::min(text.size(), size - 1));
}

// Real is float for NIfTI-1 and double for NIfTI-2. The slice fields are cast to whatever type
// that header declares.
template <typename Header, typename Real> void fill_header(Header *hdr, const written_header &h) {
    for (int i = 0; i < 8; ++i) {
        hdr->dim[i] = h.dim[i];
        hdr->pixdim[i] = (Real)h.pixdim[i];
    }
    hdr->scl_slope = (Real)h.slope;
    hdr->scl_inter = (Real)h.inter;
    // No display range is written.
    hdr->cal_min = hdr->cal_max = 0;
    hdr->toffset = (Real)h.toffset;
    // Units are fixed as millimetres and seconds, so the time step from the time variable is taken
    // as seconds.
    hdr->xyzt_units = NIFTI_UNITS_MM | NIFTI_UNITS_SEC;
    hdr->dim_info = (char)h.dim_info;
    hdr->slice_code = (decltype(hdr->slice_code))h.slice_code;
    hdr->slice_start = (decltype(hdr->slice_start))h.slice_start;
    hdr->slice_end = (decltype(hdr->slice_end))h.slice_end;
    hdr->slice_duration = (Real)h.slice_duration;
    hdr->sform_code = h.sform_code;
    hdr->qform_code = h.qform_code;
    hdr->intent_code = h.intent_code;
    hdr->intent_p1 = (Real)h.intent_p[0];
    hdr->intent_p2 = (Real)h.intent_p[1];
    hdr->intent_p3 = (Real)h.intent_p[2];
    copy_text(hdr->intent_name, sizeof(hdr->intent_name), h.intent_name);
    copy_text(hdr->descrip, sizeof(hdr->descrip), h.descrip);
    hdr->quatern_b = (Real)h.quatern[0];
    hdr->quatern_c = (Real)h.quatern[1];
    hdr->quatern_d = (Real)h.quatern[2];
    hdr->qoffset_x = (Real)h.qoffset[0];
    hdr->qoffset_y = (Real)h.qoffset[1];
    hdr->qoffset_z = (Real)h.qoffset[2];
    for (int c = 0; c < 4; ++c) {
        hdr->srow_x[c] = (Real)h.srow[0][c];
        hdr->srow_y[c] = (Real)h.srow[1][c];
        hdr->srow_z[c] = (Real)h.srow[2][c];
    }
}

// The header and the four zero bytes that say no extensions follow.
std::vector<unsigned char> header_bytes(const nifti_open_file &file, int datatype) {
    written_header h = header_fields(file);
    // Sized to image_offset, which end_nifti_definition set, so the zeros after the copied struct
    // are the extension bytes.
    std::vector<unsigned char> bytes((size_t)file.image_offset, 0);
    if (file.version == 2) {
        // The library allocates the header with malloc, and it is freed here after copying. A null
        // header gives an empty vector, which finish_nifti_file reports.
        nifti_2_header *hdr = nifti_make_new_n2_header(h.dim, datatype);
        if (hdr == nullptr) return {};
        fill_header<nifti_2_header, double>(hdr, h);
        // The library's default vox_offset is replaced with the offset the image was actually
        // written at.
        hdr->vox_offset = file.image_offset;
        memcpy(bytes.data(), hdr, sizeof(*hdr));
        free(hdr);
    } else {
        nifti_1_header *hdr = nifti_make_new_n1_header(h.dim, datatype);
        if (hdr == nullptr) return {};
        fill_header<nifti_1_header, float>(hdr, h);
        hdr->vox_offset = (float)file.image_offset;
        memcpy(bytes.data(), hdr, sizeof(*hdr));
        free(hdr);
    }
    return bytes;
}

// Writes from offset 0, retrying after EINTR. A write of zero bytes is reported as EIO so that
// *error is never 0 on failure.
bool write_at(int fd, const std::vector<unsigned char> &bytes, int *error) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t put = pwrite(fd, bytes.data() + done, bytes.size() - done, (off_t)done);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) {
            *error = put < 0 ? errno : EIO;
            return false;
        }
        done += (size_t)put;
    }
    return true;
}

} // namespace

// Must run before any value is written: it fixes image_type, image_signed, value_bytes, version
// and image_offset, which the writes and the header use.
bool end_nifti_definition(nifti_open_file *file) {
    if (file->failed) return false;
    if (file->image_var < 0) return fail(file, "it has no image");
    if (!in_nifti_order(*file)) {
        std::string names;
        for (const nifti_dimension &dim : file->dims)
            names += (names.empty() ? "" : ", ") + dim.name;
        return fail(file, "its dimensions (" + names +
                              ") are not those of a NIfTI image, which holds xspace, yspace, "
                              "zspace, time and vector_dimension stored in the reverse order");
    }
    const nifti_variable &image = file->vars[(size_t)file->image_var];
    if (image.dims.size() != file->dims.size())
        return fail(file, "its image does not span all its dimensions");
    // The image must span every dimension in the file's order, so its row-major layout is the
    // file's layout.
    for (size_t d = 0; d < image.dims.size(); ++d)
        if (image.dims[d] != (int)d) return fail(file, "its image's dimensions are out of order");
    file->image_type = image.type;
    std::string sign = nifti_attribute_text(image.attributes, "signtype");
    // The signtype attribute decides the sign when present; otherwise bytes are unsigned and every
    // other type is signed.
    file->image_signed =
        sign == "signed__" ? true : sign == "unsigned" ? false : image.type != NC_BYTE;
    int datatype = nifti_datatype_of_nc_type(image.type, file->image_signed);
    if (datatype == 0) return fail(file, "its image type cannot be stored");
    file->value_bytes = nifti_datatype_bytes(datatype);

    // Both the voxel count and the largest single size are checked here: the count for overflow,
    // the largest size for the NIfTI version.
    int64_t values = 1, largest = 1;
    for (const nifti_dimension &dim : file->dims) {
        largest = std::max<int64_t>(largest, dim.length);
        if (__builtin_mul_overflow(values, (int64_t)dim.length, &values))
            return fail(file, "its sizes multiply past any file's size");
    }
    // Version 0 means not yet chosen. NIfTI-2 is used only when some size exceeds 32767.
    if (file->version == 0) file->version = largest > nifti1_largest_dim ? 2 : 1;
    if (file->version == 1 && largest > nifti1_largest_dim)
        return fail(file, "a size of " + std::to_string(largest) +
                              " is more than NIfTI-1 holds (32767); NIfTI-2 holds it");
    file->image_offset = file->version == 2 ? nifti2_offset : nifti1_offset;
    int64_t bytes, end;
    // The end of the file is the header offset plus the image bytes; both steps are checked for
    // overflow.
    if (__builtin_mul_overflow(values, (int64_t)file->value_bytes, &bytes) ||
        __builtin_add_overflow(bytes, file->image_offset, &end))
        return fail(file, "its sizes multiply past any file's size");

    std::string why;
    if (file->compressed) {
        // A compressed file is built whole in memory, with the header's room at the front, and is
        // packed only at the close.
        if (!file->unpacked->allocate(end, &why)) return fail(file, why);
    } else {
        // The room is taken now, so that a full disk shows before the image
        // is written rather than part way through.
        int error = posix_fallocate(file->image_fd, 0, (off_t)end);
        if (error != 0)
            return fail(file, "no room for " + std::to_string(end) + " bytes (" +
                                  strerror(error) + ")");
    }
    return true;
}

// Needs end_nifti_definition to have succeeded first, since the header uses the type, sign and
// offset it set. The header goes in last, at offset 0, over the room left in front of the image.
bool finish_nifti_file(nifti_open_file *file) {
    int datatype = nifti_datatype_of_nc_type(file->image_type, file->image_signed);
    std::vector<unsigned char> header = header_bytes(*file, datatype);
    if (header.empty()) return fail(file, "its header cannot be made");
    int error = 0;
    if (!file->compressed) {
        if (!write_at(file->image_fd, header, &error)) return fail(file, strerror(error));
        return true;
    }
    // For a compressed file, the header overwrites the first bytes of the buffer, and the whole
    // buffer is then deflated into image_fd.
    memcpy(file->unpacked->data(), header.data(), header.size());
    std::string why;
    if (!deflate_to_gzip(file->image_fd, file->unpacked->data(), file->unpacked->size(),
                         file->compression_level, &why))
        return fail(file, why);
    return true;
}
