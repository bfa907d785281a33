// Where a version 2 variable's values lie in its file, so that large reads
// can take them straight from there: only a dataset stored in one piece,
// in the file itself, in the type it is read as, of a file open read-only
// through the default file driver.

#include "hdf_internal.h"
#include "vr_dispatch.h"

int hdf_raw_layout(int fd, int varid, struct vr_raw_layout *layout) {
    struct m2_file *file = m2_find_file(fd);
    if (file == nullptr || file->wr_ok || varid == VR_ROOT_VARIABLE_ID) return 0;
    struct m2_var *var = m2_find_var(file, varid);
    if (var == nullptr || var->is_cmpd || var->ndims == 0) return 0;
    hdf_quiet quiet;

    // The same file open for writing elsewhere in the process shares its
    // buffers with this one: its intent is then read-write.
    unsigned intent = 0;
    if (H5Fget_intent(file->file_id, &intent) < 0 || (intent & H5F_ACC_RDWR) != 0) return 0;
    hid_t access = H5Fget_access_plist(file->file_id);
    if (access < 0) return 0;
    bool default_driver = H5Pget_driver(access) == H5FD_SEC2;
    H5Pclose(access);
    if (!default_driver) return 0;

    hid_t creation = H5Dget_create_plist(var->dset_id);
    if (creation < 0) return 0;
    bool one_piece =
        H5Pget_layout(creation) == H5D_CONTIGUOUS && H5Pget_external_count(creation) == 0;
    H5Pclose(creation);
    // A stored type other than the one read (another byte order, a
    // different size) is converted by HDF5.
    if (!one_piece || H5Tequal(var->ftyp_id, var->mtyp_id) <= 0) return 0;

    // Undefined until the first value is written: reads give fill values.
    haddr_t offset = H5Dget_offset(var->dset_id);
    if (offset == HADDR_UNDEF || offset > static_cast<haddr_t>(INT64_MAX)) return 0;
    int *descriptor = nullptr;
    if (H5Fget_vfd_handle(file->file_id, H5P_DEFAULT, reinterpret_cast<void **>(&descriptor)) < 0 ||
        descriptor == nullptr || *descriptor < 0)
        return 0;
    layout->fd = *descriptor;
    layout->offset = static_cast<int64_t>(offset);
    layout->swap = 0;
    layout->close_fd = 0;
    return 1;
}
