#ifndef VORN_VR_RAW_GET_H
#define VORN_VR_RAW_GET_H

// Reading a run of a variable's values straight from its file and converting
// them slice by slice into the caller's type, in pieces that stay in the
// cache, on two threads when the run is large.

#include <cstdint>
#include <vector>

#include <netcdf.h>

#include "vr_convert.h"
#include "vr_dispatch.h"

struct vr_raw_run {
    vr_raw_layout layout;
    int64_t first_value; // of the variable, in row-major order
    int64_t n_values;
    nc_type var_type, user_type;
    int var_sign, user_sign;
    bool converts; // false: the stored values are the caller's
    // The conversion of each slice of slice_values values, in order.
    int64_t slice_values;
    const std::vector<vr_value_conversion> *slices;
};

// TRUE when every value was read and converted into out. FALSE when the file
// gave fewer bytes than asked or memory ran out; out is then partly written.
// Logs nothing.
bool VR_read_raw_run(const vr_raw_run &run, unsigned char *out);

#endif
