// Interpolating a volume at a world point, with derivatives along world
// axes: voxel gradients and second-derivative matrices transform as
// covectors, by the transposed inverse of the voxel-to-world matrix.

#include "Volumes/evaluate_volume.h"

#include <cstdint>
#include <vector>

#include "Prog_utils/messages.h"
#include "Volumes/voxel_to_world.h"

namespace {

// Spatial dimensions of the volume in volume order, or false.
bool spatial_dimensions(Volume volume, bool spatial[MAX_DIMENSIONS]) {
    // Clears every entry first, so only the dimensions named in spatial_axes are marked; the rest
    // stay false.
    const int n_dims = get_volume_n_dimensions(volume);
    for (int d = 0; d < MAX_DIMENSIONS; ++d)
        spatial[d] = false;
    for (int c = 0; c < N_DIMENSIONS; ++c) {
        const int d = volume->spatial_axes[c];
        // A negative axis, one at or past the volume's dimension count, or an axis already marked
        // fails the whole check, so success means N_DIMENSIONS distinct volume dimensions are
        // marked.
        if (d < 0 || d >= n_dims || spatial[d]) return false;
        spatial[d] = true;
    }
    return true;
}

// A covector given per interpolating (spatial) dimension in volume order,
// placed in the volume's dimensions and taken to world axes.
void covector_to_world(Volume volume, const int dims[3], const Real gradient[3], Real world[3]) {
    // Non-spatial entries stay 0 so they add nothing to the world vector; for example dims {1,2,3}
    // and gradient {a,b,c} give {0,a,b,c,0}.
    Real voxel_vector[MAX_DIMENSIONS] = {0, 0, 0, 0, 0};
    for (int i = 0; i < 3; ++i)
        voxel_vector[dims[i]] = gradient[i];
    convert_voxel_normal_vector_to_world(volume, voxel_vector, &world[0], &world[1], &world[2]);
}

void set_entry(Real *array, int64_t v, Real value) {
    // A null output means the caller did not ask for that derivative, so the entry is skipped.
    if (array != nullptr) array[v] = value;
}

} // namespace

