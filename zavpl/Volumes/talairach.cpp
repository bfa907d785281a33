#include "Volumes/talairach.h"

#include <cmath>
#include <cstdint>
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

// Each axis of the settings with the differences and the plane count the
// grid conversions use, worked out once: the conversions then give the very
// values of the per-axis formulas, with fewer operations.
struct AxisMap {
    Real n_planes;
    Real plane_scale; // 1 / n_planes when that is exact (a power of two), else 0
    Real limit_low;
    Real limit_range;
    Real dist_low;
    Real dist_range;
};
AxisMap axis_maps[3];

// Dividing by a power of two and multiplying by its inverse give the same
// value, and the multiplication is several times cheaper.
Real exact_inverse(int n) {
    return (n & (n - 1)) == 0 ? 1.0 / n : 0.0;
}

void derive_axis_maps(void) {
    const GridSettings &s = settings;
    axis_maps[X_AXIS] = {(Real)s.nx,         exact_inverse(s.nx), s.x_low,
                         s.x_high - s.x_low, s.x_dist_minus_1,    s.x_dist_1 - s.x_dist_minus_1};
    axis_maps[Y_AXIS] = {(Real)s.ny,         exact_inverse(s.ny), s.y_low,
                         s.y_high - s.y_low, s.y_dist_minus_1,    s.y_dist_1 - s.y_dist_minus_1};
    axis_maps[Z_AXIS] = {(Real)s.nz,         exact_inverse(s.nz), s.z_low,
                         s.z_high - s.z_low, s.z_dist_0,          s.z_dist_1 - s.z_dist_0};
}

void discard_message(const char *) {}

// Skips the rest of the first line and n_skip more; false when the file
// ends first.
bool skip_lines(FILE *file, int n_skip) {
    for (int64_t i = 0; i <= n_skip; ++i) {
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

// Replaces the settings from the file, if there is one to be found.
void find_settings(void) {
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

__attribute__((noinline)) void initialize_settings(void) {
    initialized = TRUE;
    find_settings();
    derive_axis_maps();
}

// The public functions may be interposed in a shared library, so the
// conversions call these instead, which the compiler can inline.
inline void ensure_initialized(void) {
    if (__builtin_expect(!initialized, 0)) initialize_settings();
}

inline Real axis_to_mm(Real tal, int n_planes, Real limit_low, Real limit_high, Real brain_dist_low,
                       Real brain_dist_high, Real brain_limit_low, Real brain_limit_high) {
    Real position = limit_low + tal * (limit_high - limit_low) / n_planes;
    return brain_dist_low + (brain_dist_high - brain_dist_low) * (position - brain_limit_low) /
                                (brain_limit_high - brain_limit_low);
}

inline Real axis_from_mm(Real mm, int n_planes, Real limit_low, Real limit_high,
                         Real brain_dist_low, Real brain_dist_high, Real brain_limit_low,
                         Real brain_limit_high) {
    Real position = brain_limit_low + (mm - brain_dist_low) * (brain_limit_high - brain_limit_low) /
                                          (brain_dist_high - brain_dist_low);
    return (position - limit_low) * n_planes / (limit_high - limit_low);
}

// The per-axis formulas over an axis map; the brain limits are constants, so
// that dividing by their difference folds away.
inline Real map_to_mm(Real tal, const AxisMap &a, Real brain_limit_low, Real brain_limit_high) {
    Real scaled = tal * a.limit_range;
    Real position =
        a.limit_low + (a.plane_scale != 0.0 ? scaled * a.plane_scale : scaled / a.n_planes);
    return a.dist_low +
           a.dist_range * (position - brain_limit_low) / (brain_limit_high - brain_limit_low);
}

inline Real map_from_mm(Real mm, const AxisMap &a, Real brain_limit_low, Real brain_limit_high) {
    Real position =
        brain_limit_low + (mm - a.dist_low) * (brain_limit_high - brain_limit_low) / a.dist_range;
    return (position - a.limit_low) * a.n_planes / a.limit_range;
}

} // namespace

void check_initialized(void) {
    ensure_initialized();
}

void convert_voxel_to_talairach(Real x_voxel, Real y_voxel, Real z_voxel, int nx_voxels,
                                int ny_voxels, int nz_voxels, Real *x_tal, Real *y_tal,
                                Real *z_tal) {
    ensure_initialized();
    *x_tal = nx_voxels < 1 ? 0.0 : x_voxel / nx_voxels * settings.nx;
    *y_tal = ny_voxels < 1 ? 0.0 : y_voxel / ny_voxels * settings.ny;
    *z_tal = nz_voxels < 1 ? 0.0 : z_voxel / nz_voxels * settings.nz;
}

void convert_talairach_to_voxel(Real x_tal, Real y_tal, Real z_tal, int nx_voxels, int ny_voxels,
                                int nz_voxels, Real *x_voxel, Real *y_voxel, Real *z_voxel) {
    ensure_initialized();
    *x_voxel = nx_voxels < 1 ? 0.0 : x_tal / settings.nx * nx_voxels;
    *y_voxel = ny_voxels < 1 ? 0.0 : y_tal / settings.ny * ny_voxels;
    *z_voxel = nz_voxels < 1 ? 0.0 : z_tal / settings.nz * nz_voxels;
}

Real convert_to_mm(Real tal, int n_planes, Real limit_low, Real limit_high, Real brain_dist_low,
                   Real brain_dist_high, Real brain_limit_low, Real brain_limit_high) {
    return axis_to_mm(tal, n_planes, limit_low, limit_high, brain_dist_low, brain_dist_high,
                      brain_limit_low, brain_limit_high);
}

Real convert_from_mm(Real mm, int n_planes, Real limit_low, Real limit_high, Real brain_dist_low,
                     Real brain_dist_high, Real brain_limit_low, Real brain_limit_high) {
    return axis_from_mm(mm, n_planes, limit_low, limit_high, brain_dist_low, brain_dist_high,
                        brain_limit_low, brain_limit_high);
}

// The results go to locals first: a store through a Real pointer could
// change the axis maps as far as the compiler knows, forcing them to be
// loaded again for each axis.
void convert_talairach_to_mm(Real x_tal, Real y_tal, Real z_tal, Real *x_mm, Real *y_mm,
                             Real *z_mm) {
    ensure_initialized();
    Real x = map_to_mm(x_tal, axis_maps[X_AXIS], -1.0, 1.0);
    Real y = map_to_mm(y_tal, axis_maps[Y_AXIS], -1.0, 1.0) - Y_SHIFT_MM;
    Real z = map_to_mm(z_tal, axis_maps[Z_AXIS], 0.0, 1.0);
    *x_mm = x;
    *y_mm = y;
    *z_mm = z;
}

void convert_mm_to_talairach(Real x_mm, Real y_mm, Real z_mm, Real *x_tal, Real *y_tal,
                             Real *z_tal) {
    ensure_initialized();
    Real x = map_from_mm(x_mm, axis_maps[X_AXIS], -1.0, 1.0);
    Real y = map_from_mm(y_mm + Y_SHIFT_MM, axis_maps[Y_AXIS], -1.0, 1.0);
    Real z = map_from_mm(z_mm, axis_maps[Z_AXIS], 0.0, 1.0);
    *x_tal = x;
    *y_tal = y;
    *z_tal = z;
}
