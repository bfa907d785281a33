#include "Geometry/thin_plate_spline.h"

#include "Prog_utils/messages.h"

namespace {

// Until spline evaluation is available the point passes unchanged, after an
// internal error, so a caller never reads unset outputs.
void pass_unchanged(const char *name, Real x, Real y, Real z, Real *x_transformed,
                    Real *y_transformed, Real *z_transformed) {
    handle_internal_error(name);
    *x_transformed = x;
    *y_transformed = y;
    *z_transformed = z;
}

} // namespace

void thin_plate_spline_transform(int, int, Real **, Real **, Real x, Real y, Real z,
                                 Real *x_transformed, Real *y_transformed, Real *z_transformed) {
    pass_unchanged("thin_plate_spline_transform: spline evaluation is not available", x, y, z,
                   x_transformed, y_transformed, z_transformed);
}

void thin_plate_spline_inverse_transform(int, int, Real **, Real **, Real x, Real y, Real z,
                                         Real *x_transformed, Real *y_transformed,
                                         Real *z_transformed) {
    pass_unchanged("thin_plate_spline_inverse_transform: spline evaluation is not available", x, y,
                   z, x_transformed, y_transformed, z_transformed);
}
