// Forward and inverse application of general transforms.

#include "Geometry/general_transform.h"

#include "Geometry/grid_transform.h"
#include "Geometry/thin_plate_spline.h"
#include "Prog_utils/messages.h"

namespace {

// Writes the point through to the three outputs unaltered; it gives a concatenation its final
// result and gives the fallback when no mapping applies.
void pass_unchanged(Real x, Real y, Real z, Real *x_transformed, Real *y_transformed,
                    Real *z_transformed) {
    *x_transformed = x;
    *y_transformed = y;
    *z_transformed = z;
}

} // namespace

void transform_or_invert_point(const General_transform *transform, BOOLEAN inverse, Real x, Real y,
                               Real z, Real *x_transformed, Real *y_transformed,
                               Real *z_transformed) {
    // The inverse argument alone picks the forward or inverse method; the record's own
    // inverse_flag is not read here, so callers pass it in. Cases that cannot map break out of the
    // switch to reach the error path below.
    switch (transform->type) {
    case LINEAR: {
        const Transform *matrix =
            inverse ? transform->inverse_linear_transform : transform->linear_transform;
        if (matrix == nullptr) break;
        transform_point(matrix, x, y, z, x_transformed, y_transformed, z_transformed);
        return;
    }
    case THIN_PLATE_SPLINE:
        if (inverse)
            thin_plate_spline_inverse_transform(transform->n_dimensions, transform->n_points,
                                                transform->points, transform->displacements, x, y,
                                                z, x_transformed, y_transformed, z_transformed);
        else
            thin_plate_spline_transform(transform->n_dimensions, transform->n_points,
                                        transform->points, transform->displacements, x, y, z,
                                        x_transformed, y_transformed, z_transformed);
        return;
    case USER_TRANSFORM: {
        User_transform_function function = inverse ? transform->user_inverse_transform_function
                                                   : transform->user_transform_function;
        if (function == nullptr) break;
        function(transform->user_data, x, y, z, x_transformed, y_transformed, z_transformed);
        return;
    }
    case CONCATENATED_TRANSFORM: {
        // Working copies: each part reads and writes tx, ty, tz, so one part's output is the next
        // part's input.
        Real tx = x, ty = y, tz = z;
        // A concatenation without a parts array hands the point back unchanged, with no error.
        if (transform->transforms != nullptr) {
            if (inverse) {
                // Undoing parts means undoing them last to first: parts [A, B] map p to B(A(p)),
                // so the inverse of q is A's inverse of B's inverse of q.
                for (int i = transform->n_transforms - 1; i >= 0; --i)
                    general_inverse_transform_point(&transform->transforms[i], tx, ty, tz, &tx, &ty,
                                                    &tz);
            } else {
                // Each part goes through general_transform_point, so the part's own inverse_flag
                // still applies.
                for (int i = 0; i < transform->n_transforms; ++i)
                    general_transform_point(&transform->transforms[i], tx, ty, tz, &tx, &ty, &tz);
            }
        }
        pass_unchanged(tx, ty, tz, x_transformed, y_transformed, z_transformed);
        return;
    }
    case GRID_TRANSFORM:
        if (inverse)
            grid_inverse_transform_point(transform, x, y, z, x_transformed, y_transformed,
                                         z_transformed);
        else
            grid_transform_point(transform, x, y, z, x_transformed, y_transformed, z_transformed);
        return;
    }
    // An unknown kind, a linear record without matrices or a user record
    // without the function asked for: the point passes unchanged.
    handle_internal_error("transform_or_invert_point");
    // The fallback writes the input point unchanged, so callers always get defined outputs.
    pass_unchanged(x, y, z, x_transformed, y_transformed, z_transformed);
}
