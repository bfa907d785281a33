// vornsample: the values of a volume file on the points of the polygon
// meshes of a surface file, at the points, along their normals, between
// them and an outer surface, or in balls around them; written as text, one
// line per point, as a GIFTI data file, or as the meshes coloured by them.

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "ParseArgv.h"
#include "surface_options.h"
#include "surface_program.h"
#include "surface_colouring.h"
#include "vornsample_outputs.h"

namespace {

const char *program = "vornsample";
// NaN marks an option that was not given; a test such as depth >= 0.0 is false for it, so one
// comparison catches both a missing value and a negative one.
const double not_given = std::numeric_limits<double>::quiet_NaN();

char *values_name = nullptr, *coloured_name = nullptr, *scale = nullptr, *kind_name = nullptr,
     *interpolation_name = nullptr, *outer_name = nullptr, *under = nullptr, *over = nullptr,
     *nan_colour = nullptr;
// Left as NaN, the range falls to the colouring, which by the help text takes the lowest and
// highest values.
double range[2] = {not_given, not_given};
double depth = not_given, radius = not_given, fill = not_given;
int most_frequent = 0, ascii = 0, n_samples = 7;
// -samples goes through take_int_option with the bounds 1 and 100000, storing into n_samples.
IntOption samples_option{program, 1, 100000, &n_samples, nullptr};

const ArgvInfo argTable[] = {
    {"-values", OPT_STRING, (void *)1, &values_name,
     "write the values to this text file, one line per point (a GIFTI data file for .gii)"},
    {"-colour_out", OPT_STRING, (void *)1, &coloured_name,
     "write the meshes coloured by the values (the first frame) to this object file (or the "
     "format of its suffix: .ply, .glb, ...)"},
    {"-colour_coding", OPT_STRING, (void *)1, &scale,
     "colour scale (gray, hot, spectral, red, green, blue, contour) or colour-coding file"},
    {"-range", OPT_FLOAT, (void *)2, range,
     "values at the ends of the colour scale (default: the lowest and highest)"},
    {"-under", OPT_STRING, (void *)1, &under, "colour below the range (default: the scale's)"},
    {"-over", OPT_STRING, (void *)1, &over, "colour above the range (default: the scale's)"},
    {"-nan_colour", OPT_STRING, (void *)1, &nan_colour,
     "colour of points without a value (default grey)"},
    {"-kind", OPT_STRING, (void *)1, &kind_name,
     "where to sample: vertex (default), normal, between or ball"},
    {"-interpolation", OPT_STRING, (void *)1, &interpolation_name,
     "nearest, linear or cubic (default linear; nearest with -most_frequent)"},
    {"-most_frequent", OPT_CONSTANT, (void *)1, &most_frequent,
     "the label most samples carry, for label volumes (default: the mean)"},
    {"-samples", OPT_HANDLER, (void *)take_int_option, &samples_option,
     "samples per point for normal, between and ball (default 7)"},
    {"-depth", OPT_FLOAT, (void *)1, &depth,
     "normal: samples from -depth to +depth along the normal (world units)"},
    {"-outer", OPT_STRING, (void *)1, &outer_name,
     "between: the outer surface, with the points and polygons of the surface"},
    {"-radius", OPT_FLOAT, (void *)1, &radius, "ball: its radius (world units)"},
    {"-fill", OPT_FLOAT, (void *)1, &fill,
     "value of a point with no sample inside the volume (default nan)"},
    {"-ascii", OPT_CONSTANT, (void *)1, &ascii, "write an ASCII object file (default binary)"},
    {nullptr, OPT_END, nullptr, nullptr, nullptr},
};

const char *usage_rest = "in.vrn surface.obj|.gii (-values out.txt|.gii | -colour_out coloured.obj "
                         "[-colour_coding scale] "
                         "[-range lo hi]) [-kind vertex|normal|between|ball] [options]";

// -1 for a text that is in none of names, otherwise its position.
int index_of(const char *text, const std::vector<const char *> &names) {
    for (size_t i = 0; i < names.size(); ++i)
        if (strcmp(text, names[i]) == 0) return (int)i;
    return -1;
}

// The sampling the options ask for; false after fail().
bool sampling_of(Sample_kinds *kind, sample_options_struct *options) {
    // Initialised first, so any field not set below keeps the library's default.
    initialize_sample_options(options);
    // With no -kind, index 0 is vertex. The names must keep the order of Sample_kinds, because the
    // index is cast straight to the enum.
    int k = kind_name == nullptr ? 0 : index_of(kind_name, {"vertex", "normal", "between", "ball"});
    if (k < 0) {
        fail(program,
             "-kind is vertex, normal, between or ball, not \"" + std::string(kind_name) + "\"");
        return false;
    }
    *kind = (Sample_kinds)k;
    // Without -interpolation, -most_frequent picks nearest (index 0), so labels are not blended;
    // the default otherwise is linear (index 1).
    int method = interpolation_name == nullptr
                     ? (most_frequent ? 0 : 1)
                     : index_of(interpolation_name, {"nearest", "linear", "cubic"});
    if (method < 0) {
        fail(program, "-interpolation is nearest, linear or cubic, not \"" +
                          std::string(interpolation_name) + "\"");
        return false;
    }
    // Index 0, 1 and 2 map to continuity -1, 0 and 2: cubic is 2, not 1.
    options->degrees_continuity = method == 0 ? -1 : method == 1 ? 0 : 2;
    options->reduction = most_frequent ? MOST_FREQUENT_OF_SAMPLES : MEAN_OF_SAMPLES;
    options->n_samples = n_samples;
    // The negated test refuses a missing depth (NaN), a negative one and an infinite one at once.
    if (*kind == NORMAL_SAMPLES && !(depth >= 0.0 && std::isfinite(depth))) {
        fail(program, "-kind normal needs -depth, a number 0 or more");
        return false;
    }
    if (*kind == BALL_SAMPLES && !(radius >= 0.0 && std::isfinite(radius))) {
        fail(program, "-kind ball needs -radius, a number 0 or more");
        return false;
    }
    if (*kind == BETWEEN_SAMPLES && outer_name == nullptr) {
        fail(program, "-kind between needs -outer, the outer surface");
        return false;
    }
    // Kinds that do not use depth or radius get 0 instead of NaN.
    options->depth = std::isnan(depth) ? 0.0 : depth;
    options->radius = std::isnan(radius) ? 0.0 : radius;
    // Stays NaN when -fill was not given, which the help gives as the default.
    options->fill_value = fill;
    return true;
}

// The values of every mesh; false after fail().
bool sample_meshes(Volume volume, Sample_kinds kind, sample_options_struct options,
                   const std::vector<object_struct *> &meshes,
                   const std::vector<object_struct *> &outers,
                   std::vector<std::vector<Real>> *values) {
    // Each point gets one value per frame.
    const int n_frames = get_volume_n_sample_values(volume);
    // kept is passed to fail, so the library's messages appear with the failure.
    KeptLibraryMessages kept;
    for (size_t m = 0; m < meshes.size(); ++m) {
        polygons_struct *mesh = get_polygons_ptr(meshes[m]);
        if (kind == BETWEEN_SAMPLES) {
            // options is a copy, so setting outer per mesh never reaches the caller.
            options.outer = get_polygons_ptr(outers[m]);
            if (!polygons_are_same_topology(mesh, options.outer)) {
                fail(program, "mesh " + std::to_string(m + 1) + " of the outer surface " +
                                  "does not have the points and polygons of the surface's");
                return false;
            }
        }
        // Point p's frames sit at p*n_frames onwards: with 3 frames, point 2 takes 6, 7 and 8.
        // Casting to size_t before the multiplication keeps the product out of int range.
        values->emplace_back((size_t)mesh->n_points * n_frames);
        if (sample_volume_on_polygons(volume, mesh, kind, &options, values->back().data()) != OK) {
            fail(program, "cannot sample the volume", &kept);
            return false;
        }
    }
    return true;
}

// Owns an object list read from a file and frees it with delete_object_list; all() copies the
// pointers without taking ownership.
struct ObjectList {
    int n = 0;
    object_struct **objects = nullptr;
    ~ObjectList() { delete_object_list(n, objects); }
    // With n at 0 and objects null this gives an empty vector, which is what outers holds for
    // every kind but between.
    std::vector<object_struct *> all() const { return {objects, objects + n}; }
};

} // namespace

