#ifndef TARVEX_FUZZ_VORN_READ_ALL_H
#define TARVEX_FUZZ_VORN_READ_ALL_H

// What the VORN harnesses do with one input: its bytes become a file of a
// private temporary directory, which is opened, inquired (every dimension,
// variable and attribute, with the library's own readers of ranges and
// pointers), read through conversion variables of several settings, and
// closed. Whatever netCDF or HDF5 answer about a damaged file, none of it
// may lead to a crash, a hang, an allocation the file cannot back or a read
// outside a buffer.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include <hdf5.h>
#include <netcdf.h>
#include <vorn.h>

#include "private_directory.h"

namespace vorn_fuzz {

// At most this many voxels are read through a conversion variable: the
// corner block at the start of the image and the one at its end.
constexpr long max_voxels_read = 4096;

// The file the input is written to, in the harness's private directory
// (which is also HOME, so that no configuration file of the user is read).
inline const std::string &input_path() {
    static std::string path = [] {
        const std::string &dir = fuzz_support::private_directory();
        for (const char *name :
             {"VORN_FORCE_V2", "VORN_COMPRESS", "VORN_CHUNKING", "VORN_LOGFILE", "VORN_LOGLEVEL"})
            unsetenv(name);
        // Numbered messages of every level but the fatal ones, and HDF5's own
        // error stack, would only slow the fuzzer down.
        vrlog_set_verbosity(0);
        H5open();
        H5Eset_auto2(H5E_DEFAULT, nullptr, nullptr);
        return dir + "/input.vr";
    }();
    return path;
}

inline void read_attributes(int fd, int varid, int natts) {
    for (int i = 0; i < natts; ++i) {
        char name[NC_MAX_NAME + 1] = "";
        if (VR2attname(fd, varid, i, name) < 0) continue;
        nc_type type = NC_NAT;
        int length = 0;
        if (VR2attinq(fd, varid, name, &type, &length) < 0) continue;
        if (type == NC_CHAR) {
            char text[256];
            (void)vrattgetstr(fd, varid, name, sizeof(text), text);
        } else {
            double values[8];
            (void)vrattget(fd, varid, name, NC_DOUBLE, 8, values, &length);
            (void)vrattget_with_sign(fd, varid, name, "unsigned", NC_INT, "signed__", 8, values,
                                     nullptr);
        }
    }
}

inline void read_variables(int fd, int nvars) {
    for (int varid = 0; varid < nvars; ++varid) {
        char name[NC_MAX_NAME + 1] = "";
        nc_type type = NC_NAT;
        int ndims = 0, natts = 0;
        int dims[NC_MAX_VAR_DIMS];
        if (VR2varinq(fd, varid, name, &type, &ndims, dims, &natts) < 0) continue;
        read_attributes(fd, varid, natts);
        double range[2];
        (void)vrget_valid_range(fd, varid, range);
        nc_type datatype;
        int is_signed;
        (void)vrget_datatype(fd, varid, &datatype, &is_signed);
        (void)vrattget_pointer(fd, varid, "acquisition_info");
        if (ndims >= 0 && ndims <= NC_MAX_VAR_DIMS && type != NC_CHAR) {
            long sizes[NC_MAX_VAR_DIMS];
            if (vrvarsize(fd, varid, sizes) >= 0) {
                std::vector<long> start(static_cast<size_t>(ndims), 0);
                double value;
                (void)vrvarget1(fd, varid, start.data(), NC_DOUBLE, nullptr, &value);
            }
        }
    }
}

// One conversion variable of the given settings reads the corner blocks;
// with dimconv the image is also flipped, reduced or enlarged to odd sizes
// and any vector dimension averaged away.
inline void read_image(int fd, int image, nc_type type, const char *sign, bool norm, bool fill,
                       bool dimconv = false) {
    int icv = vricv_create();
    if (icv < 0) return;
    (void)vricv_setint(icv, VR_ICV_TYPE, type);
    (void)vricv_setstr(icv, VR_ICV_SIGN, sign);
    (void)vricv_setint(icv, VR_ICV_DO_NORM, norm ? TRUE : FALSE);
    (void)vricv_setint(icv, VR_ICV_DO_FILLVALUE, fill ? TRUE : FALSE);
    (void)vricv_setdbl(icv, VR_ICV_FILLVALUE, -5.0);
    if (dimconv) {
        (void)vricv_setint(icv, VR_ICV_DO_DIM_CONV, TRUE);
        (void)vricv_setint(icv, VR_ICV_DO_SCALAR, TRUE);
        (void)vricv_setint(icv, VR_ICV_XDIM_DIR, -1);
        (void)vricv_setint(icv, VR_ICV_ADIM_SIZE, 3);
        (void)vricv_setint(icv, VR_ICV_BDIM_SIZE, 7);
        (void)vricv_setint(icv, VR_ICV_KEEP_ASPECT, TRUE);
    }
    if (vricv_attach(icv, fd, image) >= 0) {
        int ndims = 0;
        long sizes[NC_MAX_VAR_DIMS];
        if (vricv_inqint(icv, VR_ICV_NUM_DIMS, &ndims) >= 0 && ndims >= 0 &&
            ndims <= NC_MAX_VAR_DIMS && vrvarsize(fd, image, sizes) >= 0) {
            // The fastest dimensions are taken whole while the block stays
            // small; the slower ones one index at a time.
            std::vector<long> count(static_cast<size_t>(ndims), 1);
            long n_voxels = 1;
            for (int i = ndims - 1; i >= 0; --i) {
                long size = sizes[i] > 0 ? sizes[i] : 0;
                long take = size < max_voxels_read / n_voxels ? size : max_voxels_read / n_voxels;
                count[static_cast<size_t>(i)] = take > 0 ? take : (size > 0 ? 1 : 0);
                n_voxels *= count[static_cast<size_t>(i)] > 0 ? count[static_cast<size_t>(i)] : 1;
            }
            std::vector<double> values(static_cast<size_t>(n_voxels));
            std::vector<long> start(static_cast<size_t>(ndims), 0);
            (void)vricv_get(icv, start.data(), count.data(), values.data());
            // The same block straight from the file, when it can be read so.
            (void)vricv_get_fast(icv, start.data(), count.data(), values.data());
            for (int i = 0; i < ndims; ++i)
                start[static_cast<size_t>(i)] = sizes[i] - count[static_cast<size_t>(i)];
            (void)vricv_get(icv, start.data(), count.data(), values.data());
        }
    }
    (void)vricv_free(icv);
}

inline void read_whole_file(const uint8_t *data, size_t size) {
    const std::string &path = input_path();
    FILE *file = fopen(path.c_str(), "wb");
    if (file == nullptr) return;
    bool written = size == 0 || fwrite(data, 1, size, file) == size;
    if (fclose(file) != 0 || !written) {
        unlink(path.c_str());
        return;
    }

    int fd = vropen(path.c_str(), NC_NOWRITE);
    if (fd >= 0) {
        int ndims = 0, nvars = 0, natts = 0, unlimdim = -1;
        if (VR2inquire(fd, &ndims, &nvars, &natts, &unlimdim) >= 0) {
            for (int dimid = 0; dimid < ndims; ++dimid) {
                char name[NC_MAX_NAME + 1] = "";
                long length = 0;
                (void)VR2diminq(fd, dimid, name, &length);
            }
            read_attributes(fd, NC_GLOBAL, natts);
            read_variables(fd, nvars);
            double range[2];
            (void)vrget_image_range(fd, range);
            int image = vrvar_exists(fd, "image") ? VR2varid(fd, "image") : -1;
            if (image >= 0) {
                read_image(fd, image, NC_SHORT, "signed__", false, false);
                read_image(fd, image, NC_DOUBLE, nullptr, true, true);
                read_image(fd, image, NC_BYTE, "unsigned", true, false);
                read_image(fd, image, NC_FLOAT, nullptr, true, false, true);
            }
        }
        (void)vrclose(fd);
    }
    unlink(path.c_str());
    // Our own leaks of HDF5 handles; what HDF5 loses inside itself on a
    // damaged file is its own (see the leak suppression below).
    if (H5Fget_obj_count(H5F_OBJ_ALL, H5F_OBJ_ALL) != 0) {
        fprintf(stderr, "HDF5 objects left open after the file was closed\n");
        abort();
    }
}

} // namespace vorn_fuzz

// Memory that HDF5 allocates and loses in its own error paths on a damaged
// file is not ours; handles we leave open are caught above.
extern "C" const char *__lsan_default_suppressions() {
    return "leak:libhdf5\n";
}

#endif
