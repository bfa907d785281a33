/*
 * Samples a volume at each point of a polygon mesh and writes one or more values per point into
 * the caller's array. make_pattern fixes each point's sample offsets once: the point itself,
 * points along its normal, points towards the matching point of an outer mesh, or points in a
 * ball. VolumeSampler turns world positions into voxel coordinates and evaluates them, with a
 * precomputed matrix when the mapping is linear. PointSamples joins the two for one point.
 * sample_points then reduces a point's samples to their mean or to their most frequent rounded
 * label, over pieces of the points that run_in_pieces may spread over threads.
 */
#include "Volumes/sample_volume_on_polygons.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <new>
#include <vector>

#include "Geometry/polygon_normals_threads.h"
#include "Objects/polygons.h"
#include "Prog_utils/alloc.h"
#include "Prog_utils/messages.h"
#include "Volumes/evaluate_volume.h"
#include "Volumes/parallel_pieces.h"
#include "Volumes/volume_access.h"
#include "Volumes/voxel_to_world.h"

namespace {

const char *const caller = "sample_volume_on_polygons";

// Offsets of the samples of one point, worked out once: along the normal,
// fractions towards the outer surface, or steps in the ball.
struct SamplePattern {
    // n_samples, start, voxel_of and place all branch on kind, and the fields below are filled
    // only for the kinds that use them.
    Sample_kinds kind = VERTEX_SAMPLES;
    std::vector<Real> along;         // normal: offsets; between: fractions
    std::vector<Real> ball;          // ball: three coordinates per sample
    const Vector *normals = nullptr; // normal kind
    const Point *outer = nullptr;    // between kind

    // Ball samples store three coordinates each, so 21 ball entries are 7 samples. A vertex is its
    // own single sample.
    int n_samples() const {
        return kind == VERTEX_SAMPLES ? 1
               : kind == BALL_SAMPLES ? (int)ball.size() / 3
                                      : (int)along.size();
    }

    // Where the samples of point p start, and the step that `along` scales
    // (the unit normal, or the way to the outer point).
    void start(const Point &point, int p, Real base[3], Real step[3]) const {
        // Vertex and ball samples keep a zero step, so along never moves them.
        for (int c = 0; c < 3; ++c) {
            base[c] = point.coords[c];
            step[c] = 0.0;
        }
        if (kind == NORMAL_SAMPLES) {
            Real n[3] = {normals[p].coords[0], normals[p].coords[1], normals[p].coords[2]};
            Real length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
            // A zero-length normal leaves the step zero, so every normal sample of that point
            // falls on the point itself.
            if (length > 0.0)
                for (int c = 0; c < 3; ++c)
                    step[c] = n[c] / length;
        } else if (kind == BETWEEN_SAMPLES) {
            for (int c = 0; c < 3; ++c)
                step[c] = outer[p].coords[c] - base[c];
        }
    }

    // For a linear mapping: the ball's offsets in voxel coordinates (n_dims
    // per sample), and sample s of a point whose base and step are in voxel
    // coordinates.
    std::vector<Real> ball_voxel;
    // Set from the sampler's dimension count before sampling starts.
    int n_dims = 0;

    void voxel_of(const Real base[MAX_DIMENSIONS], const Real step[], int s,
                  Real voxel[MAX_DIMENSIONS]) const {
        // Every slot: a copy of fixed size is a few moves, not a call.
        for (int d = 0; d < MAX_DIMENSIONS; ++d)
            voxel[d] = base[d];
        // Non-spatial dimensions keep base's values; only the first n_dims coordinates move.
        if (kind == NORMAL_SAMPLES || kind == BETWEEN_SAMPLES)
            for (int d = 0; d < n_dims; ++d)
                voxel[d] += along[s] * step[d];
        else if (kind == BALL_SAMPLES)
            for (int d = 0; d < n_dims; ++d)
                voxel[d] += ball_voxel[(size_t)s * n_dims + d];
    }

