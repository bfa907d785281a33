// The end of definition of a volume output file (history, auxiliary data
// from another file, the "image" variable) and the set-up of writing.

#include "Volume_files/vorn_output.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <vorn.h>

#include "Prog_utils/filenames.h"
#include "Prog_utils/messages.h"
#include "Prog_utils/string_funcs.h"
#include "Volumes/volume.h"
#include "Volume_files/volume_files.h"
#include "Volume_files/vorn_output_internal.h"

namespace {

// Variables of a source that are never copied as a whole: the dimension variables, the image and
// its min and max, and "rootvariable". The attributes of "image-min", "image-max" and
// "rootvariable" are copied separately below, and end_file_def copies those of "image".
const char *const excluded_variables[] = {
    "xspace",     "yspace",     "zspace",           "time",  "tfrequency",
    "xfrequency", "yfrequency", "zfrequency",       "vector_dimension",
    "image",      "image-max",  "image-min",        "rootvariable"};

// The id of a variable of the source, asked without any report; -1 if absent.
int quiet_varid(int cdfid, const char *name) {
    // ncopts is 0 only for this lookup, so a missing name gives -1 with no report; the caller's
    // options return when quiet leaves scope.
    vorn_output_ncopts quiet(VORN_OUTPUT_QUIET);
    return VR2varid(cdfid, name);
}

// The same string goes into the conversion's sign setting and the "signtype" attribute.
const char *sign_name(BOOLEAN signed_flag) {
    return signed_flag ? "signed__" : "unsigned";
}

// Creates the conversion variable that turns the attached volume's voxels
// into stored values and attaches it to "image". FALSE after a message.
BOOLEAN set_up_conversion(Vorn_file file) {
    Volume volume = file->volume;
    BOOLEAN signed_flag = FALSE;
    nc_type type = get_volume_nc_data_type(volume, &signed_flag);
    Real image_min, image_max;
    // An explicit file range (min < max) is used as given; otherwise the volume's real range is
    // used, so (0, -1) falls back to the volume.
    if (file->image_range[0] < file->image_range[1]) {
        image_min = file->image_range[0];
        image_max = file->image_range[1];
    } else {
        get_volume_real_range(volume, &image_min, &image_max);
    }
    // If creation fails, FALSE comes back before file->vorn_icv changes.
    int icv = vricv_create();
    if (icv < 0) return FALSE;
    file->vorn_icv = icv;
    // Each setter's result is OR-ed in, so any non-zero result makes status non-zero, and one
    // check after all the setters catches every failure.
    int status = 0;
    status |= vricv_setint(icv, VR_ICV_TYPE, type);
    status |= vricv_setstr(icv, VR_ICV_SIGN, sign_name(signed_flag));
    status |= vricv_setint(icv, VR_ICV_DO_NORM, TRUE);
    status |= vricv_setint(icv, VR_ICV_USER_NORM, TRUE);
    status |= vricv_setdbl(icv, VR_ICV_IMAGE_MIN, image_min);
    status |= vricv_setdbl(icv, VR_ICV_IMAGE_MAX, image_max);
    Real voxel_min, voxel_max;
    get_volume_voxel_range(volume, &voxel_min, &voxel_max);
    // The valid range is set only for a proper voxel range; otherwise a message is printed and
    // set-up goes on without it.
    if (voxel_min < voxel_max) {
        status |= vricv_setdbl(icv, VR_ICV_VALID_MIN, voxel_min);
        status |= vricv_setdbl(icv, VR_ICV_VALID_MAX, voxel_max);
    } else {
        print_error("Volume has invalid min and max voxel value\n");
    }
    // On FALSE the id is already stored in file->vorn_icv, so check_vorn_output_variables can free
    // it.
    if (status != 0 || vricv_attach(icv, file->cdfid, file->img_var_id) < 0) return FALSE;
    return TRUE;
}

} // namespace

// Reads the global "history" text, appends history_string and writes the result back. This only
// works in define mode, and a file ignored because it is cached returns OK with nothing done.
Status add_vorn_history(Vorn_file file, const char *history_string) {
    if (file == nullptr) {
        print_error("add_vorn_history(): NULL file.\n");
        return ERROR;
    }
    if (file->ignoring_because_cached) return OK;
    if (file->end_def_done) {
        print_error("Cannot call add_vorn_history when not in define mode\n");
        return ERROR;
    }
    std::string text;
    {
        // The old history is read quietly because a file without one is normal; any failure leaves
        // text empty.
        vorn_output_ncopts quiet(VORN_OUTPUT_QUIET);
        nc_type type = NC_NAT;
        int length = 0;
        if (VR2attinq(file->cdfid, NC_GLOBAL, "history", &type, &length) >= 0 && type == NC_CHAR &&
            length > 0) {
            // The extra zero byte ends the string, since the stored attribute need not end in a
            // NUL.
            std::vector<char> old(static_cast<size_t>(length) + 1, '\0');
            if (VR2attget(file->cdfid, NC_GLOBAL, "history", old.data()) >= 0)
                text = old.data(); // up to the first NUL
        }
    }
    if (history_string != nullptr) text += history_string;
    // The write runs with verbose options, so the library reports a failure besides the message
    // here.
    vorn_output_ncopts verbose(VORN_OUTPUT_VERBOSE);
    if (vrattputstr(file->cdfid, NC_GLOBAL, "history", text.c_str()) < 0) {
        print_error("add_vorn_history: cannot write the history of %s.\n", file->filename);
        return ERROR;
    }
    return OK;
}

