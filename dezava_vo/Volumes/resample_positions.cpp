// Where the points of the result come from in the source: one voxel-to-voxel
// matrix walked along rows for linear transforms, each point carried through
// the transform otherwise, or a coarser lattice of carried points.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Prog_utils/alloc.h"
#include "Prog_utils/messages.h"
#include "Prog_utils/shared_runs.h"
#include "Volumes/resample_internal.h"
#include "Volumes/voxel_to_world.h"

namespace {

// A 3 by 4 affine map: rows of (x, y, z, translation).
struct affine_map {
    Real m[3][4];
};

bool is_affine(const Transform &t) {
    return Transform_elem(t, 3, 0) == 0.0 && Transform_elem(t, 3, 1) == 0.0 &&
           Transform_elem(t, 3, 2) == 0.0 && Transform_elem(t, 3, 3) == 1.0;
}

affine_map affine_of(const Transform &t) {
    affine_map a;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j)
            a.m[i][j] = Transform_elem(t, i, j);
    return a;
}

// second applied after first.
affine_map compose(const affine_map &first, const affine_map &second) {
    affine_map r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j) {
            Real sum = j == 3 ? second.m[i][3] : 0.0;
            for (int k = 0; k < 3; ++k)
                sum += second.m[i][k] * first.m[k][j];
            r.m[i][j] = sum;
        }
    return r;
}

bool all_finite(const affine_map &a) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j)
            if (!std::isfinite(a.m[i][j])) return false;
    return true;
}

// The determinant of the linear part against the product of its column
// lengths (at most 1): near 0 the map squashes space onto a plane.
Real relative_determinant(const affine_map &a) {
    const Real(*m)[4] = a.m;
    const Real det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                     m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                     m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    Real lengths = 1.0;
    for (int j = 0; j < 3; ++j)
        lengths *= std::sqrt(m[0][j] * m[0][j] + m[1][j] * m[1][j] + m[2][j] * m[2][j]);
    return lengths > 0.0 ? std::fabs(det) / lengths : 0.0;
}

// The result's spatial voxel (a, b, c), in its volume order, as the x, y, z
// voxel coordinates its voxel-to-world transform takes; and the source's x,
// y, z voxel coordinates back in its volume order.
affine_map from_volume_order(const resample_axes &axes) {
    affine_map p{};
    for (int k = 0; k < 3; ++k)
        p.m[axes.world_axis[k]][k] = 1.0;
    return p;
}

affine_map to_volume_order(const resample_axes &axes) {
    affine_map p{};
    for (int k = 0; k < 3; ++k)
        p.m[k][axes.world_axis[k]] = 1.0;
    return p;
}

// Rounding leaves the product of a grid's mapping and its inverse a hair
// away from whole numbers; such entries are made whole, so that the identity
// onto a source's own grid lands on its voxel centres. The change is far
// below 1e-9 voxel.
void snap_to_whole_numbers(affine_map *a) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j) {
            const Real whole = std::nearbyint(a->m[i][j]);
            if (std::fabs(a->m[i][j] - whole) <= 1e-13 * std::fmax(1.0, std::fabs(whole)))
                a->m[i][j] = whole;
        }
}

// The linear parts of a transform that must be invertible, all of them.
bool linear_parts_invertible(General_transform *transform) {
    if (transform == nullptr) return true;
    switch (get_transform_type(transform)) {
    case LINEAR: {
        const Transform *forward = get_linear_transform_ptr(transform);
        const affine_map a = affine_of(*forward);
        return all_finite(a) && relative_determinant(a) > 1e-12;
    }
    case CONCATENATED_TRANSFORM:
        for (int n = 0; n < get_n_concated_transforms(transform); ++n)
            if (!linear_parts_invertible(get_nth_general_transform(transform, n))) return false;
        return true;
    default:
        return true;
    }
}

// The affine map of a linear general transform in the direction asked; false
// for other kinds and projective matrices.
bool affine_of_linear(General_transform *transform, bool inverse, affine_map *map) {
    if (get_transform_type(transform) != LINEAR) return false;
    const Transform *matrix =
        inverse ? get_inverse_linear_transform_ptr(transform) : get_linear_transform_ptr(transform);
    if (matrix == nullptr || !is_affine(*matrix)) return false;
    *map = affine_of(*matrix);
    return true;
}

// The world point of the result's spatial voxel (a, b, c).
void target_world(const resample_plan *plan, Real a, Real b, Real c, Real world[3]) {
    Real out_xyz[3];
    const resample_axes &out = plan->output_axes;
    out_xyz[out.world_axis[0]] = a;
    out_xyz[out.world_axis[1]] = b;
    out_xyz[out.world_axis[2]] = c;
    general_transform_point(&plan->output->voxel_to_world_transform, out_xyz[0], out_xyz[1],
                            out_xyz[2], &world[0], &world[1], &world[2]);
}

