#include "Geometry/grid_transform.h"

#include "Prog_utils/messages.h"

namespace {

// Until grid evaluation is available the point passes unchanged, after an
// internal error, so a caller never reads unset outputs.
void pass_unchanged(const char *name, Real x, Real y, Real z, Real *x_transformed,
                    Real *y_transformed, Real *z_transformed) {
    handle_internal_error(name);
    *x_transformed = x;
    *y_transformed = y;
    *z_transformed = z;
}

} // namespace

void grid_transform_point(const General_transform *, Real x, Real y, Real z, Real *x_transformed,
                          Real *y_transformed, Real *z_transformed) {
    pass_unchanged("grid_transform_point: grid evaluation is not available", x, y, z, x_transformed,
                   y_transformed, z_transformed);
}

void grid_inverse_transform_point(const General_transform *, Real x, Real y, Real z,
                                  Real *x_transformed, Real *y_transformed, Real *z_transformed) {
    pass_unchanged("grid_inverse_transform_point: grid evaluation is not available", x, y, z,
                   x_transformed, y_transformed, z_transformed);
}
