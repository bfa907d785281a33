#include "Volumes/talairach.h"

#include <cmath>
#include <cstdlib>
#include <initializer_list>

#include "Prog_utils/char_io.h"
#include "Prog_utils/file_open.h"
#include "Prog_utils/filenames.h"
#include "Prog_utils/messages.h"
#include "Prog_utils/string_funcs.h"
#include "Prog_utils/value_io.h"

namespace {

const char SETTINGS_FILENAME[] = "brain_size.dat";
const Real Y_SHIFT_MM = 16.0;

struct GridSettings {
    int nx, ny, nz;
    Real x_low, x_high, y_low, y_high, z_low, z_high;
    Real x_dist_minus_1, x_dist_1, y_dist_minus_1, y_dist_1, z_dist_0, z_dist_1;
};

GridSettings settings = {128, 128,  80,  -1.28, 1.28, -1.28, 1.28, -0.5,
                         1.1, -67., 67., -86.,  86.,  0.,    75.};
BOOLEAN initialized = FALSE;

void discard_message(const char *) {}

// Skips the rest of the first line and n_skip more; false when the file
// ends first.
bool skip_lines(FILE *file, int n_skip) {
    for (int i = 0; i <= n_skip; ++i) {
        if (skip_input_until(file, '\n') != OK) return false;
    }
    return true;
}

// Grid sizes below 1 or equal ends of an extent would divide by zero.
bool sound(const GridSettings &s) {
    const Real pairs[6][2] = {{s.x_low, s.x_high},
                              {s.y_low, s.y_high},
                              {s.z_low, s.z_high},
                              {s.x_dist_minus_1, s.x_dist_1},
                              {s.y_dist_minus_1, s.y_dist_1},
                              {s.z_dist_0, s.z_dist_1}};
    if (s.nx < 1 || s.ny < 1 || s.nz < 1) return false;
    for (const auto &pair : pairs) {
        if (!std::isfinite(pair[0]) || !std::isfinite(pair[1]) || pair[0] == pair[1]) return false;
    }
    return true;
}

// Reads every setting from file into *read; false unless all were read and
// are sound.
bool read_settings(FILE *file, GridSettings *read) {
    int n_skip;
    if (input_int(file, &n_skip) != OK || n_skip < 0 || !skip_lines(file, n_skip)) return false;
    GridSettings s;
    bool ok = input_int(file, &s.nx) == OK && input_int(file, &s.ny) == OK &&
              input_int(file, &s.nz) == OK;
    for (Real *value :
         {&s.x_low, &s.x_high, &s.y_low, &s.y_high, &s.z_low, &s.z_high, &s.x_dist_minus_1,
          &s.x_dist_1, &s.y_dist_minus_1, &s.y_dist_1, &s.z_dist_0, &s.z_dist_1})
        ok = ok && input_real(file, value) == OK;
    if (!ok || !sound(s)) return false;
    *read = s;
    return true;
}

// Replaces the settings from the named file, or prints why not.
void load_settings(const char *filename) {
    if (!file_exists(filename)) {
        print_error("Cannot open %s\n", filename);
        return;
    }
    // The open's own message would be a second line for one failure.
    FILE *file;
    push_print_error_function();
    set_print_error_function(discard_message);
    Status status = open_file(filename, READ_FILE, ASCII_FORMAT, &file);
    pop_print_error_function();
    if (status != OK) {
        print_error("Cannot open %s\n", filename);
        return;
    }
    GridSettings read;
    if (read_settings(file, &read))
        settings = read;
    else
        print_error("Error reading info from %s\n", filename);
    (void)close_file(file);
}

__attribute__((noinline)) void initialize_settings(void) {
    initialized = TRUE;
    if (file_exists(SETTINGS_FILENAME)) {
        load_settings(SETTINGS_FILENAME);
        return;
    }
    const char *directory = getenv("PET_ROI");
    if (directory == nullptr) {
        print_error("You have to setenv PET_ROI.\n");
        return;
    }
    STRING filename = get_absolute_filename(SETTINGS_FILENAME, directory);
    if (filename != nullptr) load_settings(filename);
    delete_string(filename);
}

} // namespace