// A world point through the transform, in place.
void carry_world(const resample_plan *plan, Real p[3]) {
    if (plan->transform == nullptr) return;
    if (plan->carry_back_through_inverse)
        general_inverse_transform_point(plan->transform, p[0], p[1], p[2], &p[0], &p[1], &p[2]);
    else
        general_transform_point(plan->transform, p[0], p[1], p[2], &p[0], &p[1], &p[2]);
}

// A world point as the source's spatial voxel, in its volume order, in place.
void source_voxel(const resample_plan *plan, Real p[3]) {
    Real source_xyz[3];
    general_inverse_transform_point(&plan->source->voxel_to_world_transform, p[0], p[1], p[2],
                                    &source_xyz[0], &source_xyz[1], &source_xyz[2]);
    const resample_axes &src = plan->source_axes;
    for (int k = 0; k < 3; ++k)
        p[k] = source_xyz[src.world_axis[k]];
}

void carry_point(const resample_plan *plan, Real a, Real b, Real c, Real position[3]) {
    target_world(plan, a, b, c, position);
    carry_world(plan, position);
    source_voxel(plan, position);
}

} // namespace

BOOLEAN get_resample_axes(Volume volume, resample_axes *axes) {
    int n = 0;
    int sizes[MAX_DIMENSIONS];
    get_volume_sizes(volume, sizes);
    for (int d = 0; d < get_volume_n_dimensions(volume); ++d)
        for (int c = 0; c < 3; ++c)
            if (volume->spatial_axes[c] == d && n < 3) {
                axes->dims[n] = d;
                axes->world_axis[n] = c;
                axes->sizes[n] = sizes[d];
                ++n;
            }
    return n == 3;
}

Status plan_linear_positions(resample_plan *plan, BOOLEAN *linear) {
    *linear = FALSE;
    if (!linear_parts_invertible(plan->transform)) {
        print_error("resample_volume(): the linear transform is singular or not finite.\n");
        return ERROR;
    }
    // Both grids' transforms are brought up to date here, before any thread
    // reads them.
    General_transform *out_v2w = get_voxel_to_world_transform(plan->output);
    General_transform *src_v2w = get_voxel_to_world_transform(plan->source);

    affine_map grid, to_source, carried;
    if (!affine_of_linear(out_v2w, false, &grid) || !affine_of_linear(src_v2w, true, &to_source))
        return OK;
    if (plan->transform == nullptr) {
        carried = affine_map{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}};
    } else if (!affine_of_linear(plan->transform, plan->carry_back_through_inverse != FALSE,
                                 &carried)) {
        return OK;
    }
    affine_map m = compose(from_volume_order(plan->output_axes), grid);
    m = compose(m, carried);
    m = compose(m, to_source);
    m = compose(m, to_volume_order(plan->source_axes));
    if (!all_finite(m)) {
        print_error("resample_volume(): the grids and transform give no finite mapping.\n");
        return ERROR;
    }
    snap_to_whole_numbers(&m);
    std::memcpy(plan->matrix, m.m, sizeof(plan->matrix));
    *linear = TRUE;
    return OK;
}

void compute_row_positions(const resample_plan *plan, int a, int b, int c0, int n,
                           Real positions[]) {
    if (!plan->linear && is_forward_spline_3d(plan->transform, plan->carry_back_through_inverse)) {
        // The spline takes the run's points together; the same points.
        for (int c = 0; c < n; ++c)
            target_world(plan, a, b, c0 + c, positions + 3 * (int64_t)c);
        spline_transform_points(plan->transform, n, positions);
        for (int c = 0; c < n; ++c)
            source_voxel(plan, positions + 3 * (int64_t)c);
        return;
    }
    if (!plan->linear) {
        for (int c = 0; c < n; ++c)
            carry_point(plan, a, b, c0 + c, positions + 3 * (int64_t)c);
        return;
    }
    // The row's origin and step come from the one matrix; each point is the
    // origin plus c steps: no product of the matrix per point, and the same
    // point whichever run of the row it falls in.
    const Real(*m)[4] = plan->matrix;
    Real origin[3], step[3];
    for (int i = 0; i < 3; ++i) {
        origin[i] = m[i][0] * a + m[i][1] * b + m[i][3];
        step[i] = m[i][2];
    }
    for (int c = 0; c < n; ++c) {
        Real *q = positions + 3 * (int64_t)c;
        const Real along = c0 + c;
        q[0] = origin[0] + along * step[0];
        q[1] = origin[1] + along * step[1];
        q[2] = origin[2] + along * step[2];
    }
}

