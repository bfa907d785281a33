#ifndef VORN_VR_BACKEND_H
#define VORN_VR_BACKEND_H

// Back ends behind the VR2 calls. The library has two of its own (netCDF-3
// files and HDF5 files); a library above it may add another kind of file by
// handing the registry a table of the same calls: each file it opens or
// creates gets an identifier here, and every VR2 call on that identifier,
// the image conversion variables included, goes to its table.

#include <netcdf.h>

#include "vr_dispatch.h"

struct vr_dispatch {
    const char *name;
    int (*close)(int fd);
    int (*sync)(int fd);
    int (*endef)(int fd);
    int (*redef)(int fd);
    int (*setfill)(int fd, int fillmode);
    int (*inquire)(int fd, int *ndims, int *nvars, int *natts, int *unlimdim);
    int (*dimdef)(int fd, const char *name, long length);
    int (*dimid)(int fd, const char *name);
    int (*diminq)(int fd, int dimid, char *name, long *length);
    int (*dimrename)(int fd, int dimid, const char *name);
    int (*vardef)(int fd, const char *name, nc_type type, int ndims, const int *dimids);
    int (*varid)(int fd, const char *name);
    int (*varinq)(int fd, int varid, char *name, nc_type *type, int *ndims, int *dimids,
                  int *natts);
    int (*varname)(int fd, int varid, char *name);
    int (*varget)(int fd, int varid, const long *start, const long *count, void *value);
    int (*varput)(int fd, int varid, const long *start, const long *count, const void *value);
    int (*varput1)(int fd, int varid, const long *index, const void *value);
    int (*vargetg)(int fd, int varid, const long *start, const long *count, const long *stride,
                   const long *map, void *value);
    int (*varputg)(int fd, int varid, const long *start, const long *count, const long *stride,
                   const long *map, const void *value);
    int (*attinq)(int fd, int varid, const char *name, nc_type *type, int *length);
    int (*attget)(int fd, int varid, const char *name, void *value);
    int (*attput)(int fd, int varid, const char *name, nc_type type, int length, const void *value);
    int (*attname)(int fd, int varid, int attnum, char *name);
    int (*attdel)(int fd, int varid, const char *name);
    int (*rawlayout)(int fd, int varid, struct vr_raw_layout *layout);
};

// Hands out a fresh identifier for a file of that back end, or -1 when none
// is free. The identifiers never equal one netCDF hands out. The back end's
// close releases its identifier with vr_unregister_backend_file.
int vr_register_backend_file(const struct vr_dispatch *dispatch);
void vr_unregister_backend_file(int id);

// The name of the back end of an open file ("netCDF", "HDF5", or the name
// in another back end's table).
const char *vr_backend_name(int fd);

#endif
