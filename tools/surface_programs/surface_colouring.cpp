/*
 * Colours polygon meshes by per-point values through a colour coding. colour_meshes first settles
 * the range, either from -range or from the finite first-frame values. make_coding then builds a
 * coding over that range. Each mesh is coloured from its first frame, and the coding is deleted
 * afterwards. Failures are reported through fail, with the kept library messages.
 */
#include "surface_colouring.h"

#include <cmath>

#include "surface_program.h"

namespace {

// The coding of the request's scale over the range, its under and over
// colours the scale's ends unless given.
bool make_coding(const char *program, const colouring_request &request, double low, double high,
                 colour_coding_struct *coding) {
    // The coding is initialised as gray before anything else, so the failure path below deletes an
    // initialised coding.
    initialize_colour_coding(coding, GRAY_SCALE, 0, 0, 0.0, 1.0);
    Colour_coding_types type;
    // A built-in scale name is tried first. Any other string is read as a colour-coding file,
    // which must give at least one colour point.
    if (lookup_colour_coding_scale(request.scale.c_str(), &type)) {
        set_colour_coding_scale(coding, type);
    } else {
        KeptLibraryMessages kept;
        if (input_user_defined_colour_coding(coding, request.scale.c_str()) != OK ||
            coding->user_defined_n_colour_points < 1) {
            delete_colour_coding(coding);
            fail(program,
                 "\"" + request.scale +
                     "\" is neither a colour scale (gray, hot, "
                     "spectral, red, green, blue, contour) nor a colour-coding file",
                 &kept);
            return false;
        }
        set_colour_coding_scale(coding, USER_DEFINED_COLOUR_MAP);
    }
    const Colour none = make_Colour(0, 0, 0);
    coding->under_colour = request.under.empty() ? get_colour_coding_colour(coding, 0.0, none)
                                                 : convert_string_to_colour(request.under.c_str());
    coding->over_colour = request.over.empty() ? get_colour_coding_colour(coding, 1.0, none)
                                               : convert_string_to_colour(request.over.c_str());
    coding->min_value = low;
    coding->max_value = high;
    return true;
}

} // namespace

bool colour_meshes(const char *program, const colouring_request &request,
                   const std::vector<std::vector<Real>> &values, int n_frames,
                   const std::vector<object_struct *> &meshes) {
    // A NaN at either end asks for the range from the data. Values hold n_frames entries per
    // point, so stepping by n_frames reads only frame 0.
    double low = request.range[0], high = request.range[1];
    if (std::isnan(low) || std::isnan(high)) {
        low = INFINITY;
        high = -INFINITY;
        for (const std::vector<Real> &mesh : values)
            for (size_t p = 0; p < mesh.size(); p += n_frames)
                if (std::isfinite(mesh[p])) {
                    low = std::min(low, mesh[p]);
                    high = std::max(high, mesh[p]);
                }
        // low above high means no finite value was seen. If every value is 3, the range becomes 3
        // to 4, so the coding has a width.
        if (low > high) {
            fail(program, "no finite values to take the colour range from; give -range");
            return false;
        }
        if (low == high) high = low + 1.0;
    } else if (!(std::isfinite(low) && std::isfinite(high) && low < high)) {
        fail(program, "-range needs two finite numbers, the first below the second");
        return false;
    }
    colour_coding_struct coding;
    if (!make_coding(program, request, low, high, &coding)) return false;
    const Colour nan_colour = request.nan_colour.empty()
                                  ? make_Colour(128, 128, 128)
                                  : convert_string_to_colour(request.nan_colour.c_str());
    bool coloured = true;
    KeptLibraryMessages kept;
    for (size_t m = 0; m < meshes.size() && coloured; ++m) {
        polygons_struct *mesh = get_polygons_ptr(meshes[m]);
        // Frame 0 of each point is packed into its own array. The loop stops at the first mesh
        // that cannot be coloured.
        std::vector<Real> first(mesh->n_points);
        for (int p = 0; p < mesh->n_points; ++p)
            first[p] = values[m][(size_t)p * n_frames];
        coloured = colour_polygons_by_values(mesh, first.data(), &coding, nan_colour) == OK;
    }
    // The coding is deleted on success and failure alike, before any failure is reported.
    delete_colour_coding(&coding);
    if (!coloured) fail(program, "cannot colour the surface", &kept);
    return coloured;
}
