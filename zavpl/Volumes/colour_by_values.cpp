/*
 * Replaces a polygon mesh's colours with one colour per point, computed from that point's value
 * through a colour coding.
 */
#include "Volumes/colour_by_values.h"

#include "Objects/object_ops.h"
#include "Prog_utils/alloc.h"
#include "Prog_utils/messages.h"
#include "Volumes/colour_scales.h"

Status colour_polygons_by_values(polygons_struct *polygons, const Real values[],
                                 const colour_coding_struct *coding, Colour nan_colour) {
    const bool user = coding != nullptr && coding->type == USER_DEFINED_COLOUR_MAP;
    // The list checked is the one get_colour_coding_colour will read: the user-defined points for
    // a user-defined map, the named scale's points otherwise.
    if (coding == nullptr ||
        (user ? coding->user_defined_n_colour_points : coding->n_colour_points) < 1) {
        print_error("colour_polygons_by_values: the colour coding has no colours.\n");
        return ERROR;
    }
    const int n_points = polygons->n_points;
    Colour *colours = nullptr;
    // With no points, colours stays null, but the old colours are still released and the flag is
    // still set.
    if (n_points > 0) {
        ALLOC(colours, n_points);
        if (colours == nullptr) return ERROR;
        for (int p = 0; p < n_points; ++p)
            colours[p] = get_colour_coding_colour(coding, values[p], nan_colour);
    }
    // The old colours are released only after every new one is made, so a failed allocation leaves
    // the mesh as it was.
    free_colours(polygons->colour_flag, polygons->colours, polygons->n_points, polygons->n_items);
    polygons->colours = colours;
    polygons->colour_flag = PER_VERTEX_COLOURS;
    return OK;
}