// Converts the world point to voxel coordinates, has evaluate_volume interpolate along the spatial
// dimensions only, giving one result per index combination of the other dimensions, then takes
// each voxel gradient and second-derivative matrix to world axes.
void evaluate_volume_in_world(Volume volume, Real x, Real y, Real z, int degrees_continuity,
                              BOOLEAN use_linear_at_edge, Real outside_value, Real values[],
                              Real deriv_x[], Real deriv_y[], Real deriv_z[], Real deriv_xx[],
                              Real deriv_xy[], Real deriv_xz[], Real deriv_yy[], Real deriv_yz[],
                              Real deriv_zz[]) {
    // On each early return nothing is written to any output array.
    if (volume == nullptr) {
        print_error("evaluate_volume_in_world(): null volume.\n");
        return;
    }
    bool spatial[MAX_DIMENSIONS];
    if (!spatial_dimensions(volume, spatial)) {
        print_error("evaluate_volume_in_world(): must have 3 spatial axes.\n");
        return;
    }
    const int n_dims = get_volume_n_dimensions(volume);
    int sizes[MAX_DIMENSIONS];
    get_volume_sizes(volume, sizes);

    Real voxel[MAX_DIMENSIONS];
    convert_world_to_voxel(volume, x, y, z, voxel);

    BOOLEAN interpolating[MAX_DIMENSIONS];
    int dims[3];
    int n_spatial = 0;
    // Product of the non-spatial sizes: a 3-D volume gives 1 value, a 4-D volume with 5 entries
    // along its fourth dimension gives 5.
    int64_t n_values = 1;
    for (int d = 0; d < n_dims; ++d) {
        interpolating[d] = spatial[d] ? TRUE : FALSE;
        if (spatial[d])
            dims[n_spatial++] = d;
        else
            n_values *= sizes[d];
    }

    // Derivative storage is built only when some output wants it; evaluate_volume then gets null
    // and skips that work.
    const bool first_wanted = deriv_x != nullptr || deriv_y != nullptr || deriv_z != nullptr;
    const bool second_wanted = deriv_xx != nullptr || deriv_xy != nullptr || deriv_xz != nullptr ||
                               deriv_yy != nullptr || deriv_yz != nullptr || deriv_zz != nullptr;
    const size_t n = (size_t)n_values;
    std::vector<Real> first_block, second_block;
    std::vector<Real *> first_rows, second_rows;
    std::vector<Real **> second_matrices;
    if (first_wanted) {
        // One contiguous block of n*3 reals with a row pointer per value, the pointer-per-row form
        // evaluate_volume takes.
        first_block.assign(n * 3, 0.0);
        first_rows.resize(n);
        for (size_t v = 0; v < n; ++v)
            first_rows[v] = &first_block[v * 3];
    }
    if (second_wanted) {
        // n matrices of 3 rows of 3: matrix v uses rows 3v..3v+2, so value 1 reads
        // second_block[9..17].
        second_block.assign(n * 9, 0.0);
        second_rows.resize(n * 3);
        second_matrices.resize(n);
        for (size_t r = 0; r < n * 3; ++r)
            second_rows[r] = &second_block[r * 3];
        for (size_t v = 0; v < n; ++v)
            second_matrices[v] = &second_rows[v * 3];
    }

    // Entries at or past the count it returns are written as 0 by the loop below.
    const int n_evaluated =
        evaluate_volume(volume, voxel, interpolating, degrees_continuity, use_linear_at_edge,
                        outside_value, values, first_wanted ? first_rows.data() : nullptr,
                        second_wanted ? second_matrices.data() : nullptr);
    // values is already filled; with no derivatives asked for there is nothing to transform.
    if (!first_wanted && !second_wanted) return;

    // Derivatives need the linear part of the mapping; otherwise they are 0.
    const bool linear = get_transform_type(get_voxel_to_world_transform(volume)) == LINEAR;
    // linear false skips the transform below, so each requested derivative entry is written as 0.
    if (!linear) handle_internal_error("Cannot get normal vector of nonlinear xforms.");

    for (int64_t v = 0; v < (int64_t)n; ++v) {
        Real gradient[3] = {0, 0, 0};
        Real hessian[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
        if (linear && v < n_evaluated) {
            if (first_wanted) covector_to_world(volume, dims, first_rows[v], gradient);
            if (second_wanted) {
                // Rows, then columns.
                Real rows[3][3];
                // Transforming each row takes the column index to world axes; transforming each
                // resulting column then takes the row index, giving M H Mᵀ, with M the covector
                // transform.
                for (int i = 0; i < 3; ++i)
                    covector_to_world(volume, dims, second_matrices[v][i], rows[i]);
                for (int c = 0; c < 3; ++c) {
                    const Real column[3] = {rows[0][c], rows[1][c], rows[2][c]};
                    Real world[3];
                    covector_to_world(volume, dims, column, world);
                    for (int r = 0; r < 3; ++r)
                        hessian[r][c] = world[r];
                }
            }
        }
        // Only the six upper entries are returned; a symmetric voxel matrix stays symmetric under
        // M H Mᵀ, so the lower ones equal them.
        set_entry(deriv_x, v, gradient[0]);
        set_entry(deriv_y, v, gradient[1]);
        set_entry(deriv_z, v, gradient[2]);
        set_entry(deriv_xx, v, hessian[0][0]);
        set_entry(deriv_xy, v, hessian[0][1]);
        set_entry(deriv_xz, v, hessian[0][2]);
        set_entry(deriv_yy, v, hessian[1][1]);
        set_entry(deriv_yz, v, hessian[1][2]);
        set_entry(deriv_zz, v, hessian[2][2]);
    }
}
