#ifndef DEZAVA_VO_DEFORMATION_FIELD_H
#define DEZAVA_VO_DEFORMATION_FIELD_H

// Inside the deformable registration: a displacement field on a voxel grid
// (three floats a voxel, in that grid's voxel units), the map x -> x + d(x),
// and what is done with such maps: looking them up between voxels,
// composing two, carrying an image through one, moving one onto another
// grid, and watching its Jacobian. Threads take whole slices, and each
// voxel's result depends on nothing else they do, so every result is the
// same whatever their number.

#include <cstdint>
#include <vector>

#include "Prog_utils/basic.h"
#include "Registration/register_image.h"

struct deformation_field {
    int n[3] = {0, 0, 0};
    std::vector<float> d; // (dx, dy, dz) of voxel (i, j, k) at 3 * index(i, j, k)

    int64_t index(int i, int j, int k) const { return ((int64_t)k * n[1] + j) * n[0] + i; }
    int64_t n_voxels() const { return (int64_t)n[0] * n[1] * n[2]; }
    // sizes of n voxels, every displacement 0.
    void reset(const int sizes[3]);
};

// The displacement at voxel position p, trilinear; positions beyond the
// grid take the displacement at its nearest edge.
void sample_field(const deformation_field &field, const Real p[3], Real out[3]);

// result(x) = a(x) + b(x + a(x)): first a's map, then b's. result must not
// be a or b.
void compose_fields(const deformation_field &a, const deformation_field &b, int n_threads,
                    deformation_field *result);

// out(x) = image(x + field(x)), trilinear, positions beyond the image taking
// its nearest edge; the image and the field share a grid.
void warp_image(const register_image &image, const deformation_field &field, int n_threads,
                image_values *out);

// field moved onto a grid of `sizes` voxels: the new voxel v lies at old
// voxel position to_old * (v, 1), and an old displacement d becomes
// vectors * d in new voxel units.
void regrid_field(const deformation_field &field, const Real to_old[3][4], const Real vectors[3][3],
                  const int sizes[3], int n_threads, deformation_field *result);

// The Jacobian determinant of x -> x + field(x) at every voxel, by central
// differences (one-sided at the edges).
void field_jacobians(const deformation_field &field, int n_threads, std::vector<float> *out);

// The least of those determinants.
Real least_jacobian(const deformation_field &field, int n_threads);

#endif