// Order of work: variable definitions, then the attributes of min, max and root, then history,
// then end_file_def with the source image's attributes, then the values, which can only be written
// once definition has ended. The call needs define mode, and it leaves data mode with end_def_done
// TRUE unless definition fails.
Status copy_auxiliary_data_from_open_vorn_file(Vorn_file file, int src_cdfid,
                                               const char *history_string) {
    if (file == nullptr) {
        print_error("copy_auxiliary_data_from_open_vorn_file(): NULL file.\n");
        return ERROR;
    }
    if (file->ignoring_because_cached) return OK;
    if (file->end_def_done) {
        print_error("Cannot call copy_auxiliary_data_from_open_vorn_file when not in define "
                    "mode\n");
        return ERROR;
    }

    // Only names the source has are excluded; absent ones give -1 and are skipped.
    std::vector<int> excluded;
    for (const char *name : excluded_variables) {
        int id = quiet_varid(src_cdfid, name);
        if (id >= 0) excluded.push_back(id);
    }
    // What the volume itself gave the file (the NIfTI header's codes) is not
    // taken from the other file a second time.
    int n_source = 0;
    VR2inquire(src_cdfid, nullptr, &n_source, nullptr, nullptr);
    // A second pass excludes every source variable whose name the output already defines, so no
    // definition is made twice.
    for (int id = 0; id < n_source; ++id) {
        char name[NC_MAX_NAME + 1] = "";
        if (std::find(excluded.begin(), excluded.end(), id) == excluded.end() &&
            VR2varinq(src_cdfid, id, name, nullptr, nullptr, nullptr, nullptr) >= 0 &&
            quiet_varid(file->cdfid, name) >= 0)
            excluded.push_back(id);
    }
    int n_excluded = static_cast<int>(excluded.size());
    Status status = OK;
    {
        vorn_output_ncopts verbose(VORN_OUTPUT_VERBOSE);
        // A failure here returns while the file is still in define mode.
        if (vrcopy_all_var_defs(src_cdfid, file->cdfid, n_excluded, excluded.data()) < 0) {
            print_error("Error copying the variable definitions of another VORN file.\n");
            return ERROR;
        }
        // The destination ids come from the output. A -1 on either side skips that copy.
        struct {
            const char *name;
            int dest;
        } copies[] = {{"image-min", file->min_id},
                      {"image-max", file->max_id},
                      {"rootvariable", quiet_varid(file->cdfid, "rootvariable")}};
        for (const auto &copy : copies) {
            int src = quiet_varid(src_cdfid, copy.name);
            if (src >= 0 && copy.dest >= 0 &&
                vrcopy_all_atts(src_cdfid, src, file->cdfid, copy.dest) < 0) {
                print_error("Error copying the attributes of \"%s\".\n", copy.name);
                return ERROR;
            }
        }
    }
    if (history_string != nullptr) {
        // History must be added before end_file_def, because add_vorn_history refuses once
        // definition has ended.
        status = add_vorn_history(file, history_string);
        if (status != OK) return status;
    }

    // These fields are set only for the end_file_def call, which copies the source image's
    // attributes. They are reset to -1 right after, on success and on failure.
    file->src_cdfid = src_cdfid;
    file->src_img_var = quiet_varid(src_cdfid, "image");
    {
        vorn_output_ncopts verbose(VORN_OUTPUT_VERBOSE);
        status = end_file_def(file);
    }
    file->src_img_var = -1;
    file->src_cdfid = -1;
    if (status != OK) {
        print_error("Error outputting volume: possibly disk full?\n");
        return status;
    }
    // end_def_done is set only on success here, unlike check_vorn_output_variables, which sets it
    // before looking at the status.
    file->end_def_done = TRUE;
    // Values are copied only now because the file is in data mode.
    vorn_output_ncopts verbose(VORN_OUTPUT_VERBOSE);
    if (vrcopy_all_var_values(src_cdfid, file->cdfid, n_excluded, excluded.data()) < 0) {
        // The values are part of the file asked for: a file without them is
        // not a good copy.
        print_error("Error copying the variable values of another VORN file.\n");
        return ERROR;
    }
    return OK;
}

