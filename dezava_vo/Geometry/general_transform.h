#ifndef DEZAVA_VO_GENERAL_TRANSFORM_H
#define DEZAVA_VO_GENERAL_TRANSFORM_H

// The one type for every spatial mapping: linear, thin-plate spline, user
// functions, a concatenation of parts, or a grid of displacements held in a
// volume. Every kind applies forwards and backwards, copies, inverts and
// concatenates. Inversion only flips inverse_flag; evaluation then runs the
// kind's inverse method.

#include <cstddef>

#include "Prog_utils/basic.h"
#include "Geometry/transforms.h"

struct volume_struct;
typedef volume_struct *Volume;

typedef enum {
    LINEAR = 0,
    THIN_PLATE_SPLINE = 1,
    USER_TRANSFORM = 2,
    CONCATENATED_TRANSFORM = 3,
    GRID_TRANSFORM = 4
} Transform_types;

typedef void (*User_transform_function)(void *user_data, Real x, Real y, Real z,
                                        Real *x_transformed, Real *y_transformed,
                                        Real *z_transformed);

// The record owns everything its pointers reach: both matrices, the spline
// arrays, the user data block, the parts of a concatenation and the grid's
// displacement volume. The two matrices of a linear record are kept
// mutually inverse.
struct General_transform {
    Transform_types type;
    BOOLEAN inverse_flag;

    // LINEAR
    Transform *linear_transform;
    Transform *inverse_linear_transform;

    // THIN_PLATE_SPLINE: points is n_points by n_dimensions, displacements
    // (the weights) n_points + n_dimensions + 1 by n_dimensions.
    int n_points;
    int n_dimensions;
    Real **points;
    Real **displacements;

    // GRID_TRANSFORM: three spatial dimensions and one vector dimension of 3.
    Volume displacement_volume;

    // USER_TRANSFORM
    void *user_data;
    size_t size_user_data;
    User_transform_function user_transform_function;
    User_transform_function user_inverse_transform_function;

    // CONCATENATED_TRANSFORM: parts applied in array order.
    int n_transforms;
    General_transform *transforms;
};
typedef General_transform VIO_General_transform;

// Creation. Each fills a record the caller has not filled before (or has
// deleted); the record must later go to delete_general_transform.

// LINEAR: a copy of linear_transform and its inverse; both matrices are the
// identity when linear_transform is null or singular.
void create_linear_transform(General_transform *transform, const Transform *linear_transform);

// THIN_PLATE_SPLINE from n_points landmarks (n_points by n_dimensions) and
// the weights (n_points + n_dimensions + 1 rows of n_dimensions). A count of
// dimensions outside 1..3 or a negative n_points is refused with a message
// and gives the identity linear transform.
void create_thin_plate_transform_real(General_transform *transform, int n_dimensions, int n_points,
                                      Real **points, Real **displacements);
void create_thin_plate_transform(General_transform *transform, int n_dimensions, int n_points,
                                 float **points, float **displacements);

// GRID_TRANSFORM over a copy of the volume, whose four dimensions must be
// xspace, yspace and zspace once each and one vector dimension of size 3 (it
// is renamed "vector_dimension"). A volume that does not qualify, or cannot
// be copied, is refused with a message and gives the identity linear
// transform.
void create_grid_transform(General_transform *transform, Volume displacement_volume);

// The same, taking the volume itself: the record deletes it later. A refused
// volume stays the caller's.
void create_grid_transform_no_copy(General_transform *transform, Volume displacement_volume);

// USER_TRANSFORM: copies size_user_data bytes of user_data into a block the
// record owns.
void create_user_transform(General_transform *transform, void *user_data, size_t size_user_data,
                           User_transform_function transform_function,
                           User_transform_function inverse_transform_function);

// Accessors.
Transform_types get_transform_type(const General_transform *transform);

// n_transforms of a concatenation, else 1.
int get_n_concated_transforms(const General_transform *transform);

// Part n of a concatenation, or the transform itself for n = 0 of any other
// kind; null after an internal error for n out of range.
General_transform *get_nth_general_transform(General_transform *transform, int n);

// The matrix that maps forwards (the inverse one when inverse_flag is set),
// and the other one; null after an internal error for other kinds.
Transform *get_linear_transform_ptr(General_transform *transform);
Transform *get_inverse_linear_transform_ptr(General_transform *transform);

// Application. A linear record is applied inline (it maps every voxel of
// every volume); other kinds go through transform_or_invert_point.

// Applies the record's data forwards, or backwards when inverse is TRUE.
void transform_or_invert_point(const General_transform *transform, BOOLEAN inverse, Real x, Real y,
                               Real z, Real *x_transformed, Real *y_transformed,
                               Real *z_transformed);

inline void general_transform_point(const General_transform *transform, Real x, Real y, Real z,
                                    Real *x_transformed, Real *y_transformed, Real *z_transformed) {
    const Transform *matrix = nullptr;
    if (transform->type == LINEAR)
        matrix = transform->inverse_flag ? transform->inverse_linear_transform
                                         : transform->linear_transform;
    if (matrix != nullptr)
        transform_point(matrix, x, y, z, x_transformed, y_transformed, z_transformed);
    else
        transform_or_invert_point(transform, transform->inverse_flag, x, y, z, x_transformed,
                                  y_transformed, z_transformed);
}

inline void general_inverse_transform_point(const General_transform *transform, Real x, Real y,
                                            Real z, Real *x_transformed, Real *y_transformed,
                                            Real *z_transformed) {
    const Transform *matrix = nullptr;
    if (transform->type == LINEAR)
        matrix = transform->inverse_flag ? transform->linear_transform
                                         : transform->inverse_linear_transform;
    if (matrix != nullptr)
        transform_point(matrix, x, y, z, x_transformed, y_transformed, z_transformed);
    else
        transform_or_invert_point(transform, !transform->inverse_flag, x, y, z, x_transformed,
                                  y_transformed, z_transformed);
}

// Deep copies; with invert_it the copy stands for the inverse. A linear copy
// never has inverse_flag set: the inversion is folded into its matrices.
void copy_and_invert_transform(const General_transform *transform, BOOLEAN invert_it,
                               General_transform *copy);
void copy_general_transform(const General_transform *transform, General_transform *copy);
void create_inverse_general_transform(const General_transform *transform,
                                      General_transform *inverse);

// Toggles inverse_flag in place.
void invert_general_transform(General_transform *transform);

// result applies first, then second; adjacent linear parts are merged into
// one. result may be the same record as either argument (or both): its old
// contents are freed once the result is built.
void concat_general_transforms(const General_transform *first, const General_transform *second,
                               General_transform *result);

// Frees what the record owns and leaves it holding nothing.
void delete_general_transform(General_transform *transform);

#endif