    // Sample s of a point started as above.
    void place(const Real base[3], const Real step[3], int s, Real world[3]) const {
        for (int c = 0; c < 3; ++c)
            world[c] = base[c];
        if (kind == NORMAL_SAMPLES || kind == BETWEEN_SAMPLES) {
            for (int c = 0; c < 3; ++c)
                world[c] += along[s] * step[c];
        } else if (kind == BALL_SAMPLES) {
            for (int c = 0; c < 3; ++c)
                world[c] += ball[3 * s + c];
        }
    }
};

SamplePattern make_pattern(Sample_kinds kind, const sample_options_struct &o) {
    SamplePattern pattern;
    pattern.kind = kind;
    const int n = o.n_samples;
    // n samples are spread evenly from -depth to +depth along the normal. With n 3 and depth 2 the
    // offsets are -2, 0 and 2; with n 1 the offset is 0.
    if (kind == NORMAL_SAMPLES)
        for (int k = 0; k < n; ++k)
            pattern.along.push_back(n == 1 ? 0.0 : -o.depth + 2.0 * o.depth * k / (n - 1));
    // Fractions from 0 to 1: with n 3 they are 0, 0.5 and 1, and with n 1 the single sample is the
    // midpoint.
    if (kind == BETWEEN_SAMPLES)
        for (int k = 0; k < n; ++k)
            pattern.along.push_back(n == 1 ? 0.5 : (Real)k / (n - 1));
    if (kind == BALL_SAMPLES) {
        // The golden angle, in radians. Successive ball samples turn by it, which spreads them
        // round the sphere.
        const Real turn = M_PI * (3.0 - std::sqrt(5.0));
        // Sample 0 is always the centre. For n 1 the loop adds nothing, so (n - 1) is never a
        // divisor of zero.
        pattern.ball.assign(3, 0.0);
        for (int k = 1; k < n; ++k) {
            // z steps down from near 1 to near -1 in even slices of the sphere's height. across is
            // the radius of the circle at that height.
            Real z = 1.0 - 2.0 * (k - 0.5) / (n - 1), across = std::sqrt(1.0 - z * z);
            // The cube root makes the distances from the centre grow so that the samples fill the
            // ball's volume evenly. The last sample lies at the full radius.
            Real r = o.radius * std::cbrt((Real)k / (n - 1));
            pattern.ball.push_back(r * across * std::cos(k * turn));
            pattern.ball.push_back(r * across * std::sin(k * turn));
            pattern.ball.push_back(r * z);
        }
    }
    return pattern;
}

// What every sample needs of the volume.
struct VolumeSampler {
    Volume volume;
    int n_dims;
    int sizes[MAX_DIMENSIONS];
    BOOLEAN interpolating[MAX_DIMENSIONS];
    // With exactly three dimensions, all spatial, evaluate_volume gets a null flag list.
    bool all_spatial; // every dimension interpolates: evaluate's fast path
    int degrees;
    const bspline_volume_struct *bspline = nullptr; // B-splines in place of evaluate_volume
    Real fill_value = 0.0;
    // A linear mapping as one matrix from world to voxel coordinates (all
    // dimensions; the non-spatial ones 0), found by mapping the origin and
    // the three unit points.
    bool linear = false;
    Real to_voxel[MAX_DIMENSIONS][4];

    // Only a LINEAR voxel-to-world transform gets the matrix; others map each position through
    // convert_world_to_voxel. Column c is the image of the world unit point minus that of the
    // origin. For voxel = world / 2 + 5 the origin maps to 5 and the x unit point to 5.5, giving
    // 0.5 and translation 5.
    void start_linear() {
        if (get_transform_type(get_voxel_to_world_transform(volume)) != LINEAR) return;
        Real origin[MAX_DIMENSIONS], unit[MAX_DIMENSIONS];
        convert_world_to_voxel(volume, 0.0, 0.0, 0.0, origin);
        for (int c = 0; c < 3; ++c) {
            convert_world_to_voxel(volume, c == 0, c == 1, c == 2, unit);
            for (int d = 0; d < n_dims; ++d)
                to_voxel[d][c] = unit[d] - origin[d];
        }
        for (int d = 0; d < n_dims; ++d)
            to_voxel[d][3] = origin[d];
        linear = true;
    }

