// vornsurface: the isosurface of a volume file at a level, or the surfaces
// of its labels, as polygon meshes in an object file.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "ParseArgv.h"
#include "surface_options.h"
#include "surface_program.h"

namespace {

const char *program = "vornsurface";

// level_given is set by the -level handler and lets main tell level 0 apart from no level at all.
double level = 0.0;
bool level_given = false;
RealOption level_option{program, &level, &level_given};
std::vector<int> set_labels;
int each_label = 0, below = 0, largest = 0, ascii = 0, smooth = 0;
// Each -label adds to set_labels, accepting any int. -smooth is limited to 0..100000 and stored in
// smooth.
IntOption label_option{program, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(),
                       nullptr, &set_labels};
IntOption smooth_option{program, 0, 100000, &smooth, nullptr};

const ArgvInfo argTable[] = {
    {"-level", OPT_HANDLER, (void *)take_real_option, &level_option,
     "the isosurface at this level of the real values"},
    {"-label", OPT_HANDLER, (void *)take_int_option, &label_option,
     "one surface around the voxels of this label; repeat for a set of labels"},
    {"-labels", OPT_CONSTANT, (void *)1, &each_label,
     "one surface per label the volume carries (0 aside), in rising order"},
    {"-below", OPT_CONSTANT, (void *)1, &below,
     "the isosurface encloses the values below the level (normals towards higher values)"},
    {"-smooth", OPT_HANDLER, (void *)take_int_option, &smooth_option,
     "passes of Taubin smoothing, which keeps the enclosed volume (default 0)"},
    {"-largest", OPT_CONSTANT, (void *)1, &largest, "keep only the largest connected piece"},
    {"-ascii", OPT_CONSTANT, (void *)1, &ascii, "write an ASCII object file (default binary)"},
    {nullptr, OPT_END, nullptr, nullptr, nullptr},
};

const char *usage_rest = "in.vrn out.obj (-level v | -label n ... | -labels) [-below] "
                         "[-smooth passes] [-largest] [-ascii]";

// For example, {3, 7} gives "3, 7", and an empty list gives "".
std::string joined(const std::vector<int> &labels) {
    std::string text;
    for (int label : labels)
        text += (text.empty() ? "" : ", ") + std::to_string(label);
    return text;
}

// The lowest and highest finite real value, for saying why no surface was
// found.
std::string value_span(Volume volume) {
    // Reads the volume one slice of its first dimension at a time into a buffer of sizes[1] *
    // sizes[2] values. A failed read gives an empty explanation rather than a wrong span.
    int sizes[MAX_DIMENSIONS];
    get_volume_sizes(volume, sizes);
    std::vector<Real> plane((size_t)sizes[1] * sizes[2]);
    Real low = INFINITY, high = -INFINITY;
    for (int i = 0; i < sizes[0]; ++i) {
        if (get_volume_value_hyperslab(volume, i, 0, 0, 0, 0, 1, sizes[1], sizes[2], 0, 0,
                                       plane.data()) != OK)
            return "";
        for (Real v : plane)
            if (std::isfinite(v)) {
                low = std::min(low, v);
                high = std::max(high, v);
            }
    }
    // Only finite values narrow the bounds, so low > high means every value was infinite or NaN.
    if (low > high) return "the volume has no finite values";
    return "its values run from " + real_text(low) + " to " + real_text(high);
}

// The surfaces the options ask for, each a new object; empty after fail().
std::vector<object_struct *> draw(Volume volume, const std::string &input) {
    surface_options_struct options;
    initialize_surface_options(&options);
    options.enclose_below = below ? TRUE : FALSE;
    options.n_smoothing_passes = smooth;
    options.largest_piece_only = largest ? TRUE : FALSE;

    // Starts from the -label set; -labels replaces it below with every label the volume carries.
    std::vector<int> labels = set_labels;
    bool one_per_label = each_label != 0;
    KeptLibraryMessages kept;
    if (!labels.empty()) {
        // Each label asked for must be there, also in a set.
        int n = 0, *found = nullptr;
        // When the labels cannot be listed, this check is skipped and extraction itself is left to
        // report the problem.
        if (get_volume_labels(volume, &n, &found) == OK) {
            std::vector<int> missing;
            for (int label : labels)
                if (std::find(found, found + n, label) == found + n) missing.push_back(label);
            if (found != nullptr) FREE(found);
            if (!missing.empty()) {
                fail(program, "no voxel of " + input + " carries label " + joined(missing));
                return {};
            }
        }
    }
    if (one_per_label) {
        int n = 0, *found = nullptr;
        if (get_volume_labels(volume, &n, &found) != OK) {
            fail(program, "cannot find the labels of " + input, &kept);
            return {};
        }
        labels.assign(found, found + n);
        if (found != nullptr) FREE(found);
        if (labels.empty()) {
            fail(program, input + " carries no label other than 0");
            return {};
        }
    }
    // -labels gives one object per label. A -label set gives one surface around all its labels
    // together, as a level does. For example, -labels on labels {1, 2, 5} makes 3 objects, while
    // -label 1 -label 2 makes 1.
    size_t n_surfaces = labels.empty() || !one_per_label ? 1 : labels.size();
    std::vector<object_struct *> surfaces;
    for (size_t i = 0; i < n_surfaces; ++i)
        surfaces.push_back(create_object(POLYGONS));
    std::vector<polygons_struct> meshes(n_surfaces);
    Status status =
        labels.empty()
            ? extract_isosurface(volume, level, &options, &meshes[0])
            : extract_label_surfaces(volume, (int)labels.size(), labels.data(),
                                     one_per_label ? TRUE : FALSE, &options, meshes.data());
    // The meshes are stored in their objects even when extraction failed, so deleting the objects
    // below releases whatever the meshes hold.
    for (size_t i = 0; i < n_surfaces; ++i)
        *get_polygons_ptr(surfaces[i]) = meshes[i];

    std::string empty;
    if (status != OK) {
        fail(program, "cannot draw the surface of " + input, &kept);
    } else if (labels.empty() && meshes[0].n_items == 0) {
        fail(program, "no surface at level " + real_text(level) + " in " + input + ": " +
                          value_span(volume));
        status = ERROR;
    } else if (!labels.empty() && meshes[0].n_items == 0) {
        // Only a label that fills the volume leaves no surface.
        fail(program, "the labels " + joined(labels) + " leave no surface in " + input);
        status = ERROR;
    }
    // On any failure every object is deleted and the empty list is returned, which main reads as
    // failure.
    if (status != OK) {
        for (object_struct *surface : surfaces)
            delete_object(surface);
        surfaces.clear();
    }
    return surfaces;
}

} // namespace

int main(int argc, char *argv[]) {
    if (!parse_program_arguments(program, &argc, argv, argTable, 2, usage_rest)) return 1;
    // Each of the three choices counts as 0 or 1, so the sum is 1 only when exactly one mode was
    // given.
    int n_choices = level_given + !set_labels.empty() + (each_label != 0);
    if (n_choices != 1) return fail(program, "give one of -level, -label or -labels");
    if (below && !level_given) return fail(program, "-below goes with -level");
    const std::string input = argv[1], output = argv[2];
    // The output is refused when it would write over the input, before anything is read.
    if (!output_over_input({input}, {output}).empty())
        return fail(program, "will not write over the input file " + input);

    Volume volume = read_volume_file(program, input);
    if (volume == nullptr) return 1;
    std::vector<object_struct *> surfaces = draw(volume, input);
    // After draw only the surface objects are needed, so the volume is freed before the write.
    delete_volume(volume);
    if (surfaces.empty()) return 1;
    bool written =
        write_objects(program, output, ascii != 0, (int)surfaces.size(), surfaces.data());
    // The objects are deleted whether or not the write succeeded; the exit status reports that
    // outcome.
    for (object_struct *surface : surfaces)
        delete_object(surface);
    return written ? 0 : 1;
}
