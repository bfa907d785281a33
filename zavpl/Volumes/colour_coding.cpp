// The part of the colour-coding module that this library's readers rely on:
// a record that keeps its own copy of a user-defined list.

#include "Volumes/colour_coding.h"

#include "Geometry/colour_pack.h"
#include "Prog_utils/alloc.h"

namespace {

// Frees the list when there is one and sets its count to 0.
void free_points(colour_point **points, int *n_points) {
    if (*points != nullptr) FREE(*points);
    *n_points = 0;
}

} // namespace

void initialize_colour_coding(colour_coding_struct *colour_coding, Colour_coding_types type,
                              Colour under_colour, Colour over_colour, Real min_value,
                              Real max_value) {
    // A null record is ignored.
    if (colour_coding == nullptr) return;
    colour_coding->type = type;
    colour_coding->under_colour = under_colour;
    colour_coding->over_colour = over_colour;
    colour_coding->min_value = min_value;
    colour_coding->max_value = max_value;
    // Both lists start empty and null. delete_colour_coding and define_colour_coding_user_defined
    // can then release them without further checks.
    colour_coding->n_colour_points = 0;
    colour_coding->colour_points = nullptr;
    colour_coding->user_defined_n_colour_points = 0;
    colour_coding->user_defined_colour_points = nullptr;
}

void delete_colour_coding(colour_coding_struct *colour_coding) {
    if (colour_coding == nullptr) return;
    free_points(&colour_coding->colour_points, &colour_coding->n_colour_points);
    free_points(&colour_coding->user_defined_colour_points,
                &colour_coding->user_defined_n_colour_points);
}

BOOLEAN define_colour_coding_user_defined(colour_coding_struct *colour_coding, int n_colours,
                                          Colour colours[], Real positions[],
                                          Colour_spaces interpolation_space) {
    // Every check comes before any allocation or change, which is how FALSE leaves the record
    // unchanged.
    if (colour_coding == nullptr || n_colours < 0 ||
        (n_colours > 0 && (colours == nullptr || positions == nullptr)))
        return FALSE;

    colour_point *points = nullptr;
    // With zero entries nothing is allocated. The record ends with an empty, null user-defined
    // list, and TRUE is returned.
    if (n_colours > 0) {
        ALLOC(points, n_colours);
        if (points == nullptr) return FALSE;
    }
    for (int i = 0; i < n_colours; ++i) {
        points[i].position = positions[i];
        // Each packed colour is split into components from 0 to 1, the range every colour point
        // uses.
        points[i].r = get_Colour_r_0_1(colours[i]);
        points[i].g = get_Colour_g_0_1(colours[i]);
        points[i].b = get_Colour_b_0_1(colours[i]);
        points[i].a = get_Colour_a_0_1(colours[i]);
        points[i].interpolation_space = interpolation_space;
    }
    // The old list is released only once the new one exists. A failed allocation above therefore
    // keeps the previous user-defined points.
    free_points(&colour_coding->user_defined_colour_points,
                &colour_coding->user_defined_n_colour_points);
    colour_coding->user_defined_colour_points = points;
    colour_coding->user_defined_n_colour_points = n_colours;
    return TRUE;
}
