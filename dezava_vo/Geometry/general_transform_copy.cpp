// Deep copies of general transforms, optionally standing for the inverse.

#include "Geometry/general_transform.h"

#include <cstring>

#include "Prog_utils/alloc.h"
#include "Prog_utils/messages.h"
#include "Volumes/volume.h"

namespace {

// Deep-copies a rows-by-columns array element by element. A null source, a zero or negative count,
// or a failed allocation gives null.
Real **copy_real_rows(Real **source, int n_rows, int n_columns) {
    if (source == nullptr || n_rows <= 0 || n_columns <= 0) return nullptr;
    Real **copy;
    ALLOC2D(copy, n_rows, n_columns);
    if (copy != nullptr)
        for (int r = 0; r < n_rows; ++r)
            for (int c = 0; c < n_columns; ++c)
                copy[r][c] = source[r][c];
    return copy;
}

void copy_linear(const General_transform *source, bool invert_it, General_transform *copy) {
    // The matrices swap when exactly one of "the source is inverted" and invert_it holds. For
    // example, an inverted source copied with invert_it TRUE maps forwards again, so it gets no
    // swap.
    bool swap = (source->inverse_flag != FALSE) != invert_it;
    const Transform *forward = swap ? source->inverse_linear_transform : source->linear_transform;
    const Transform *backward = swap ? source->linear_transform : source->inverse_linear_transform;
    // Cleared because build_copy's struct assignment left the source's matrix pointers here, and
    // the copy must not keep them.
    copy->linear_transform = nullptr;
    copy->inverse_linear_transform = nullptr;
    ALLOC(copy->linear_transform, 1);
    ALLOC(copy->inverse_linear_transform, 1);
    if (copy->linear_transform != nullptr) {
        // A source with no matrix on one side gets the identity on that side of the copy.
        if (forward != nullptr)
            *copy->linear_transform = *forward;
        else
            make_identity_transform(copy->linear_transform);
    }
    if (copy->inverse_linear_transform != nullptr) {
        if (backward != nullptr)
            *copy->inverse_linear_transform = *backward;
        else
            make_identity_transform(copy->inverse_linear_transform);
    }
    // The swap already carries any inversion, so the flag is cleared. build_copy returns before
    // its final toggle for this kind.
    copy->inverse_flag = FALSE;
}

// The copy gets its own block. An empty or null source block, or a failed allocation, leaves no
// data and size 0. The function pointers carry over from the struct assignment.
void copy_user_data(const General_transform *source, General_transform *copy) {
    copy->user_data = nullptr;
    copy->size_user_data = 0;
    if (source->user_data == nullptr || source->size_user_data == 0) return;
    copy->user_data = alloc_memory_in_bytes(source->size_user_data, __FILE__, __LINE__);
    if (copy->user_data == nullptr) return;
    memcpy(copy->user_data, source->user_data, source->size_user_data);
    copy->size_user_data = source->size_user_data;
}

void copy_parts(const General_transform *source, General_transform *copy) {
    copy->transforms = nullptr;
    copy->n_transforms = 0;
    if (source->transforms == nullptr || source->n_transforms <= 0) return;
    // n_transforms stays 0 until every part is copied, so a failed allocation leaves a
    // concatenation of no parts.
    ALLOC(copy->transforms, source->n_transforms);
    if (copy->transforms == nullptr) return;
    for (int i = 0; i < source->n_transforms; ++i)
        copy_and_invert_transform(&source->transforms[i], FALSE, &copy->transforms[i]);
    copy->n_transforms = source->n_transforms;
}

// Fills copy (a record distinct from source) from source.
void build_copy(const General_transform *source, bool invert_it, General_transform *copy) {
    *copy = *source;
    // The struct assignment above carried over the counts, the flags and the function pointers.
    // Each case replaces the owned pointers with fresh copies.
    switch (source->type) {
    case LINEAR:
        copy_linear(source, invert_it, copy);
        return; // inversion is folded into the matrices
    case THIN_PLATE_SPLINE:
        copy->points = copy_real_rows(source->points, source->n_points, source->n_dimensions);
        // There are n_points + n_dimensions + 1 weight rows: 4 landmarks in 3 dimensions give 8
        // rows.
        copy->displacements =
            copy_real_rows(source->displacements, source->n_points + source->n_dimensions + 1,
                           source->n_dimensions);
        break;
    case USER_TRANSFORM:
        copy_user_data(source, copy);
        break;
    case CONCATENATED_TRANSFORM:
        copy_parts(source, copy);
        break;
    case GRID_TRANSFORM:
        copy->displacement_volume = nullptr;
        if (source->displacement_volume != nullptr)
            copy->displacement_volume = copy_volume(source->displacement_volume);
        if (copy->displacement_volume == nullptr) {
            // copy_volume has said why; the copy must not share the
            // volume, so it falls back to the identity like a refused grid.
            print_error("copy_and_invert_transform(): the grid transform's displacement volume "
                        "cannot be copied; the copy is the identity.\n");
            // Resets the whole record, so no source pointer remains and the flag is FALSE. It
            // returns before the toggle below.
            create_linear_transform(copy, nullptr);
            return;
        }
        break;
    default:
        handle_internal_error("copy_and_invert_transform");
        break;
    }
    // Kinds other than linear invert by toggling the flag: an inverted spline copied with
    // invert_it comes out uninverted.
    if (invert_it) copy->inverse_flag = copy->inverse_flag ? FALSE : TRUE;
}

} // namespace

void copy_and_invert_transform(const General_transform *transform, BOOLEAN invert_it,
                               General_transform *copy) {
    // On a self-copy, build_copy's first assignment changes nothing. Overwriting the pointers in
    // place would lose the old allocations, so the copy is built aside, the old record is deleted,
    // and only then is it replaced.
    if (copy == transform) {
        // Copying a record onto itself: build aside, then release the old
        // contents that the copy no longer shares.
        General_transform built;
        build_copy(transform, invert_it != FALSE, &built);
        delete_general_transform(copy);
        *copy = built;
        return;
    }
    build_copy(transform, invert_it != FALSE, copy);
}

void copy_general_transform(const General_transform *transform, General_transform *copy) {
    copy_and_invert_transform(transform, FALSE, copy);
}

void create_inverse_general_transform(const General_transform *transform,
                                      General_transform *inverse) {
    copy_and_invert_transform(transform, TRUE, inverse);
}
