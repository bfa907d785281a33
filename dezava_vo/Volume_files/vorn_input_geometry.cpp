// The geometry of a VORN file's dimensions: steps, starts, direction
// cosines, space type and irregular sampling, read from the variables named
// after the dimensions. Anything absent or of the wrong shape leaves the
// default, quietly.

#include "Volume_files/vorn_input_internal.h"

#include <vorn.h>

#include "Prog_utils/string_funcs.h"
#include "Volumes/volume.h"

namespace {

// The n values of a numeric attribute that holds exactly n.
bool read_doubles(int cdfid, int varid, const char *name, int n, double values[]) {
    nc_type type;
    int length;
    {
        // The scope silences netCDF only for the inquiry, so an absent attribute answers false
        // without a message, while the read that follows keeps the caller's error options.
        vorn_ncopts_scope quiet(0);
        if (VR2attinq(cdfid, varid, name, &type, &length) < 0) return false;
    }
    // Text attributes and any count other than n are refused, so values stays unchanged unless the
    // attribute holds exactly n numbers.
    if (type == NC_CHAR || length != n) return false;
    return vrattget(cdfid, varid, name, NC_DOUBLE, n, values, nullptr) >= 0;
}

// A text attribute of at most max_length characters.
bool read_text(int cdfid, int varid, const char *name, int max_length, std::string *text) {
    nc_type type;
    int length;
    {
        vorn_ncopts_scope quiet(0);
        if (VR2attinq(cdfid, varid, name, &type, &length) < 0) return false;
    }
    if (type != NC_CHAR || length < 0) return false;
    // Room for max_length characters plus a terminator, zero-filled before the read.
    std::vector<char> buffer((size_t)max_length + 1, '\0');
    if (vrattgetstr(cdfid, varid, name, max_length + 1, buffer.data()) == nullptr) return false;
    *text = buffer.data();
    return true;
}

int find_variable(int cdfid, const char *name) {
    vorn_ncopts_scope quiet(0);
    // Negative when no variable has that name; quiet, because a dimension without a variable is
    // expected and simply keeps its defaults.
    return VR2varid(cdfid, name);
}

// All values of a one-dimensional variable of size values, as doubles.
bool read_one_per_index(int cdfid, int varid, long size, std::vector<Real> *values) {
    int ndims = 0, dim = -1;
    long length = -1;
    {
        vorn_ncopts_scope quiet(0);
        // Only a one-dimensional variable whose single dimension has exactly size entries is
        // accepted.
        if (VR2varinq(cdfid, varid, nullptr, nullptr, &ndims, nullptr, nullptr) < 0 || ndims != 1)
            return false;
        if (VR2varinq(cdfid, varid, nullptr, nullptr, nullptr, &dim, nullptr) < 0 ||
            VR2diminq(cdfid, dim, nullptr, &length) < 0)
            return false;
    }
    if (length != size) return false;
    // The values go into a temporary and are moved in only on success, so a failed read leaves
    // values as it was.
    std::vector<Real> read((size_t)size);
    long start = 0, count = size;
    if (vrvarget(cdfid, varid, &start, &count, NC_DOUBLE, "signed__", read.data()) < 0)
        return false;
    *values = std::move(read);
    return true;
}

} // namespace

void read_vorn_file_geometry(Vorn_file file, vorn_file_geometry *geometry) {
    int n = file->n_file_dimensions;
    // Defaults for every file dimension, indexed like file->dim_names: step 1, start 0, no
    // direction and regular sampling. Each is replaced only by a value that reads well.
    geometry->steps.assign((size_t)n, 1.0);
    geometry->starts.assign((size_t)n, 0.0);
    geometry->cosines.assign((size_t)n, {0.0, 0.0, 0.0});
    geometry->irregular_starts.assign((size_t)n, {});
    geometry->irregular_widths.assign((size_t)n, {});
    geometry->space_type_agreed = true;
    geometry->space_type.clear();

    int cdfid = file->cdfid;
    for (int d = 0; d < n; ++d) {
        int axis;
        bool spatial = convert_dim_name_to_spatial_axis(file->dim_names[d], &axis);
        // A spatial dimension defaults to the unit direction along its own axis, so axis 1 gives
        // {0, 1, 0}; other dimensions keep all-zero cosines.
        if (spatial) geometry->cosines[(size_t)d][(size_t)axis] = 1.0;

        int varid = find_variable(cdfid, file->dim_names[d]);
        if (varid < 0) continue;

        Real value;
        // The step is taken for every dimension that has a variable, spatial or not; the irregular
        // widths below fall back to it.
        if (read_doubles(cdfid, varid, "step", 1, &value)) geometry->steps[(size_t)d] = value;

        if (spatial) {
            if (read_doubles(cdfid, varid, "start", 1, &value)) geometry->starts[(size_t)d] = value;
            Real cosine[N_DIMENSIONS];
            if (read_doubles(cdfid, varid, "direction_cosines", N_DIMENSIONS, cosine))
                for (int c = 0; c < N_DIMENSIONS; ++c)
                    geometry->cosines[(size_t)d][(size_t)c] = cosine[c];
            std::string space;
            // An empty spacetype counts as absent. Two non-empty values that differ clear the
            // agreement flag, and the last one read is kept either way.
            if (read_text(cdfid, varid, "spacetype", 64, &space) && !space.empty()) {
                if (!geometry->space_type.empty() && geometry->space_type != space)
                    geometry->space_type_agreed = false;
                geometry->space_type = space;
            }
        } else if (equal_strings(file->dim_names[d], "time")) {
            std::string spacing;
            // The chain stops at its first failure, so sampling is irregular only with spacing
            // "irregular" and one start per index; if the starts cannot be read they stay empty
            // and the dimension stays regular.
            bool irregular = read_text(cdfid, varid, "spacing", 64, &spacing) &&
                             spacing == "irregular" &&
                             read_one_per_index(cdfid, varid, file->sizes_in_file[d],
                                                &geometry->irregular_starts[(size_t)d]);
            if (irregular) {
                int width_var = find_variable(cdfid, "time-width");
                std::vector<Real> &widths = geometry->irregular_widths[(size_t)d];
                // Widths come from the time-width variable when it holds one value per index;
                // otherwise every width is the time step, so 5 times with step 2 give {2, 2, 2, 2,
                // 2}.
                if (width_var < 0 ||
                    !read_one_per_index(cdfid, width_var, file->sizes_in_file[d], &widths))
                    widths.assign((size_t)file->sizes_in_file[d], geometry->steps[(size_t)d]);
            } else if (read_doubles(cdfid, varid, "start", 1, &value)) {
                geometry->starts[(size_t)d] = value;
            }
        }
    }
}