    // Fills voxel[0..n_dims) on the matrix path.
    void world_to_voxel(const Real world[3], Real voxel[]) const {
        if (!linear) {
            convert_world_to_voxel(volume, world[0], world[1], world[2], voxel);
            return;
        }
        for (int d = 0; d < n_dims; ++d)
            voxel[d] = to_voxel[d][0] * world[0] + to_voxel[d][1] * world[1] +
                       to_voxel[d][2] * world[2] + to_voxel[d][3];
    }

    // A direction in world coordinates to voxel coordinates (linear only).
    void vector_to_voxel(const Real vector[3], Real voxel[]) const {
        // There is no translation column, since a direction moves by the matrix alone.
        for (int d = 0; d < n_dims; ++d)
            voxel[d] = to_voxel[d][0] * vector[0] + to_voxel[d][1] * vector[1] +
                       to_voxel[d][2] * vector[2];
    }

    // The values at voxel coordinates (changed: moved onto the grid) into
    // values; false when they lie outside.
    bool evaluate_voxel(Real voxel[], Real values[]) const {
        for (int d = 0; d < n_dims; ++d) {
            if (!interpolating[d]) continue;
            // Samples within half a voxel of the grid count as inside and are then moved onto the
            // outer voxel's centre. With size 10, -0.3 is clamped to 0, while 9.6 is outside.
            // Non-spatial dimensions are neither tested nor moved.
            if (!(voxel[d] >= -0.5 && voxel[d] <= sizes[d] - 0.5)) return false;
            voxel[d] = std::min(std::max(voxel[d], 0.0), (Real)(sizes[d] - 1));
        }
        // With B-splines each frame gives one value, so values must hold n_frames entries.
        if (bspline != nullptr) {
            const Real at[3] = {voxel[bspline->spatial_dims[0]], voxel[bspline->spatial_dims[1]],
                                voxel[bspline->spatial_dims[2]]};
            for (int64_t frame = 0; frame < bspline->n_frames; ++frame)
                values[frame] = evaluate_bspline_volume(bspline, frame, at, fill_value);
            return true;
        }
        evaluate_volume(volume, voxel, all_spatial ? nullptr : interpolating, degrees, TRUE, 0.0,
                        values, nullptr, nullptr);
        return true;
    }

    // The value of a 3-D volume at spatial voxel coordinates on the grid.
    Real value_at(Real voxel[3]) const {
        // Used only by mean_of_samples_3d, whose three voxel coordinates are the spatial ones
        // already clamped.
        if (bspline != nullptr) return evaluate_bspline_volume(bspline, 0, voxel, fill_value);
        Real value;
        evaluate_volume(volume, voxel, nullptr, degrees, TRUE, 0.0, &value, nullptr, nullptr);
        return value;
    }
};

// The samples of one point: for a linear mapping worked out in voxel
// coordinates from the point's own and the pattern's, once per point;
// otherwise each through its world position.
class PointSamples {
  public:
    PointSamples(const VolumeSampler &sampler, const SamplePattern &pattern)
        : sampler_(sampler), pattern_(pattern) {}

    // Must be called for each point before evaluate. For a linear mapping the base and step go to
    // voxel coordinates once here, and each sample is then a few multiplies and adds.
    void start(const Point &point, int p) {
        pattern_.start(point, p, base_world_, step_world_);
        if (!sampler_.linear) return;
        sampler_.world_to_voxel(base_world_, base_);
        if (pattern_.kind == NORMAL_SAMPLES || pattern_.kind == BETWEEN_SAMPLES)
            sampler_.vector_to_voxel(step_world_, step_);
    }

