#ifndef ZAVPL_SAMPLE_VOLUME_ON_POLYGONS_H
#define ZAVPL_SAMPLE_VOLUME_ON_POLYGONS_H

// Values of a volume sampled onto a surface: one value per point of a
// polygon mesh (per point and frame for a volume with dimensions beyond
// the three spatial ones), from samples taken at the point, along its
// normal, between it and the same point of a second surface, or in a ball
// around it. Samples are evaluated with evaluate_volume (nearest voxel,
// linear or cubic, falling to linear at the volume's edge) and reduced to
// their mean, or, for label volumes, to the most frequent label.
//
// A sample lies inside the volume when each of its spatial voxel
// coordinates is within half a voxel of the grid of voxel centres (from
// -0.5 to size - 0.5); it is evaluated at its place moved onto that grid,
// so samples in the outer half voxel take the values of the edge voxels.
// Samples outside are left out of the reduction; a point with no sample
// inside gets the fill value.

#include "Objects/objects.h"
#include "Volumes/bspline_volume.h"
#include "Volumes/volume.h"

typedef enum {
    VERTEX_SAMPLES = 0,  // at the point
    NORMAL_SAMPLES = 1,  // along the point's normal
    BETWEEN_SAMPLES = 2, // on the segment to the same point of the outer surface
    BALL_SAMPLES = 3     // in a ball around the point
} Sample_kinds;

typedef enum {
    MEAN_OF_SAMPLES = 0,
    // The label (the nearest integer to the value) most samples carry; of
    // equally frequent labels the lowest. Use nearest-voxel evaluation for
    // label volumes, so that every sample is a label.
    MOST_FREQUENT_OF_SAMPLES = 1
} Sample_reductions;

struct sample_options_struct {
    // evaluate_volume's degrees of continuity: -1 nearest voxel, 0 linear,
    // 1 quadratic, 2 cubic.
    int degrees_continuity;
    Sample_reductions reduction;
    // Samples per point for the normal, between and ball kinds (at least
    // 1). Sample k of n (from 0):
    // - normal: at offset -depth + 2 depth k / (n - 1) along the unit
    //   normal (0 for n = 1); the polygons' own normals, computed from the
    //   mesh when it has none;
    // - between: at fraction k / (n - 1) from the point to the outer
    //   surface's point (one half for n = 1);
    // - ball: sample 0 at the point; sample k >= 1 at distance
    //   radius * cbrt(k / (n - 1)) in the direction (sqrt(1 - z^2) cos a,
    //   sqrt(1 - z^2) sin a, z) with z = 1 - 2 (k - 1/2) / (n - 1) and
    //   a = k pi (3 - sqrt 5): a spiral that turns the directions evenly
    //   round the sphere, its radii spaced as in an evenly filled ball.
    int n_samples;
    Real depth;             // normal kind, in world units (at least 0)
    Real radius;            // ball kind, in world units (at least 0)
    polygons_struct *outer; // between kind: the outer surface, same topology
    Real fill_value;        // for points with no sample inside
    // EVALUATION_SPLINES: evaluate_volume of degrees_continuity.
    // PREFILTERED_BSPLINES: the B-spline of order degrees_continuity + 1
    // through the volume's values (Volumes/bspline_volume.h, the constant
    // boundary: coefficients mirrored about the edge voxels), what
    // scipy.ndimage's map_coordinates gives at the sample moved onto the
    // grid.
    Interpolation_kinds interpolation;
};

// Linear evaluation, the mean, 7 samples, depth and radius 0, no outer
// surface, fill value NaN, evaluate_volume's interpolation.
void initialize_sample_options(sample_options_struct *options);

// The number of values each point receives: the product of the sizes of
// the volume's dimensions that are not spatial (1 for a 3-D volume); 0 for
// null.
int get_volume_n_sample_values(Volume volume);

// Fills values[point * n + v], for each point of polygons and each of the
// n = get_volume_n_sample_values(volume) values, as the kind and the
// options say (options null: the defaults). The mesh is not changed.
// ERROR after a message, values untouched, for a volume without three
// spatial dimensions or voxels, options out of range, a missing outer
// surface or one of another topology, and for the normal kind a mesh
// without normals whose indices are not all its points' (the polygons
// give its normals; the other kinds use its points alone). Points are shared out over the threads
// of Volumes/parallel_pieces.h for 3-D volumes held in memory with a linear mapping; the values are
// the same whatever their number.
Status sample_volume_on_polygons(Volume volume, polygons_struct *polygons, Sample_kinds kind,
                                 const sample_options_struct *options, Real values[]);

#endif
