// The geometry of NIfTI images: affines from the header's forms, and the
// volume model's steps, starts and direction cosines from the affine.

#include "Volume_files/nifti_geometry.h"

#include <cmath>

extern "C" {
#include <nifti2_io.h>
}

#include "Geometry/general_transform.h"
#include "Geometry/transforms.h"
#include "Volumes/voxel_to_world.h"

namespace {

bool all_finite(const double *values, int n) {
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(values[i])) return false;
    return true;
}

// A spacing the affine can use: 1 for one that is 0 or not a number.
double usable_spacing(double value) {
    return std::isfinite(value) && value != 0.0 ? value : 1.0;
}

void copy_dmat44(const nifti_dmat44 &m, double affine[3][4]) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            affine[r][c] = m.m[r][c];
}

bool sform_affine(const nifti_facts &f, double affine[3][4]) {
    if (f.sform_code <= 0 || !all_finite(&f.srow[0][0], 12)) return false;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            affine[r][c] = f.srow[r][c];
    return true;
}

bool qform_affine(const nifti_facts &f, double affine[3][4]) {
    if (f.qform_code <= 0 || !all_finite(f.quatern, 3) || !all_finite(f.qoffset, 3) ||
        !all_finite(f.pixdim, 4))
        return false;
    // nifticlib's own reading of the quaternion, in double precision; qfac
    // is -1 when pixdim[0] is negative and 1 otherwise.
    nifti_dmat44 m = nifti_quatern_to_dmat44(f.quatern[0], f.quatern[1], f.quatern[2],
                                             f.qoffset[0], f.qoffset[1], f.qoffset[2],
                                             f.pixdim[1], f.pixdim[2], f.pixdim[3],
                                             f.pixdim[0] < 0.0 ? -1.0 : 1.0);
    copy_dmat44(m, affine);
    return true;
}

// The grid alone: spacings on the diagonal, x flipped, the centre of the
// image at the origin.
void base_affine(const nifti_facts &f, double affine[3][4]) {
    for (int r = 0; r < 3; ++r) {
        double zoom = usable_spacing(f.pixdim[r + 1]);
        if (r == 0) zoom = -zoom;
        int64_t size = r + 1 <= f.dim[0] ? f.dim[r + 1] : 1;
        for (int c = 0; c < 3; ++c)
            affine[r][c] = r == c ? zoom : 0.0;
        affine[r][3] = -((double)(size - 1) / 2.0) * zoom;
    }
}

} // namespace

void nifti_world_affine(const nifti_facts &facts, double affine[3][4]) {
    if (sform_affine(facts, affine)) return;
    if (qform_affine(facts, affine)) return;
    base_affine(facts, affine);
}

void nifti_axes_of_affine(const double affine[3][4], nifti_axes *axes) {
    Transform linear;
    make_identity_transform(&linear);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            Transform_elem(linear, r, c) = affine[r][c];
    General_transform transform;
    create_linear_transform(&transform, &linear);
    // The decomposition every volume file's geometry goes through: x, y and
    // z are dimensions 0, 1 and 2 here, and a step is negative when its
    // column points back along its own axis.
    const int spatial_axes[3] = {0, 1, 2};
    convert_transform_to_starts_and_steps(&transform, 3, nullptr, spatial_axes, axes->start,
                                          axes->step, axes->cosine);
    delete_general_transform(&transform);
}

void nifti_affine_of_axes(const nifti_axes &axes, double affine[3][4]) {
    for (int r = 0; r < 3; ++r) {
        affine[r][3] = 0.0;
        for (int c = 0; c < 3; ++c) {
            affine[r][c] = axes.cosine[c][r] * axes.step[c];
            affine[r][3] += axes.cosine[c][r] * axes.start[c];
        }
    }
}

double nifti_seconds_per_time_unit(const nifti_facts &facts) {
    switch (facts.xyzt_units & 0x38) {
    case NIFTI_UNITS_MSEC:
        return 1.0e-3;
    case NIFTI_UNITS_USEC:
        return 1.0e-6;
    default:
        return 1.0;
    }
}

void nifti_time_axis(const nifti_facts &facts, double *step, double *start) {
    double factor = nifti_seconds_per_time_unit(facts);
    *step = usable_spacing(facts.pixdim[4]) * factor;
    *start = std::isfinite(facts.toffset) ? facts.toffset * factor : 0.0;
}

void nifti_set_forms(const double affine[3][4], double srow[3][4], double quatern[3],
                     double qoffset[3], double pixdim[4]) {
    nifti_dmat44 m;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m.m[r][c] = r < 3 ? affine[r][c] : (c == 3 ? 1.0 : 0.0);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            srow[r][c] = affine[r][c];
    double qfac = 1.0;
    nifti_dmat44_to_quatern(m, &quatern[0], &quatern[1], &quatern[2], &qoffset[0], &qoffset[1],
                            &qoffset[2], &pixdim[1], &pixdim[2], &pixdim[3], &qfac);
    pixdim[0] = qfac;
}