    // The values of sample s into values; false when it lies outside.
    bool evaluate(int s, Real values[]) const {
        Real voxel[MAX_DIMENSIONS];
        if (sampler_.linear) {
            // voxel_of copies every slot of base_, and base_ is zero-initialised, so no slot is
            // left unset.
            pattern_.voxel_of(base_, step_, s, voxel);
        } else {
            Real world[3];
            pattern_.place(base_world_, step_world_, s, world);
            sampler_.world_to_voxel(world, voxel);
        }
        return sampler_.evaluate_voxel(voxel, values);
    }

  private:
    const VolumeSampler &sampler_;
    const SamplePattern &pattern_;
    Real base_world_[3], step_world_[3];
    Real base_[MAX_DIMENSIONS] = {}, step_[MAX_DIMENSIONS] = {};
};

// The label most of the values carry; the lowest of equally frequent ones.
Real most_frequent(std::vector<Real> &labels) {
    // Sorting puts equal labels next to each other, so each is counted in one run. Ties keep the
    // first run, the lowest label: {1, 2, 2, 3, 3} gives 2. labels must not be empty.
    std::sort(labels.begin(), labels.end());
    Real best = labels[0];
    size_t best_count = 0;
    for (size_t i = 0; i < labels.size();) {
        size_t j = i;
        while (j < labels.size() && labels[j] == labels[i])
            ++j;
        if (j - i > best_count) {
            best_count = j - i;
            best = labels[i];
        }
        i = j;
    }
    return best;
}

// The mean of one value per point, the common case, kept lean: the same
// sums as below.
void mean_of_samples(const VolumeSampler &sampler, const SamplePattern &pattern,
                     const polygons_struct *polygons, Real fill_value, int64_t first, int64_t end,
                     Real values[]) {
    const int n_samples = pattern.n_samples();
    PointSamples samples(sampler, pattern);
    for (int64_t p = first; p < end; ++p) {
        Real sum = 0.0, value;
        int n_inside = 0;
        samples.start(polygons->points[p], (int)p);
        for (int s = 0; s < n_samples; ++s) {
            if (!samples.evaluate(s, &value)) continue;
            sum += value;
            ++n_inside;
        }
        // A point none of whose samples lie inside the volume gets fill_value.
        values[p] = n_inside > 0 ? sum / n_inside : fill_value;
    }
}

// The commonest case, a 3-D volume with a linear mapping and the mean of
// its one value, in three fixed dimensions: the same samples and sums as
// above in less than half the time (sampling a mesh is mostly this loop).
void mean_of_samples_3d(const VolumeSampler &sampler, const SamplePattern &pattern,
                        const polygons_struct *polygons, Real fill_value, int64_t first,
                        int64_t end, Real values[]) {
    // Rows 0 to 2 of the linear matrix. sample_points calls this only for a linear 3-D volume,
    // where the ball's offsets are already in ball_voxel.
    const Real(*m)[4] = sampler.to_voxel;
    const Real top[3] = {sampler.sizes[0] - 0.5, sampler.sizes[1] - 0.5, sampler.sizes[2] - 0.5};
    const Real last[3] = {sampler.sizes[0] - 1.0, sampler.sizes[1] - 1.0, sampler.sizes[2] - 1.0};
    const bool along = pattern.kind == NORMAL_SAMPLES || pattern.kind == BETWEEN_SAMPLES;
    const bool ball = pattern.kind == BALL_SAMPLES;
    const int n_samples = pattern.n_samples();
    for (int64_t p = first; p < end; ++p) {
        Real base_world[3], step_world[3], base[3], step[3];
        pattern.start(polygons->points[p], (int)p, base_world, step_world);
        for (int d = 0; d < 3; ++d) {
            base[d] = m[d][0] * base_world[0] + m[d][1] * base_world[1] + m[d][2] * base_world[2] +
                      m[d][3];
            step[d] = m[d][0] * step_world[0] + m[d][1] * step_world[1] + m[d][2] * step_world[2];
        }
        Real sum = 0.0;
        int n_inside = 0;
        for (int s = 0; s < n_samples; ++s) {
            Real voxel[3];
            bool inside = true;
            for (int d = 0; d < 3; ++d) {
                Real v = base[d];
                if (along) v += pattern.along[s] * step[d];
                if (ball) v += pattern.ball_voxel[3 * (size_t)s + d];
                // The same inside test and clamping as evaluate_voxel, unrolled for three
                // dimensions.
                inside = inside && v >= -0.5 && v <= top[d];
                voxel[d] = std::min(std::max(v, 0.0), last[d]);
            }
            if (!inside) continue;
            sum += sampler.value_at(voxel);
            ++n_inside;
        }
        values[p] = n_inside > 0 ? sum / n_inside : fill_value;
    }
}

void sample_points(const VolumeSampler &sampler, const SamplePattern &pattern,
                   const polygons_struct *polygons, const sample_options_struct &o, int n_values,
                   int64_t first, int64_t end, Real values[]) {
    // One value with the mean goes to the lean loops: the 3-D one for a linear mapping, the
    // general one otherwise.
    if (n_values == 1 && o.reduction == MEAN_OF_SAMPLES) {
        if (sampler.linear && sampler.n_dims == 3)
            mean_of_samples_3d(sampler, pattern, polygons, o.fill_value, first, end, values);
        else
            mean_of_samples(sampler, pattern, polygons, o.fill_value, first, end, values);
        return;
    }
    const int n_samples = pattern.n_samples();
    std::vector<Real> sample(n_values), sums(n_values);
    // labels is empty exactly when the reduction is the mean, and the loops below branch on that.
    std::vector<std::vector<Real>> labels(o.reduction == MOST_FREQUENT_OF_SAMPLES ? n_values : 0);
    PointSamples samples(sampler, pattern);
    for (int64_t p = first; p < end; ++p) {
        std::fill(sums.begin(), sums.end(), 0.0);
        for (std::vector<Real> &l : labels)
            l.clear();
        int n_inside = 0;
        samples.start(polygons->points[p], (int)p);
        for (int s = 0; s < n_samples; ++s) {
            if (!samples.evaluate(s, sample.data())) continue;
            ++n_inside;
            for (int v = 0; v < n_values; ++v) {
                // NaN samples still count as inside but give no label. A point whose samples are
                // all NaN gets fill_value under the most-frequent reduction.
                if (labels.empty())
                    sums[v] += sample[v];
                else if (!std::isnan(sample[v]))
                    labels[v].push_back(std::floor(sample[v] + 0.5));
            }
        }
        // Values are laid out point by point: point p's n_values values start at p * n_values.
        Real *out = &values[p * n_values];
        for (int v = 0; v < n_values; ++v) {
            if (labels.empty())
                out[v] = n_inside > 0 ? sums[v] / n_inside : o.fill_value;
            else
                out[v] = labels[v].empty() ? o.fill_value : most_frequent(labels[v]);
        }
    }
}

bool indices_are_points(const polygons_struct *polygons) {
    if (polygons->n_points < 0 || polygons->n_items < 0) return false;
    if (polygons->n_points > 0 && polygons->points == nullptr) return false;
    int previous = 0;
    // end_indices must not decrease. The last one bounds how many indices are read; with no
    // polygons, none are.
    for (int poly = 0; poly < polygons->n_items; ++poly) {
        int end = polygons->end_indices[poly];
        if (end < previous) return false;
        previous = end;
    }
    for (int k = 0; k < previous; ++k)
        if (polygons->indices[k] < 0 || polygons->indices[k] >= polygons->n_points) return false;
    return true;
}

bool options_usable(Sample_kinds kind, const sample_options_struct &o, polygons_struct *polygons) {
    if (kind < VERTEX_SAMPLES || kind > BALL_SAMPLES) {
        print_error("%s: unknown kind of sampling %d.\n", caller, (int)kind);
        return false;
    }
    // degrees_continuity runs from -1 to 2, and the B-splines are built with one degree more.
    if (o.degrees_continuity < -1 || o.degrees_continuity > 2) {
        print_error("%s: degrees of continuity %d, not -1 to 2.\n", caller, o.degrees_continuity);
        return false;
    }
    if (o.interpolation != EVALUATION_SPLINES && o.interpolation != PREFILTERED_BSPLINES) {
        print_error("%s: unknown interpolation %d.\n", caller, (int)o.interpolation);
        return false;
    }
    if (o.reduction != MEAN_OF_SAMPLES && o.reduction != MOST_FREQUENT_OF_SAMPLES) {
        print_error("%s: unknown reduction %d.\n", caller, (int)o.reduction);
        return false;
    }
    // A vertex sample ignores n_samples, so only the other kinds need at least one.
    if (kind != VERTEX_SAMPLES && o.n_samples < 1) {
        print_error("%s: %d samples per point; at least 1 is needed.\n", caller, o.n_samples);
        return false;
    }
    if (kind == NORMAL_SAMPLES && !(o.depth >= 0.0 && std::isfinite(o.depth))) {
        print_error("%s: the depth must be a number, 0 or more.\n", caller);
        return false;
    }
    if (kind == BALL_SAMPLES && !(o.radius >= 0.0 && std::isfinite(o.radius))) {
        print_error("%s: the radius must be a number, 0 or more.\n", caller);
        return false;
    }
    // The outer mesh must match the inner one point for point, since sample p walks to outer point
    // p.
    if (kind == BETWEEN_SAMPLES &&
        (o.outer == nullptr || !polygons_are_same_topology(polygons, o.outer))) {
        print_error("%s: the outer surface must have the points and polygons of the inner one.\n",
                    caller);
        return false;
    }
    return true;
}

} // namespace

