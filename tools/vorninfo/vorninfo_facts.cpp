/*
 * Gathers a volume file's header facts into volume_file_facts without reading the image.
 * read_volume_file_facts opens the file in file order, then reads the NIfTI codes, each
 * dimension's geometry, the stored type and ranges, the space type and the history. It does this
 * from the open file and the volume. Only after the input and volume are deleted does it open a
 * version 2 VORN file again through HDF5, for chunking and deflate. Helpers that read optional
 * attributes set ncopts to 0 and restore it afterwards, so a missing attribute is simply skipped.
 */
#include "vorninfo_facts.h"

#include <cstring>

#include <hdf5.h>

#include <dezava_vo.h>
#include <vorn.h>

namespace {

// Any type not listed here, NC_CHAR and NC_NAT included, is reported as "unknown".
const char *type_name(nc_type type) {
    switch (type) {
    case NC_BYTE:
        return "byte";
    case NC_SHORT:
        return "short";
    case NC_INT:
        return "int";
    case NC_FLOAT:
        return "float";
    case NC_DOUBLE:
        return "double";
    default:
        return "unknown";
    }
}

std::string global_history(int cdfid) {
    // With ncopts at 0, netCDF neither prints nor exits when the history attribute is missing. The
    // saved value is restored before returning.
    const int saved = ncopts;
    ncopts = 0;
    nc_type type = NC_NAT;
    int length = 0;
    std::string history;
    // Only a non-empty character attribute is kept; otherwise the history is the empty string.
    if (VR2attinq(cdfid, NC_GLOBAL, "history", &type, &length) >= 0 && type == NC_CHAR &&
        length > 0) {
        std::vector<char> text((size_t)length + 1, '\0');
        if (vrattgetstr(cdfid, NC_GLOBAL, "history", length + 1, text.data()) != nullptr)
            history = text.data();
    }
    ncopts = saved;
    return history;
}

// The chunk shape and deflate level of a version 2 file's image, read with
// HDF5 itself, its own messages off meanwhile.
void read_storage(const std::string &path, volume_file_facts *facts) {
    STRING expanded = expand_filename(path.c_str());
    const std::string name = expanded != nullptr ? expanded : path;
    delete_string(expanded);
    // The current HDF5 automatic error handler is saved and turned off, so failed opens print
    // nothing. Every path reaches the restore at the end.
    H5E_auto2_t function = nullptr;
    void *data = nullptr;
    H5Eget_auto2(H5E_DEFAULT, &function, &data);
    H5Eset_auto2(H5E_DEFAULT, nullptr, nullptr);
    const hid_t file = H5Fopen(name.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT);
    if (file >= 0) {
        // When this dataset is absent, storage_known stays false and the output shows "unknown" or
        // null.
        const hid_t dataset = H5Dopen2(file, "/vorn-2.0/image/0/image", H5P_DEFAULT);
        if (dataset >= 0) {
            const hid_t plist = H5Dget_create_plist(dataset);
            if (plist >= 0) {
                // Storage counts as known once the creation property list is read. Chunks stay
                // empty for a contiguous layout.
                facts->storage_known = true;
                if (H5Pget_layout(plist) == H5D_CHUNKED) {
                    hsize_t dims[H5S_MAX_RANK];
                    const int rank = H5Pget_chunk(plist, H5S_MAX_RANK, dims);
                    for (int d = 0; d < rank; ++d)
                        facts->chunks.push_back((long long)dims[d]);
                }
                for (int f = 0; f < H5Pget_nfilters(plist); ++f) {
                    unsigned flags = 0, values[8] = {0};
                    size_t n_values = 8;
                    // Only the deflate filter changes deflate_level; its first client value is the
                    // level, or 0 when none is given. With other filters, or none, the -1 set by
                    // the caller remains.
                    if (H5Pget_filter2(plist, (unsigned)f, &flags, &n_values, values, 0, nullptr,
                                       nullptr) == H5Z_FILTER_DEFLATE)
                        facts->deflate_level = n_values > 0 ? (int)values[0] : 0;
                }
                H5Pclose(plist);
            }
            H5Dclose(dataset);
        }
        H5Fclose(file);
    }
    H5Eset_auto2(H5E_DEFAULT, function, data);
}

// The attributes of the variable a NIfTI file (or a VORN file written from
// one) keeps its header's codes in.
void read_nifti_header(int cdfid, volume_file_facts *facts) {
    const int saved = ncopts;
    ncopts = 0;
    int var = VR2varid(cdfid, NIFTI_HEADER_VARIABLE);
    int value = 0;
    char text[64] = "";
    // Whether sform_code can be read decides has_nifti_codes. The other codes are read as
    // available and keep the zeros from the reset struct when absent.
    if (var >= 0 && vrattget1(cdfid, var, "sform_code", NC_INT, &value) >= 0) {
        facts->has_nifti_codes = true;
        facts->nifti.sform_code = value;
        vrattget1(cdfid, var, "qform_code", NC_INT, &facts->nifti.qform_code);
        vrattget1(cdfid, var, "intent_code", NC_INT, &facts->nifti.intent_code);
        int n = 0;
        vrattget(cdfid, var, "intent_params", NC_DOUBLE, 3, facts->nifti.intent_params, &n);
        if (vrattgetstr(cdfid, var, "intent_name", sizeof(text), text) != nullptr)
            facts->nifti.intent_name = text;
    }
    // Datatype, compression and nifti_version are read only for NIfTI files. A stored
    // nifti_version overrides the 1 or 2 set earlier from hdf_is_open.
    if (facts->is_nifti && var >= 0) {
        if (vrattgetstr(cdfid, var, "datatype", sizeof(text), text) != nullptr)
            facts->nifti_datatype = text;
        if (vrattget1(cdfid, var, "compressed", NC_INT, &value) >= 0)
            facts->gzip_compressed = value != 0;
        if (vrattget1(cdfid, var, "nifti_version", NC_INT, &value) >= 0) facts->version = value;
    }
    ncopts = saved;
}

void read_dimensions(Volume volume, Vorn_file file, volume_file_facts *facts) {
    for (int d = 0; d < file->n_file_dimensions; ++d) {
        dimension_facts dim{};
        // A null dimension name becomes an empty string.
        dim.name = file->dim_names[d] != nullptr ? file->dim_names[d] : "";
        dim.size = file->sizes_in_file[d];
        // to_volume_index maps a file dimension to a volume axis; a negative value means it has
        // none.
        const int v = file->to_volume_index[d];
        int axis;
        dim.spatial = convert_dim_name_to_spatial_axis(dim.name.c_str(), &axis) != FALSE;
        // Step and start are filled only for dimensions mapped to a volume axis and not named
        // vector_dimension. Cosines are filled only for names that convert to a spatial axis.
        dim.has_geometry = v >= 0 && dim.name != "vector_dimension";
        if (dim.has_geometry) {
            dim.step = volume->separations[v];
            dim.start = volume->starts[v];
            if (dim.spatial) get_volume_direction_cosine(volume, v, dim.cosines);
        }
        facts->dimensions.push_back(dim);
    }
}

} // namespace

