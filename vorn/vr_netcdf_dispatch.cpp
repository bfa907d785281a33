// netCDF as a back end of the VR2 calls (version 1 files).

#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "hdf_adaptor.h"
#include "vr_dispatch_table.h"
#include "vr_log.h"

void VR_netcdf_defaults(void) {
    static bool done = false;
    if (done) return;
    done = true;
    ncopts &= ~NC_FATAL;
}

int VR_netcdf3_open_quietly(const char *path, int mode, int header_only) {
    VR_ncopts_scope quiet(0);
    // netCDF would open an HDF5 file as netCDF-4 (and a URL remotely): both
    // are refused before netCDF sees them. So is a file that does not hold
    // what its header describes: netCDF would allocate the names and lists
    // the header announces before finding out.
    if (path == nullptr || VR_is_remote_name(path) || hdf_access(path)) {
        ncerr = NC_ENOTNC;
        return -1;
    }
    if (!VR_netcdf3_file_complete(path, header_only)) {
        // As netCDF would answer: a name that cannot be read is a system
        // error, which callers take for a missing file.
        ncerr = access(path, R_OK) != 0 ? NC_SYSERR : NC_ENOTNC;
        return -1;
    }
    int id = ncopen(path, mode & (NC_WRITE | NC_SHARE));
    if (id < 0) return -1;
    int format = 0;
    if (nc_inq_format(id, &format) != NC_NOERR || format == NC_FORMAT_NETCDF4 ||
        format == NC_FORMAT_NETCDF4_CLASSIC) {
        ncclose(id);
        ncerr = NC_ENOTNC;
        return -1;
    }
    return id;
}

static int netcdf_varname(int fd, int varid, char *name) {
    return ncvarinq(fd, varid, name, nullptr, nullptr, nullptr, nullptr);
}

static int netcdf_attinq(int fd, int varid, const char *name, nc_type *type, int *length) {
    int caller_options = ncopts;
    int status;
    {
        VR_ncopts_scope quiet(0);
        status = ncattinq(fd, varid, name, type, length);
    }
    if (status < 0 && (caller_options & NC_VERBOSE))
        vrlog_text(("ncattinq: ncid " + std::to_string(fd) + ": varid: " + std::to_string(varid) +
                    ": Attribute '" + (name != nullptr ? name : "") + "' not found")
                       .c_str());
    return status;
}

static int netcdf_attput(int fd, int varid, const char *name, nc_type type, int length,
                         const void *value) {
    VR_ncopts_scope quiet(0);
    return ncattput(fd, varid, name, type, length, value);
}

// A fixed-size variable of a netCDF-3 file open read-only lies in one run,
// big-endian, from where the header says it begins. netCDF keeps its
// descriptor to itself, so the file is opened again by its name; the sizes
// netCDF gives must agree with the header read there.
static int netcdf_raw_layout(int fd, int varid, struct vr_raw_layout *layout) {
    VR_ncopts_scope quiet(0);
    int format, mode;
    if (nc_inq_format_extended(fd, &format, &mode) != NC_NOERR || format != NC_FORMATX_NC3 ||
        (mode & (NC_WRITE | NC_DISKLESS | NC_INMEMORY | NC_MMAP)) != 0)
        return 0;
    nc_type type;
    int ndims, dimids[NC_MAX_VAR_DIMS];
    size_t path_length = 0;
    if (nc_inq_var(fd, varid, nullptr, &type, &ndims, dimids, nullptr) != NC_NOERR ||
        nc_inq_path(fd, &path_length, nullptr) != NC_NOERR || path_length == 0)
        return 0;
    int64_t expected = VR2typelen(type);
    for (int d = 0; d < ndims && expected > 0; d++) {
        size_t length;
        if (nc_inq_dimlen(fd, dimids[d], &length) != NC_NOERR) return 0;
        if (__builtin_mul_overflow(expected, static_cast<int64_t>(length), &expected)) return 0;
    }
    std::string path(path_length + 1, '\0');
    if (nc_inq_path(fd, nullptr, &path[0]) != NC_NOERR) return 0;
    int own = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (own < 0) return 0;
    int64_t begin, size;
    if (expected <= 0 || !VR_netcdf3_fixed_variable(own, varid, &begin, &size) ||
        size != expected) {
        close(own);
        return 0;
    }
    layout->fd = own;
    layout->offset = begin;
    layout->swap = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;
    layout->close_fd = 1;
    return 1;
}

const struct vr_dispatch VR_netcdf_dispatch = {
    "netCDF",  ncclose,           ncsync,         ncendef,  ncredef,       ncsetfill,
    ncinquire, ncdimdef,          ncdimid,        ncdiminq, ncdimrename,   ncvardef,
    ncvarid,   ncvarinq,          netcdf_varname, ncvarget, ncvarput,      ncvarput1,
    ncvargetg, ncvarputg,         netcdf_attinq,  ncattget, netcdf_attput, ncattname,
    ncattdel,  netcdf_raw_layout,
};
