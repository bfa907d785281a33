// The VR2 calls and the registry that finds each open file's back end.

#include "vr_dispatch.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "hdf_internal.h"
#include "vr_dispatch_table.h"
#include "vr_log.h"

namespace {

// Binds a file identifier to the table of the back end serving it; identifiers not listed go to
// netCDF.
struct registered_file {
    int id;
    const struct vr_dispatch *dispatch;
};

// A function-local static, built on first use rather than at program start.
std::vector<registered_file> &registry() {
    static std::vector<registered_file> files;
    return files;
}

// netCDF hands out file identifiers whose low 16 bits are zero, so ours
// always have some of them set.
const int own_id_base = 0x7e000000;
// Slots run from 1 to own_id_span, so own identifiers span own_id_base + 1 to own_id_base + 0xffff
// and their low 16 bits are never all zero.
const int own_id_span = 0xffff;
// Slot handed out last. The search resumes after it, so a freed identifier is not reused at once.
int last_own_slot = 0;

// Linear search. The returned pointer points into the vector and is valid only until the registry
// next grows or shrinks.
registered_file *find_registered(int id) {
    for (registered_file &file : registry())
        if (file.id == id) return &file;
    return nullptr;
}

} // namespace

// Walks the slots round-robin from the one after the last handed out and takes the first free one.
// When last_own_slot is 0xffff, 0xffff % 0xffff + 1 gives slot 1, so the id is own_id_base + 1.
// Returns -1 once own_id_span tries find every slot taken.
int VR_register_own_file(const struct vr_dispatch *dispatch) {
    for (int tries = 0; tries < own_id_span; tries++) {
        last_own_slot = last_own_slot % own_id_span + 1;
        int id = own_id_base + last_own_slot;
        if (find_registered(id) == nullptr) {
            registry().push_back({id, dispatch});
            return id;
        }
    }
    return -1;
}

// Registering a listed identifier again replaces its table, so an identifier never appears twice.
void VR_register_file(int id, const struct vr_dispatch *dispatch) {
    registered_file *file = find_registered(id);
    if (file != nullptr)
        file->dispatch = dispatch;
    else
        registry().push_back({id, dispatch});
}

// Removes the matching entry and keeps the order of the rest; an unknown identifier changes
// nothing.
void VR_unregister_file(int id) {
    std::vector<registered_file> &files = registry();
    for (size_t i = 0; i < files.size(); i++) {
        if (files[i].id == id) {
            files.erase(files.begin() + static_cast<long>(i));
            return;
        }
    }
}

// Any identifier not in the registry, netCDF's own included, falls back to the netCDF table.
const struct vr_dispatch *VR_dispatch_of(int id) {
    VR_netcdf_defaults();
    registered_file *file = find_registered(id);
    return file != nullptr ? file->dispatch : &VR_netcdf_dispatch;
}

// A null table gets -1 without touching the registry.
int vr_register_backend_file(const struct vr_dispatch *dispatch) {
    return dispatch != nullptr ? VR_register_own_file(dispatch) : -1;
}

void vr_unregister_backend_file(int id) {
    VR_unregister_file(id);
}

const char *vr_backend_name(int fd) {
    return VR_dispatch_of(fd)->name;
}

// Any path containing "://" counts as remote.
int VR_is_remote_name(const char *path) {
    return path != nullptr && strstr(path, "://") != nullptr;
}

// Each VR2 call looks up the table on every call and passes its arguments and result through
// unchanged.
int VR2inquire(int fd, int *ndims_ptr, int *nvars_ptr, int *natts_ptr, int *unlimdim_ptr) {
    return VR_dispatch_of(fd)->inquire(fd, ndims_ptr, nvars_ptr, natts_ptr, unlimdim_ptr);
}

int VR2sync(int fd) {
    return VR_dispatch_of(fd)->sync(fd);
}

int VR2endef(int fd) {
    return VR_dispatch_of(fd)->endef(fd);
}

int VR2redef(int fd) {
    return VR_dispatch_of(fd)->redef(fd);
}

int VR2setfill(int fd, int fillmode) {
    return VR_dispatch_of(fd)->setfill(fd, fillmode);
}

int VR2dimdef(int fd, const char *dimnm, long length) {
    return VR_dispatch_of(fd)->dimdef(fd, dimnm, length);
}

int VR2dimid(int fd, const char *dimnm) {
    return VR_dispatch_of(fd)->dimid(fd, dimnm);
}

int VR2diminq(int fd, int dimid, char *dimnm_ptr, long *len_ptr) {
    return VR_dispatch_of(fd)->diminq(fd, dimid, dimnm_ptr, len_ptr);
}

int VR2dimrename(int fd, int dimid, const char *new_name) {
    return VR_dispatch_of(fd)->dimrename(fd, dimid, new_name);
}

