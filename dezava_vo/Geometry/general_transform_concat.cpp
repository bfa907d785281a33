// Concatenation of general transforms, merging adjacent linear parts.

#include "Geometry/general_transform.h"

#include <vector>

#include "Prog_utils/alloc.h"

namespace {

// Appends independent copies of the parts of transform in the order they
// apply. An inverted concatenation is the reversed sequence of inverted
// parts; a single inverted record is copied with its inversion kept (folded
// into the matrices for a linear one).
void append_walk(const General_transform *transform, std::vector<General_transform> &parts) {
    if (transform->type != CONCATENATED_TRANSFORM) {
        parts.emplace_back();
        copy_general_transform(transform, &parts.back());
        return;
    }
    if (transform->transforms == nullptr) return;
    int n = transform->n_transforms;
    for (int k = 0; k < n; ++k) {
        int i = transform->inverse_flag ? n - 1 - k : k;
        parts.emplace_back();
        copy_and_invert_transform(&transform->transforms[i], transform->inverse_flag,
                                  &parts.back());
    }
}

// One linear part applying a, then b; both are copies with inverse_flag
// FALSE, so their matrices are the forward and inverse ones as they stand.
void merge_linear(const General_transform *a, const General_transform *b,
                  General_transform *merged) {
    Transform forward, inverse;
    concat_transforms(&forward, a->linear_transform, b->linear_transform);
    concat_transforms(&inverse, b->inverse_linear_transform, a->inverse_linear_transform);
    create_linear_transform(merged, nullptr);
    if (merged->linear_transform != nullptr) *merged->linear_transform = forward;
    if (merged->inverse_linear_transform != nullptr) *merged->inverse_linear_transform = inverse;
}

bool is_usable_linear(const General_transform *t) {
    return t->type == LINEAR && t->linear_transform != nullptr &&
           t->inverse_linear_transform != nullptr;
}

} // namespace

void concat_general_transforms(const General_transform *first, const General_transform *second,
                               General_transform *result) {
    std::vector<General_transform> first_parts, second_parts;
    append_walk(first, first_parts);
    append_walk(second, second_parts);

    std::vector<General_transform> parts;
    parts.reserve(first_parts.size() + second_parts.size());
    if (!first_parts.empty() && !second_parts.empty() && is_usable_linear(&first_parts.back()) &&
        is_usable_linear(&second_parts.front())) {
        General_transform merged;
        merge_linear(&first_parts.back(), &second_parts.front(), &merged);
        delete_general_transform(&first_parts.back());
        delete_general_transform(&second_parts.front());
        parts.insert(parts.end(), first_parts.begin(), first_parts.end() - 1);
        parts.push_back(merged);
        parts.insert(parts.end(), second_parts.begin() + 1, second_parts.end());
    } else {
        parts.insert(parts.end(), first_parts.begin(), first_parts.end());
        parts.insert(parts.end(), second_parts.begin(), second_parts.end());
    }

    // Built aside, so result may be first or second (or both).
    General_transform built;
    if (parts.empty()) {
        create_linear_transform(&built, nullptr);
    } else if (parts.size() == 1) {
        built = parts[0];
    } else {
        built = General_transform{};
        built.type = CONCATENATED_TRANSFORM;
        built.inverse_flag = FALSE;
        ALLOC(built.transforms, parts.size());
        if (built.transforms != nullptr) {
            for (size_t i = 0; i < parts.size(); ++i)
                built.transforms[i] = parts[i];
            built.n_transforms = (int)parts.size();
        } else {
            // Reported by the allocator; nothing may leak.
            for (General_transform &part : parts)
                delete_general_transform(&part);
        }
    }

    if (result == first || result == second) delete_general_transform(result);
    *result = built;
}