bool read_volume_file_facts(const std::string &path, volume_file_facts *facts) {
    *facts = volume_file_facts{};
    facts->path = path;
    facts->deflate_level = -1;
    volume_input_struct input;
    Volume volume = nullptr;
    if (start_volume_input_in_file_order(path.c_str(), &volume, &input) != OK) return false;
    Vorn_file file = get_volume_input_vorn_file(&input);
    bool ok = file != nullptr;
    if (ok) {
        // 2 when the file is open through HDF5, otherwise 1. read_nifti_header can replace this
        // for NIfTI files.
        facts->version = hdf_is_open(file->cdfid) ? 2 : 1;
        facts->is_nifti = strcmp(vr_backend_name(file->cdfid), "NIfTI") == 0;
        read_nifti_header(file->cdfid, facts);
        read_dimensions(volume, file, facts);
        nc_type type = NC_NAT;
        int is_signed = 0;
        vrget_datatype(file->cdfid, file->img_var, &type, &is_signed);
        facts->type = type_name(type);
        facts->is_signed = is_signed != 0;
        vrget_valid_range(file->cdfid, file->img_var, facts->valid_range);
        get_volume_real_range(volume, &facts->real_range[0], &facts->real_range[1]);
        STRING space = get_volume_space_type(volume);
        facts->space_type = space != nullptr ? space : "";
        delete_string(space);
        facts->history = global_history(file->cdfid);
    } else {
        print_error("\"%s\" is not a volume file this program can describe.\n", path.c_str());
    }
    delete_volume_input(&input);
    delete_volume(volume);
    // HDF5 storage is read only after the volume input and volume have been deleted, and only for
    // version 2 VORN files.
    if (ok && !facts->is_nifti && facts->version == 2) read_storage(path, facts);
    // netCDF-3 and NIfTI: one piece, stored plain (or the whole file gzip-compressed).
    if (ok && (facts->is_nifti || facts->version == 1)) facts->storage_known = true;
    return ok;
}