int main(int argc, char *argv[]) {
    // 2 is the count of positional words, the volume and the surface.
    if (!parse_program_arguments(program, &argc, argv, argTable, 2, usage_rest)) return 1;
    if (values_name == nullptr && coloured_name == nullptr)
        return fail(program, "give -values, -colour_out or both");
    // Checked before anything is read, so the refusal costs nothing.
    if (coloured_name != nullptr && is_gifti_filename(coloured_name))
        return fail(program, "-colour_out writes colours, which GIFTI files do not hold; write "
                             "the values as a GIFTI data file with -values out.func.gii");
    Sample_kinds kind;
    sample_options_struct options;
    if (!sampling_of(&kind, &options)) return 1;

    const std::string input = argv[1], surface = argv[2];
    // The outer surface and a colour-coding file are inputs too, and the message below means the
    // two outputs are also checked against each other.
    std::vector<std::string> inputs{input, surface}, outputs;
    if (outer_name != nullptr) inputs.push_back(outer_name);
    if (scale != nullptr) inputs.push_back(scale);
    if (values_name != nullptr) outputs.push_back(values_name);
    if (coloured_name != nullptr) outputs.push_back(coloured_name);
    std::string clash = output_over_input(inputs, outputs);
    if (!clash.empty())
        return fail(program, "will not write " + clash + " over an input or an output");

    ObjectList meshes, outers;
    if (!read_polygon_meshes(program, surface, &meshes.n, &meshes.objects)) return 1;
    if (kind == BETWEEN_SAMPLES) {
        if (!read_polygon_meshes(program, outer_name, &outers.n, &outers.objects)) return 1;
        // Meshes are paired by index in sample_meshes, so the counts must agree.
        if (outers.n != meshes.n)
            return fail(program, std::string(outer_name) + " holds " + std::to_string(outers.n) +
                                     " meshes, " + surface + " " + std::to_string(meshes.n));
    }
    Volume volume = read_volume_file(program, input);
    if (volume == nullptr) return 1;
    std::vector<std::vector<Real>> values;
    bool sampled = sample_meshes(volume, kind, options, meshes.all(), outers.all(), &values);
    // n_frames is taken before the volume is freed; from here on only the values are needed.
    const int n_frames = get_volume_n_sample_values(volume);
    delete_volume(volume);
    if (!sampled) return 1;

    if (coloured_name != nullptr) {
        // The scale defaults to hot; empty under, over and NaN-colour strings leave those colours
        // to the scale and the colouring's own default.
        colouring_request request{scale != nullptr ? scale : "hot",
                                  {range[0], range[1]},
                                  under != nullptr ? under : "",
                                  over != nullptr ? over : "",
                                  nan_colour != nullptr ? nan_colour : ""};
        if (!colour_meshes(program, request, values, n_frames, meshes.all())) return 1;
    }
    // The values first; when the meshes cannot be written, the values go too.
    if (values_name != nullptr && !write_values_file(program, values_name, values, n_frames))
        return 1;
    if (coloured_name != nullptr &&
        !write_objects(program, coloured_name, ascii != 0, meshes.n, meshes.objects)) {
        if (values_name != nullptr) remove(values_name);
        return 1;
    }
    return 0;
}
