// Creation of linear, thin-plate-spline and user transforms, and the
// accessors of every kind.

#include "Geometry/general_transform.h"

#include <cstring>

#include "Prog_utils/alloc.h"
#include "Prog_utils/messages.h"

void create_linear_transform(General_transform *transform, const Transform *linear_transform) {
    *transform = General_transform{};
    transform->type = LINEAR;
    transform->inverse_flag = FALSE;
    ALLOC(transform->linear_transform, 1);
    ALLOC(transform->inverse_linear_transform, 1);
    // When either allocation fails, the one that succeeded is freed and the record returns with no
    // matrix set.
    if (transform->linear_transform == nullptr || transform->inverse_linear_transform == nullptr) {
        // Reported by the allocator; keep a record that deletes cleanly.
        if (transform->linear_transform != nullptr) FREE(transform->linear_transform);
        if (transform->inverse_linear_transform != nullptr)
            FREE(transform->inverse_linear_transform);
        return;
    }

    // compute_transform_inverse fills the inverse matrix first. The forward matrix is copied only
    // when that succeeds, which keeps the pair mutually inverse. A null or singular input makes
    // both matrices the identity.
    if (linear_transform != nullptr &&
        compute_transform_inverse(linear_transform, transform->inverse_linear_transform)) {
        *transform->linear_transform = *linear_transform;
    } else {
        make_identity_transform(transform->linear_transform);
        make_identity_transform(transform->inverse_linear_transform);
    }
}

namespace {

// Checks the spline's counts; a refused spline becomes the identity.
bool thin_plate_counts_usable(General_transform *transform, int n_dimensions, int n_points) {
    // Each refusal turns the record into the identity linear transform, so the caller still holds
    // a record that applies and deletes like any other.
    if (n_dimensions < 1 || n_dimensions > 3) {
        print_error("create_thin_plate_transform(): n_dimensions (%d) not in range 1 to 3.\n",
                    n_dimensions);
        create_linear_transform(transform, nullptr);
        return false;
    }
    if (n_points < 0) {
        print_error("create_thin_plate_transform(): n_points (%d) is negative.\n", n_points);
        create_linear_transform(transform, nullptr);
        return false;
    }
    return true;
}

// Fills the spline record and its two arrays from either element type;
// arrays not given are zeros.
template <typename T>
void fill_thin_plate(General_transform *transform, int n_dimensions, int n_points, T **points,
                     T **displacements) {
    // The counts are checked before the reset; a refused spline is already linear and is left as
    // it is.
    if (!thin_plate_counts_usable(transform, n_dimensions, n_points)) return;

    *transform = General_transform{};
    transform->type = THIN_PLATE_SPLINE;
    transform->inverse_flag = FALSE;
    transform->n_dimensions = n_dimensions;
    transform->n_points = n_points;

    // With zero landmarks no points array is made and points stays null from the reset, but the
    // n_dimensions + 1 weight rows are still allocated.
    if (n_points > 0) {
        ALLOC2D(transform->points, n_points, n_dimensions);
        // A null points or displacements argument fills the array with zeros instead of reading
        // from it.
        if (transform->points != nullptr)
            for (int p = 0; p < n_points; ++p)
                for (int d = 0; d < n_dimensions; ++d)
                    transform->points[p][d] = points != nullptr ? (Real)points[p][d] : 0.0;
    }

    // One row per landmark plus n_dimensions + 1 more: 4 landmarks in 3 dimensions give 4 + 3 + 1
    // = 8 rows.
    int n_rows = n_points + n_dimensions + 1;
    ALLOC2D(transform->displacements, n_rows, n_dimensions);
    if (transform->displacements != nullptr)
        for (int r = 0; r < n_rows; ++r)
            for (int d = 0; d < n_dimensions; ++d)
                transform->displacements[r][d] =
                    displacements != nullptr ? (Real)displacements[r][d] : 0.0;
}

} // namespace

void create_thin_plate_transform_real(General_transform *transform, int n_dimensions, int n_points,
                                      Real **points, Real **displacements) {
    // The template reads the Real rows directly; the float overload below casts each element to
    // Real.
    fill_thin_plate(transform, n_dimensions, n_points, points, displacements);
}

void create_thin_plate_transform(General_transform *transform, int n_dimensions, int n_points,
                                 float **points, float **displacements) {
    fill_thin_plate(transform, n_dimensions, n_points, points, displacements);
}

void create_user_transform(General_transform *transform, void *user_data, size_t size_user_data,
                           User_transform_function transform_function,
                           User_transform_function inverse_transform_function) {
    *transform = General_transform{};
    transform->type = USER_TRANSFORM;
    transform->inverse_flag = FALSE;
    // The size stays 0 unless the copy succeeds, so size_user_data always matches the block the
    // record owns.
    transform->size_user_data = 0;
    if (size_user_data > 0 && user_data != nullptr) {
        transform->user_data = alloc_memory_in_bytes(size_user_data, __FILE__, __LINE__);
        if (transform->user_data != nullptr) {
            memcpy(transform->user_data, user_data, size_user_data);
            transform->size_user_data = size_user_data;
        }
    }
    // The functions are stored even when null. A missing one makes transform_or_invert_point
    // report an internal error and pass the point unchanged.
    transform->user_transform_function = transform_function;
    transform->user_inverse_transform_function = inverse_transform_function;
}

Transform_types get_transform_type(const General_transform *transform) {
    return transform->type;
}

int get_n_concated_transforms(const General_transform *transform) {
    return transform->type == CONCATENATED_TRANSFORM ? transform->n_transforms : 1;
}

General_transform *get_nth_general_transform(General_transform *transform, int n) {
    // The range uses the same count, so for any kind other than a concatenation only n = 0 is
    // accepted, and it returns the record itself.
    if (n < 0 || n >= get_n_concated_transforms(transform)) {
        handle_internal_error("get_nth_general_transform");
        return nullptr;
    }
    if (transform->type == CONCATENATED_TRANSFORM) {
        // A concatenation that counts parts but has no array gets an internal error rather than a
        // dereference of null.
        if (transform->transforms == nullptr) {
            handle_internal_error("get_nth_general_transform");
            return nullptr;
        }
        return &transform->transforms[n];
    }
    return transform;
}

Transform *get_linear_transform_ptr(General_transform *transform) {
    if (transform->type != LINEAR) {
        handle_internal_error("get_linear_transform_ptr");
        return nullptr;
    }
    // inverse_flag swaps which stored matrix maps forwards: an inverted record maps forwards by
    // its stored inverse matrix.
    return transform->inverse_flag ? transform->inverse_linear_transform
                                   : transform->linear_transform;
}

Transform *get_inverse_linear_transform_ptr(General_transform *transform) {
    if (transform->type != LINEAR) {
        handle_internal_error("get_inverse_linear_transform_ptr");
        return nullptr;
    }
    return transform->inverse_flag ? transform->linear_transform
                                   : transform->inverse_linear_transform;
}

void invert_general_transform(General_transform *transform) {
    // Only the flag flips; the matrices and data are untouched, so inverting twice restores the
    // original mapping.
    transform->inverse_flag = transform->inverse_flag ? FALSE : TRUE;
}