void initialize_sample_options(sample_options_struct *options) {
    options->degrees_continuity = 0;
    options->reduction = MEAN_OF_SAMPLES;
    options->n_samples = 7;
    options->depth = 0.0;
    options->radius = 0.0;
    options->outer = nullptr;
    // By default a point with no sample inside the volume gets NaN.
    options->fill_value = std::numeric_limits<Real>::quiet_NaN();
    options->interpolation = EVALUATION_SPLINES;
}

int get_volume_n_sample_values(Volume volume) {
    if (volume == nullptr) return 0;
    int sizes[MAX_DIMENSIONS];
    get_volume_sizes(volume, sizes);
    int64_t n = 1;
    // Counts one value for each combination of the non-spatial dimensions: a 4-D volume with a
    // time axis of 5 gives 5, a 3-D one gives 1. A count beyond INT32_MAX gives 0, which the
    // caller rejects.
    for (int d = 0; d < get_volume_n_dimensions(volume); ++d) {
        bool spatial = false;
        for (int c = 0; c < N_DIMENSIONS; ++c)
            spatial = spatial || volume->spatial_axes[c] == d;
        if (!spatial) n *= sizes[d];
    }
    return n > INT32_MAX ? 0 : (int)n;
}

Status sample_volume_on_polygons(Volume volume, polygons_struct *polygons, Sample_kinds kind,
                                 const sample_options_struct *options, Real values[]) {
    sample_options_struct o;
    initialize_sample_options(&o);
    // The options are copied, so the defaults apply only when options is null.
    if (options != nullptr) o = *options;
    if (volume == nullptr || !volume_is_alloced(volume) || volume->spatial_axes[X_AXIS] < 0 ||
        volume->spatial_axes[Y_AXIS] < 0 || volume->spatial_axes[Z_AXIS] < 0) {
        print_error("%s: the volume must have voxels and xspace, yspace and zspace.\n", caller);
        return ERROR;
    }
    // The indices matter only where the mesh's normals are worked out.
    if (polygons == nullptr || polygons->n_points < 0 ||
        (polygons->n_points > 0 && polygons->points == nullptr) ||
        (kind == NORMAL_SAMPLES && polygons->normals == nullptr && !indices_are_points(polygons))) {
        print_error("%s: the polygons' indices do not all name their points.\n", caller);
        return ERROR;
    }
    if (!options_usable(kind, o, polygons)) return ERROR;
    const int n_values = get_volume_n_sample_values(volume);
    if (n_values < 1) {
        print_error("%s: the volume has no values to sample.\n", caller);
        return ERROR;
    }
    // An empty mesh succeeds without touching values.
    if (polygons->n_points == 0) return OK;

    Vector *computed_normals = nullptr;
    bspline_volume_struct bspline{};
    // The B-spline volume is built before the try block, so each later return deletes it.
    if (o.interpolation == PREFILTERED_BSPLINES &&
        create_bspline_volume(volume, o.degrees_continuity + 1, BSPLINE_CONSTANT, 0, &bspline) !=
            OK)
        return ERROR;
    Status status = OK;
    try {
        VolumeSampler sampler;
        sampler.volume = volume;
        sampler.n_dims = get_volume_n_dimensions(volume);
        get_volume_sizes(volume, sampler.sizes);
        sampler.all_spatial = sampler.n_dims == 3;
        for (int d = 0; d < sampler.n_dims; ++d)
            sampler.interpolating[d] = volume->spatial_axes[X_AXIS] == d ||
                                       volume->spatial_axes[Y_AXIS] == d ||
                                       volume->spatial_axes[Z_AXIS] == d;
        sampler.degrees = o.degrees_continuity;
        if (o.interpolation == PREFILTERED_BSPLINES) sampler.bspline = &bspline;
        sampler.fill_value = o.fill_value;
        sampler.start_linear();

        SamplePattern pattern = make_pattern(kind, o);
        if (kind == NORMAL_SAMPLES) {
            pattern.normals = polygons->normals;
            if (pattern.normals == nullptr) {
                // The mesh's own are computed on the side; the mesh stays as it was.
                polygons_struct with_normals = *polygons;
                ALLOC(computed_normals, polygons->n_points);
                if (computed_normals == nullptr) {
                    delete_bspline_volume(&bspline);
                    return ERROR;
                }
                with_normals.normals = computed_normals;
                compute_polygon_normals_on_threads(&with_normals);
                pattern.normals = computed_normals;
            }
        }
        if (kind == BETWEEN_SAMPLES) pattern.outer = o.outer->points;
        pattern.n_dims = sampler.n_dims;
        // For a linear mapping the ball's world offsets become voxel offsets once, shared by every
        // point.
        if (sampler.linear)
            for (size_t k = 0; k < pattern.ball.size() / 3; ++k) {
                Real offset[MAX_DIMENSIONS];
                sampler.vector_to_voxel(&pattern.ball[3 * k], offset);
                pattern.ball_voxel.insert(pattern.ball_voxel.end(), offset,
                                          offset + sampler.n_dims);
            }

        // Threads only where evaluation touches nothing shared: a linear
        // mapping (its inverse is then a matrix), and B-splines or voxels in
        // memory with one value per point (no work arrays from the
        // allocation layer).
        General_transform *transform = get_voxel_to_world_transform(volume);
        // Anything else runs on one thread, since 1 is passed in place of 0, the configured count.
        bool shared_out = get_transform_type(transform) == LINEAR &&
                          (sampler.bspline != nullptr ||
                           (get_volume_data_start(volume) != nullptr && n_values == 1));
        std::atomic<bool> short_of_memory{false};
        run_in_pieces(
            polygons->n_points, 4096, shared_out ? 0 : 1, [&](int64_t first, int64_t end) {
                try {
                    sample_points(sampler, pattern, polygons, o, n_values, first, end, values);
                } catch (const std::bad_alloc &) {
                    // work must not throw, so the failure is flagged and thrown again after every
                    // piece has run, reaching the catch below.
                    short_of_memory = true;
                }
            });
        if (short_of_memory) throw std::bad_alloc();
    } catch (const std::bad_alloc &) {
        print_error("%s: not enough memory.\n", caller);
        status = ERROR;
    }
    if (computed_normals != nullptr) FREE(computed_normals);
    delete_bspline_volume(&bspline);
    return status;
}
