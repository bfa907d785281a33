#ifndef DEZAVA_VO_REGISTER_IMAGE_H
#define DEZAVA_VO_REGISTER_IMAGE_H

// Inside the registration: a volume's real values as a plain array of
// floats on its grid, and the interpolation the costs read it with. Every
// level of the pyramid is one of these.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "Prog_utils/basic.h"
#include "Prog_utils/shared_runs.h"
#include "Volumes/volume.h"

// A vector whose new elements are left unset rather than zeroed: images are
// filled by threads right after, and zeroing first would leave the first
// touch of every page (the kernel's clearing of it) to one thread.
template <typename T> struct unset_allocator : std::allocator<T> {
    template <typename U> struct rebind {
        using other = unset_allocator<U>;
    };
    unset_allocator() = default;
    template <typename U> unset_allocator(const unset_allocator<U> &) {}
    template <typename U> void construct(U *place) { ::new ((void *)place) U; }
    template <typename U, typename... A> void construct(U *place, A &&...arguments) {
        ::new ((void *)place) U(std::forward<A>(arguments)...);
    }
};
using image_values = std::vector<float, unset_allocator<float>>;

struct register_image {
    int n[3] = {0, 0, 0};   // voxels along the dimensions of x, y and z
    Real to_world[3][4]{};  // voxel (i, j, k, 1) to world
    Real to_voxel[3][4]{};  // and back
    image_values values; // i fastest, then j, then k
    // Empty, or one byte a voxel: 1 where the image's mask holds.
    std::vector<unsigned char> mask;
    // The least and largest value (inside the mask when there is one), kept
    // by whatever fills the values; a level keeps its image's.
    Real low = 0.0, high = 0.0;

    int64_t index(int i, int j, int k) const { return ((int64_t)k * n[1] + j) * n[0] + i; }
    int64_t n_voxels() const { return (int64_t)n[0] * n[1] * n[2]; }
    // The world position of voxel (i, j, k).
    void world_of(Real i, Real j, Real k, Real world[3]) const {
        for (int r = 0; r < 3; ++r)
            world[r] = to_world[r][0] * i + to_world[r][1] * j + to_world[r][2] * k + to_world[r][3];
    }
    // The length of a voxel step along each of the three dimensions, in mm.
    void steps(Real step[3]) const;
};

// work(first, end) on runs of [0, n) shared among n_threads threads (see
// run_shared_runs), for work that writes disjoint parts of its results.
template <typename F> void share_runs(int64_t n, int64_t per_run, int n_threads, F &work) {
    run_shared_runs(
        n, per_run, n_threads, nullptr,
        [](void *data, int64_t first, int64_t end, int) { (*static_cast<F *>(data))(first, end); },
        &work);
}

// The real values of a 3-D volume (in memory or cached) on its grid, and
// their range; values that are not finite become 0. The volume must have x,
// y and z. Threads share the slices of a volume in memory.
Status image_of_volume(Volume volume, int n_threads, register_image *image);

// image.mask from a mask volume on any grid: each voxel's centre looked up
// at the mask's nearest voxel, inside where that holds 0.5 or more (outside
// the mask's grid counts as outside); the image's range becomes that of the
// voxels inside. The number of voxels inside.
int64_t set_image_mask(register_image *image, Volume mask, int n_threads);

// Trilinear interpolation at voxel position (x, y, z), with the gradient in
// voxel units when gradient is not null. FALSE outside the box of voxel
// centres, [0, n - 1] along each axis (every axis has two voxels or more).
inline bool interpolate_image(const register_image &image, Real x, Real y, Real z, Real *value,
                              Real gradient[3]) {
    const int nx = image.n[0], ny = image.n[1], nz = image.n[2];
    if (!(x >= 0.0 && y >= 0.0 && z >= 0.0 && x <= nx - 1 && y <= ny - 1 && z <= nz - 1))
        return false;
    int i = (int)x, j = (int)y, k = (int)z;
    // The last voxel centre belongs to the cell before it.
    if (i > nx - 2) i = nx - 2;
    if (j > ny - 2) j = ny - 2;
    if (k > nz - 2) k = nz - 2;
    const Real u = x - i, v = y - j, w = z - k;
    const int64_t sy = nx, sz = (int64_t)nx * ny;
    const float *p = image.values.data() + image.index(i, j, k);
    const Real c000 = p[0], c100 = p[1], c010 = p[sy], c110 = p[sy + 1];
    const Real c001 = p[sz], c101 = p[sz + 1], c011 = p[sz + sy], c111 = p[sz + sy + 1];
    // Along x, then y, then z; the partial blends give the gradient.
    const Real c00 = c000 + u * (c100 - c000), c10 = c010 + u * (c110 - c010);
    const Real c01 = c001 + u * (c101 - c001), c11 = c011 + u * (c111 - c011);
    const Real c0 = c00 + v * (c10 - c00), c1 = c01 + v * (c11 - c01);
    *value = c0 + w * (c1 - c0);
    if (gradient != nullptr) {
        const Real dx0 = (c100 - c000) + v * ((c110 - c010) - (c100 - c000));
        const Real dx1 = (c101 - c001) + v * ((c111 - c011) - (c101 - c001));
        gradient[0] = dx0 + w * (dx1 - dx0);
        gradient[1] = (c10 - c00) + w * ((c11 - c01) - (c10 - c00));
        gradient[2] = c1 - c0;
    }
    return true;
}

// TRUE when the image has no mask or its mask holds at the voxel nearest to
// (x, y, z), a point inside the box of voxel centres.
inline bool image_mask_holds(const register_image &image, Real x, Real y, Real z) {
    if (image.mask.empty()) return true;
    const int i = (int)(x + 0.5), j = (int)(y + 0.5), k = (int)(z + 0.5);
    return image.mask[(size_t)image.index(i, j, k)] != 0;
}

#endif
