// The direct tag fits, behind the child process of the safe fit.

#include "Transforms/tag_fit_compute.h"

#include <sys/resource.h>

#include <cmath>
#include <cstdlib>

#include "Transforms/rigid_fit.h"
#include "Transforms/tag_fit_geometry.h"
#include "Transforms/tag_fit_hook.h"
#include "Transforms/thin_plate_fit.h"

namespace {

// False for a null list, a null row or any non-finite coordinate among the npoints rows of three.
bool tags_usable(int npoints, Real **tag_list) {
    if (tag_list == nullptr) return false;
    for (int p = 0; p < npoints; ++p) {
        if (tag_list[p] == nullptr) return false;
        for (int d = 0; d < 3; ++d)
            if (!std::isfinite(tag_list[p][d])) return false;
    }
    return true;
}

// Each target coordinate as the least-squares affine function of the source
// coordinates.
bool fit_affine(int npoints, Real **tag_list1, Real **tag_list2, Transform *matrix) {
    // One buffer reused for each target coordinate in turn, freed on every path.
    Real *values = nullptr;
    ALLOC(values, npoints);
    if (values == nullptr) return false;
    make_identity_transform(matrix);
    bool solved = true;
    // Stops at the first coordinate whose least-squares solve fails.
    for (int k = 0; k < 3 && solved; ++k) {
        for (int p = 0; p < npoints; ++p)
            values[p] = tag_list2[p][k];
        Real parameters[4];
        solved = least_squares(npoints, 3, tag_list1, values, parameters) == TRUE;
        // parameters[0] is the constant term, which goes into the translation column.
        // parameters[1..3] are the coefficients of x, y and z, which fill row k.
        Transform_elem(*matrix, k, 3) = parameters[0];
        for (int d = 0; d < 3; ++d)
            Transform_elem(*matrix, k, d) = parameters[1 + d];
    }
    FREE(values);
    return solved;
}

// Crashes when a test asks the fit to, as a faulty fit would.
void crash_if_asked(void) {
    if (get_tag_fit_fault() != TAG_FIT_FIT_CRASHES) return;
    // A zero core limit keeps the deliberate abort from leaving a core file.
    struct rlimit no_core = {0, 0};
    (void)setrlimit(RLIMIT_CORE, &no_core);
    abort();
}

// Fills transform with the matrix only when the record could be made.
Status linear_result(const Transform *matrix, General_transform *transform) {
    General_transform linear;
    create_linear_transform(&linear, matrix);
    if (linear.linear_transform == nullptr) return ERROR; // reported by the allocator
    *transform = linear;
    return OK;
}

} // namespace

Status compute_transform_from_tags(int npoints, Real **tag_list1, Real **tag_list2,
                                   Trans_type trans_type, General_transform *transform) {
    // Runs before any check, so a test can crash the fit whatever tags it passes.
    crash_if_asked();

    int minimum;
    switch (trans_type) {
    case TRANS_LSQ6:
    case TRANS_LSQ7:
        minimum = 3;
        break;
    case TRANS_LSQ9:
    case TRANS_LSQ10:
    case TRANS_LSQ12:
    case TRANS_TPS:
        minimum = 4;
        break;
    default:
        print_error("compute_transform_from_tags: unknown kind of fit (%d).\n", (int)trans_type);
        return ERROR;
    }
    if (transform == nullptr) {
        print_error("compute_transform_from_tags: no transform to fill.\n");
        return ERROR;
    }
    // For example, 3 tags pass for TRANS_LSQ6 but fail for TRANS_TPS.
    if (npoints < minimum) {
        print_error(
            "compute_transform_from_tags: %d tags are too few; this fit needs at least %d.\n",
            npoints, minimum);
        return ERROR;
    }
    // Both lists are checked, so the fits below can read every coordinate without further tests.
    if (!tags_usable(npoints, tag_list1) || !tags_usable(npoints, tag_list2)) {
        print_error("compute_transform_from_tags: a tag is missing or not finite.\n");
        return ERROR;
    }

    if (trans_type == TRANS_LSQ6 || trans_type == TRANS_LSQ7) {
        Transform matrix;
        // Only TRANS_LSQ7 lets the fit scale; TRANS_LSQ6 keeps the scale at 1.
        if (!fit_rigid_transform(npoints, tag_list1, tag_list2,
                                 trans_type == TRANS_LSQ7 ? TRUE : FALSE, &matrix)) {
            print_error("compute_transform_from_tags: the tags lie on one line or one point; "
                        "they do not determine a rotation.\n");
            return ERROR;
        }
        return linear_result(&matrix, transform);
    }

    // The affine kinds and the spline need source tags spread in all three
    // directions.
    Real centroid[3], spread[3];
    // Only the source tags are tested here. Coplanar target tags are caught by the inverse check
    // below for the affine kinds.
    point_spread(npoints, tag_list1, centroid, spread);
    if (!spread_has_rank(spread, 3)) {
        print_error("compute_transform_from_tags: the source tags lie in one plane; they do not "
                    "determine this fit.\n");
        return ERROR;
    }

    if (trans_type == TRANS_TPS) {
        // The spline fills transform itself; no linear record is made.
        if (!fit_thin_plate_transform(npoints, tag_list1, tag_list2, transform)) {
            print_error("compute_transform_from_tags: no thin-plate spline passes through these "
                        "tags (is a source tag repeated?).\n");
            return ERROR;
        }
        return OK;
    }

    // TRANS_LSQ9, TRANS_LSQ10 and TRANS_LSQ12 all reach this same unconstrained affine fit.
    // inverse is computed only to test that the matrix is invertible, and is then discarded.
    Transform matrix, inverse;
    if (!fit_affine(npoints, tag_list1, tag_list2, &matrix) ||
        !compute_transform_inverse(&matrix, &inverse)) {
        print_error("compute_transform_from_tags: the fitted affine map is singular (do the "
                    "target tags lie in one plane?).\n");
        return ERROR;
    }
    return linear_result(&matrix, transform);
}