void check_initialized(void) {
    if (__builtin_expect(!initialized, 0)) initialize_settings();
}

void convert_voxel_to_talairach(Real x_voxel, Real y_voxel, Real z_voxel, int nx_voxels,
                                int ny_voxels, int nz_voxels, Real *x_tal, Real *y_tal,
                                Real *z_tal) {
    check_initialized();
    *x_tal = nx_voxels < 1 ? 0.0 : x_voxel / nx_voxels * settings.nx;
    *y_tal = ny_voxels < 1 ? 0.0 : y_voxel / ny_voxels * settings.ny;
    *z_tal = nz_voxels < 1 ? 0.0 : z_voxel / nz_voxels * settings.nz;
}

void convert_talairach_to_voxel(Real x_tal, Real y_tal, Real z_tal, int nx_voxels, int ny_voxels,
                                int nz_voxels, Real *x_voxel, Real *y_voxel, Real *z_voxel) {
    check_initialized();
    *x_voxel = nx_voxels < 1 ? 0.0 : x_tal / settings.nx * nx_voxels;
    *y_voxel = ny_voxels < 1 ? 0.0 : y_tal / settings.ny * ny_voxels;
    *z_voxel = nz_voxels < 1 ? 0.0 : z_tal / settings.nz * nz_voxels;
}

Real convert_to_mm(Real tal, int n_planes, Real limit_low, Real limit_high, Real brain_dist_low,
                   Real brain_dist_high, Real brain_limit_low, Real brain_limit_high) {
    Real position = limit_low + tal * (limit_high - limit_low) / n_planes;
    return brain_dist_low + (brain_dist_high - brain_dist_low) * (position - brain_limit_low) /
                                (brain_limit_high - brain_limit_low);
}

Real convert_from_mm(Real mm, int n_planes, Real limit_low, Real limit_high, Real brain_dist_low,
                     Real brain_dist_high, Real brain_limit_low, Real brain_limit_high) {
    Real position = brain_limit_low + (mm - brain_dist_low) * (brain_limit_high - brain_limit_low) /
                                          (brain_dist_high - brain_dist_low);
    return (position - limit_low) * n_planes / (limit_high - limit_low);
}

void convert_talairach_to_mm(Real x_tal, Real y_tal, Real z_tal, Real *x_mm, Real *y_mm,
                             Real *z_mm) {
    check_initialized();
    const GridSettings &s = settings;
    *x_mm = convert_to_mm(x_tal, s.nx, s.x_low, s.x_high, s.x_dist_minus_1, s.x_dist_1, -1.0, 1.0);
    *y_mm = convert_to_mm(y_tal, s.ny, s.y_low, s.y_high, s.y_dist_minus_1, s.y_dist_1, -1.0, 1.0) -
            Y_SHIFT_MM;
    *z_mm = convert_to_mm(z_tal, s.nz, s.z_low, s.z_high, s.z_dist_0, s.z_dist_1, 0.0, 1.0);
}

void convert_mm_to_talairach(Real x_mm, Real y_mm, Real z_mm, Real *x_tal, Real *y_tal,
                             Real *z_tal) {
    check_initialized();
    const GridSettings &s = settings;
    *x_tal =
        convert_from_mm(x_mm, s.nx, s.x_low, s.x_high, s.x_dist_minus_1, s.x_dist_1, -1.0, 1.0);
    *y_tal = convert_from_mm(y_mm + Y_SHIFT_MM, s.ny, s.y_low, s.y_high, s.y_dist_minus_1,
                             s.y_dist_1, -1.0, 1.0);
    *z_tal = convert_from_mm(z_mm, s.nz, s.z_low, s.z_high, s.z_dist_0, s.z_dist_1, 0.0, 1.0);
}