int VR2vardef(int fd, const char *varnm, nc_type vartype, int ndims, const int *dimids) {
    return VR_dispatch_of(fd)->vardef(fd, varnm, vartype, ndims, dimids);
}

int VR2varid(int fd, const char *varnm) {
    return VR_dispatch_of(fd)->varid(fd, varnm);
}

int VR2varinq(int fd, int varid, char *varnm_ptr, nc_type *type_ptr, int *ndims_ptr, int *dims_ptr,
              int *natts_ptr) {
    return VR_dispatch_of(fd)->varinq(fd, varid, varnm_ptr, type_ptr, ndims_ptr, dims_ptr,
                                      natts_ptr);
}

int VR2varname(int fd, int varid, char *varnm) {
    return VR_dispatch_of(fd)->varname(fd, varid, varnm);
}

int VR2varget(int fd, int varid, const long *start_ptr, const long *count_ptr, void *val_ptr) {
    return VR_dispatch_of(fd)->varget(fd, varid, start_ptr, count_ptr, val_ptr);
}

// The layout is reset before dispatch, so a back end that fills only some fields, or fails, leaves
// these values in place.
int VR2var_raw_layout(int fd, int varid, struct vr_raw_layout *layout) {
    *layout = vr_raw_layout{-1, 0, 0, 0, nullptr, 0};
    return VR_dispatch_of(fd)->rawlayout(fd, varid, layout);
}

int VR2varput(int fd, int varid, const long *start_ptr, const long *count_ptr,
              const void *val_ptr) {
    return VR_dispatch_of(fd)->varput(fd, varid, start_ptr, count_ptr, val_ptr);
}

int VR2varput1(int fd, int varid, const long *mindex_ptr, const void *val_ptr) {
    return VR_dispatch_of(fd)->varput1(fd, varid, mindex_ptr, val_ptr);
}

int VR2vargetg(int fd, int varid, const long *start, const long *edges, const long *stride,
               const long *map, void *value) {
    return VR_dispatch_of(fd)->vargetg(fd, varid, start, edges, stride, map, value);
}

int VR2varputg(int fd, int varid, const long *start, const long *edges, const long *stride,
               const long *map, const void *value) {
    return VR_dispatch_of(fd)->varputg(fd, varid, start, edges, stride, map, value);
}

int VR2attinq(int fd, int varid, const char *attnm, nc_type *type_ptr, int *length_ptr) {
    return VR_dispatch_of(fd)->attinq(fd, varid, attnm, type_ptr, length_ptr);
}

int VR2attget(int fd, int varid, const char *attnm, void *value) {
    return VR_dispatch_of(fd)->attget(fd, varid, attnm, value);
}

int VR2attput(int fd, int varid, const char *attnm, nc_type val_typ, int val_len,
              const void *val_ptr) {
    return VR_dispatch_of(fd)->attput(fd, varid, attnm, val_typ, val_len, val_ptr);
}

int VR2attname(int fd, int varid, int attnum, char *name) {
    return VR_dispatch_of(fd)->attname(fd, varid, attnum, name);
}

int VR2attdel(int fd, int varid, const char *attnm) {
    return VR_dispatch_of(fd)->attdel(fd, varid, attnm);
}

// A size of zero means the type is unknown; this is logged and -1 is returned.
int VR2typelen(nc_type type) {
    size_t size = m2_nc_type_size(type);
    if (size == 0) {
        vrlog_text(("Unknown type " + std::to_string(static_cast<int>(type)) + "\n").c_str());
        return -1;
    }
    return static_cast<int>(size);
}

// Between two netCDF files, netCDF copies the attribute itself. Otherwise the attribute is read
// through the source's table into a buffer of at least one byte, so data() always points at
// storage, and written through the target's table.
int VR2attcopy(int infd, int invarid, const char *name, int outfd, int outvarid) {
    const struct vr_dispatch *in = VR_dispatch_of(infd);
    const struct vr_dispatch *out = VR_dispatch_of(outfd);
    if (in == &VR_netcdf_dispatch && out == &VR_netcdf_dispatch)
        return ncattcopy(infd, invarid, name, outfd, outvarid);

    nc_type type;
    int length;
    if (in->attinq(infd, invarid, name, &type, &length) < 0) return -1;
    int type_size = VR2typelen(type);
    if (type_size < 0 || length < 0) return -1;
    // An empty text becomes one NUL, which both containers can hold.
    size_t size = static_cast<size_t>(length) * static_cast<size_t>(type_size);
    std::vector<unsigned char> value(size > 0 ? size : 1, 0);
    if (length > 0 && in->attget(infd, invarid, name, value.data()) < 0) return -1;
    // An empty numeric attribute is still written with length 0 from the zeroed one-byte buffer.
    if (length == 0 && type == NC_CHAR) length = 1;
    return out->attput(outfd, outvarid, name, type, length, value.data());
}
