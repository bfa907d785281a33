// The NIfTI codes a volume keeps, read from and written into volume files.

#include "Volume_files/nifti_codes.h"

#include <cstring>

#include <vorn.h>

#include "Volume_files/nifti_files.h"
#include "Volumes/volume.h"

namespace {

// Succeeds only when the attribute exists, is numeric and holds exactly n values. Its values are
// then fetched converted to int. A text attribute, or one of another length, leaves *values
// untouched, so the caller's defaults stand.
bool read_ints(int cdfid, int varid, const char *name, int n, int *values) {
    nc_type type;
    int length;
    if (VR2attinq(cdfid, varid, name, &type, &length) < 0 || type == NC_CHAR || length != n)
        return false;
    return vrattget(cdfid, varid, name, NC_INT, n, values, nullptr) >= 0;
}

} // namespace

void read_nifti_codes(int cdfid, nifti_codes_struct *codes) {
    *codes = nifti_codes_struct{};
    VR_quiet_netcdf quiet;
    int varid = VR2varid(cdfid, NIFTI_HEADER_VARIABLE);
    if (varid < 0) return;
    // sform_code and qform_code are required. If either is absent, the file counts as having no
    // codes even though the variable exists.
    if (!read_ints(cdfid, varid, "sform_code", 1, &codes->sform_code) ||
        !read_ints(cdfid, varid, "qform_code", 1, &codes->qform_code))
        return;
    // The rest are optional: a missing or misshapen one keeps the value from the reset above.
    read_ints(cdfid, varid, "intent_code", 1, &codes->intent_code);
    nc_type type;
    int length;
    // intent_params is taken only when it holds exactly three numbers.
    if (VR2attinq(cdfid, varid, "intent_params", &type, &length) >= 0 && type != NC_CHAR &&
        length == 3)
        vrattget(cdfid, varid, "intent_params", NC_DOUBLE, 3, codes->intent_params, nullptr);
    if (VR2attinq(cdfid, varid, "intent_name", &type, &length) >= 0 && type == NC_CHAR)
        vrattgetstr(cdfid, varid, "intent_name", (int)sizeof(codes->intent_name),
                    codes->intent_name);
    read_ints(cdfid, varid, "dim_info", 1, &codes->dim_info);
    read_ints(cdfid, varid, "slice_code", 1, &codes->slice_code);
    // slice_start and slice_end are taken only as a pair. If either is missing, both keep their
    // defaults rather than mixing a read value with a default.
    int slices[2] = {0, 0};
    if (read_ints(cdfid, varid, "slice_start", 1, &slices[0]) &&
        read_ints(cdfid, varid, "slice_end", 1, &slices[1])) {
        codes->slice_start = slices[0];
        codes->slice_end = slices[1];
    }
    // Read into a local and assigned only when the get succeeds, so a failed read never changes
    // the field.
    double duration = 0.0;
    if (VR2attinq(cdfid, varid, "slice_duration", &type, &length) >= 0 && type != NC_CHAR &&
        length == 1 && vrattget(cdfid, varid, "slice_duration", NC_DOUBLE, 1, &duration, nullptr) >= 0)
        codes->slice_duration = duration;
    // Set once both form codes were read, whichever optional attributes were found.
    codes->set = TRUE;
}

BOOLEAN define_nifti_codes(int cdfid, const nifti_codes_struct *codes) {
    // No codes to write is not a failure: nothing is defined and TRUE is returned.
    if (codes == nullptr || !codes->set) return TRUE;
    // A scalar NC_INT variable with no dimensions; only its attributes carry the codes.
    int varid = VR2vardef(cdfid, NIFTI_HEADER_VARIABLE, NC_INT, 0, nullptr);
    if (varid < 0) return FALSE;
    // Every put is still attempted after a failure. Each result is ORed in, and VR2attput's is
    // first turned into 0 or 1 by "< 0", so any nonzero status makes the result FALSE.
    int status = 0;
    status |= vrattputint(cdfid, varid, "sform_code", codes->sform_code);
    status |= vrattputint(cdfid, varid, "qform_code", codes->qform_code);
    status |= vrattputint(cdfid, varid, "intent_code", codes->intent_code);
    status |= VR2attput(cdfid, varid, "intent_params", NC_DOUBLE, 3, codes->intent_params) < 0;
    // One byte longer than the field and zero-filled, so copying the whole field always leaves a
    // terminator. A 16-byte name with no NUL still ends at name[16].
    char name[sizeof(codes->intent_name) + 1] = "";
    memcpy(name, codes->intent_name, sizeof(codes->intent_name));
    // An empty name is not written at all.
    if (name[0] != '\0') status |= vrattputstr(cdfid, varid, "intent_name", name) < 0;
    // Slice acquisition only where there is some, so that other files keep
    // the attributes they always had.
    if (codes->dim_info != 0 || codes->slice_code != 0 || codes->slice_start != 0 ||
        codes->slice_end != 0 || codes->slice_duration != 0.0) {
        status |= vrattputint(cdfid, varid, "dim_info", codes->dim_info);
        status |= vrattputint(cdfid, varid, "slice_code", codes->slice_code);
        status |= vrattputint(cdfid, varid, "slice_start", (int)codes->slice_start);
        status |= vrattputint(cdfid, varid, "slice_end", (int)codes->slice_end);
        status |= vrattputdbl(cdfid, varid, "slice_duration", codes->slice_duration);
    }
    return status == 0 ? TRUE : FALSE;
}