void compute_exact_position(const resample_plan *plan, int a, int b, int c, Real position[3]) {
    carry_point(plan, a, b, c, position);
}

// ---- The lattice -----------------------------------------------------------

resample_lattice::~resample_lattice() {
    if (points_ != nullptr) FREE(points_);
}

namespace {

struct lattice_build {
    const resample_plan *plan;
    int step;
    const int *nodes;
    const int *sizes;
    Real *points;
};

// Node n along an axis sits at voxel n * step, the last at the last voxel.
int node_voxel(int n, int step, int size) {
    const int64_t voxel = (int64_t)n * step;
    return voxel < size - 1 ? (int)voxel : size - 1;
}

void build_lattice_planes(void *data, int64_t first, int64_t last, int) {
    const lattice_build *build = static_cast<const lattice_build *>(data);
    for (int64_t na = first; na < last; ++na) {
        const int a = node_voxel((int)na, build->step, build->sizes[0]);
        for (int nb = 0; nb < build->nodes[1]; ++nb) {
            const int b = node_voxel(nb, build->step, build->sizes[1]);
            for (int nc = 0; nc < build->nodes[2]; ++nc) {
                const int c = node_voxel(nc, build->step, build->sizes[2]);
                const int64_t index = ((na * build->nodes[1] + nb) * build->nodes[2] + nc) * 3;
                carry_point(build->plan, a, b, c, build->points + index);
            }
        }
    }
}

} // namespace

Status resample_lattice::build(const resample_plan *plan, int n_threads) {
    step_ = plan->lattice_step;
    int64_t n_points = 3;
    for (int d = 0; d < 3; ++d) {
        sizes_[d] = plan->output_axes.sizes[d];
        // Enough nodes that the last lies on the last voxel.
        nodes_[d] = (int)((sizes_[d] - 1 + (int64_t)step_ - 1) / step_) + 1;
        n_points *= nodes_[d];
    }
    ALLOC(points_, n_points);
    if (points_ == nullptr) {
        print_error("resample_volume(): no memory for a lattice of %lld points.\n",
                    (long long)(n_points / 3));
        return ERROR;
    }
    lattice_build data{plan, step_, nodes_, sizes_, points_};
    run_shared_runs(nodes_[0], 1, n_threads, nullptr, build_lattice_planes, &data);
    return OK;
}

int resample_lattice::node_index(int axis, int index, Real *fraction) const {
    // The cell from node n to node n + 1 that holds index; a node itself is
    // taken whole (fraction 0), so points on nodes are the carried ones.
    int n = index / step_;
    if (n > nodes_[axis] - 1) n = nodes_[axis] - 1;
    const int from = node_voxel(n, step_, sizes_[axis]);
    const int to = n + 1 < nodes_[axis] ? node_voxel(n + 1, step_, sizes_[axis]) : from;
    if (index == to && to != from) {
        *fraction = 0.0;
        return n + 1;
    }
    *fraction = to > from ? (Real)(index - from) / (Real)(to - from) : 0.0;
    return n;
}

void resample_lattice::row_positions(int a, int b, int c0, int n, Real positions[]) const {
    Real fa, fb;
    const int na = node_index(0, a, &fa), nb = node_index(1, b, &fb);
    const int na1 = std::min(na + 1, nodes_[0] - 1), nb1 = std::min(nb + 1, nodes_[1] - 1);
    auto node = [&](int ia, int ib, int ic) {
        return points_ + ((int64_t)(ia * nodes_[1] + ib) * nodes_[2] + ic) * 3;
    };
    // The row's line of nodes, bilinear between the four neighbouring lines.
    for (int c = c0; c < c0 + n; ++c) {
        Real fc;
        const int nc = node_index(2, c, &fc);
        const int nc1 = std::min(nc + 1, nodes_[2] - 1);
        for (int i = 0; i < 3; ++i) {
            Real at[2];
            for (int e = 0; e < 2; ++e) {
                const int ic = e == 0 ? nc : nc1;
                const Real p00 = node(na, nb, ic)[i], p01 = node(na, nb1, ic)[i];
                const Real p10 = node(na1, nb, ic)[i], p11 = node(na1, nb1, ic)[i];
                const Real p0 = p00 + fb * (p01 - p00), p1 = p10 + fb * (p11 - p10);
                at[e] = p0 + fa * (p1 - p0);
            }
            positions[3 * (int64_t)(c - c0) + i] = at[0] + fc * (at[1] - at[0]);
        }
    }
}