// Expands and opens filename, copies from it as above and closes it whatever the result, returning
// the copy's status.
Status copy_auxiliary_data_from_vorn_file(Vorn_file file, const char *filename,
                                          const char *history_string) {
    if (file == nullptr) {
        print_error("copy_auxiliary_data_from_vorn_file(): NULL file.\n");
        return ERROR;
    }
    if (file->ignoring_because_cached) return OK;
    STRING expanded = expand_filename(filename);
    int src_cdfid;
    {
        vorn_output_ncopts verbose(VORN_OUTPUT_VERBOSE);
        // The open runs with verbose options so the library reports why it fails.
        src_cdfid = open_volume_file_saying_why(expanded, "Error opening %s\n");
    }
    if (src_cdfid < 0) {
        delete_string(expanded);
        return ERROR;
    }
    delete_string(expanded);
    Status status = copy_auxiliary_data_from_open_vorn_file(file, src_cdfid, history_string);
    // The close is quiet and its result is ignored; only the copy's status counts.
    vorn_output_ncopts quiet(VORN_OUTPUT_QUIET);
    vrclose(src_cdfid);
    return status;
}

// Defines "image" if it does not exist yet, copies the source image's attributes when a source is
// set, and writes "complete" and "signtype" and, when set, the valid range, then leaves define
// mode. A failed definition or attribute write returns ERROR with a message, and a failed VR2endef
// returns ERROR silently.
Status end_file_def(Vorn_file file) {
    if (file == nullptr) {
        print_error("end_file_def(): NULL file.\n");
        return ERROR;
    }
    if (file->ignoring_because_cached) return OK;
    // A negative id means "image" is not defined yet; a second call reuses the existing variable.
    if (file->img_var_id < 0)
        file->img_var_id = vrcreate_std_variable(file->cdfid, "image", file->nc_data_type,
                                                 file->n_file_dimensions, file->image_dims);
    if (file->img_var_id < 0) {
        print_error("end_file_def: cannot define \"image\" in %s.\n", file->filename);
        return ERROR;
    }
    int img = file->img_var_id;
    if (file->src_img_var != -1) {
        vorn_output_ncopts quiet(VORN_OUTPUT_QUIET);
        vrcopy_all_atts(file->src_cdfid, file->src_img_var, file->cdfid, img);
        // The source's valid-range attributes are deleted so that only the file's own range below,
        // or none at all, applies.
        for (const char *name : {"valid_max", "valid_min", "valid_range"})
            VR2attdel(file->cdfid, img, name);
    }
    int status = 0;
    status |= vrattputstr(file->cdfid, img, "complete", "false");
    status |= vrattputstr(file->cdfid, img, "signtype", sign_name(file->signed_flag));
    // The range is written only when max > min; for example, (0, 0) writes nothing.
    if (file->valid_range[1] > file->valid_range[0])
        status |= vrset_valid_range(file->cdfid, img, file->valid_range);
    if (status != 0) {
        print_error("end_file_def: cannot write the attributes of \"image\" in %s.\n",
                    file->filename);
        return ERROR;
    }
    if (VR2endef(file->cdfid) < 0) return ERROR;
    return OK;
}

// Prepares the file for voxel writes. On the first call it ends definition if needed, then writes
// the dimension variables, creates the conversion variable and stores an explicit min and max. It
// returns OK only while a conversion variable exists.
Status check_vorn_output_variables(Vorn_file file) {
    if (file == nullptr) {
        print_error("check_vorn_output_variables(): NULL file.\n");
        return ERROR;
    }
    if (!file->end_def_done) {
        Status status;
        {
            vorn_output_ncopts verbose(VORN_OUTPUT_VERBOSE);
            status = end_file_def(file);
        }
        // The flag is set before the status is checked, so a failed end of definition is not tried
        // again on a later call.
        file->end_def_done = TRUE;
        if (status != OK) {
            print_error("Error outputting volume: possibly disk full?\n");
            return status;
        }
    }
    if (file->img_var_id < 0) {
        print_error("Error outputting volume: the file has no image variable.\n");
        return ERROR;
    }
    if (!file->variables_written) {
        // The flag is set before the work is done, so a failed set-up is not retried; later calls
        // stop at the vorn_icv check below.
        file->variables_written = TRUE;
        vorn_output_ncopts verbose(VORN_OUTPUT_VERBOSE);
        long no_index[1] = {0};
        BOOLEAN ok = write_vorn_output_dimension_variables(file);
        if (ok) ok = set_up_conversion(file);
        // The min and max variables get values only for an explicit file range; for example, (0,
        // -1) skips them.
        if (ok && file->image_range[0] < file->image_range[1]) {
            if (vrvarput1(file->cdfid, file->min_id, no_index, NC_DOUBLE, nullptr,
                          &file->image_range[0]) < 0 ||
                vrvarput1(file->cdfid, file->max_id, no_index, NC_DOUBLE, nullptr,
                          &file->image_range[1]) < 0)
                ok = FALSE;
        }
        if (!ok) {
            // Without the conversion variable every later write fails too.
            if (file->vorn_icv >= 0) vricv_free(file->vorn_icv);
            file->vorn_icv = -1;
            print_error("Error outputting volume: possibly disk full?\n");
            return ERROR;
        }
    }
    // This check catches later calls after a failed set-up, since variables_written stays TRUE and
    // vorn_icv stays -1.
    if (file->vorn_icv < 0) {
        print_error("Error outputting volume: writing could not be set up.\n");
        return ERROR;
    }
    return OK;
}
