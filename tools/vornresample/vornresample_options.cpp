/*
 * Parses vornresample's command line into a resample_command. The option table writes straight
 * into file-scope variables that start at their defaults. parse_resample_command runs the shared
 * parser and takes the two remaining words as input and output, then take_grid and take_values
 * check those variables and copy them into the command. Each stage returns -1 to go on or an exit
 * status, and the first refusal ends the chain, so take_values runs only once the grid has been
 * accepted.
 */
#include "vornresample_options.h"

#include <cmath>
#include <cstring>

#include "program_options.h"
#include "tool_messages.h"
#include "volume_outputs.h"

namespace {

const char *const program = "vornresample";

// Where the parser stores the values, with their defaults.
char *grid_name = nullptr;
// All zeros means -sizes was not given; take_grid reads any nonzero entry as a grid given in
// numbers.
int sizes[3] = {0, 0, 0};
double steps[3] = {1.0, 1.0, 1.0};
double starts[3] = {0.0, 0.0, 0.0};
// The identity, row by row with the x axis first; grid_numbers_changed compares against the same
// nine values.
double cosines[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
char *transform_name = nullptr;
int inverse = 0;
// The parser replaces this pointer when -interp is given; the literal is only ever read, by
// degrees_of.
char *interpolation = const_cast<char *>("linear");
double fill = 0.0;
char *type_name = nullptr;
// -1 means neither -signed nor -unsigned was given, which leaves stored_type_choice to settle the
// sign from the type.
int sign = -1;
// 0 keeps the library's rule; take_values refuses anything but 0, 1 and 2.
int version = 0;
int overwrite = 0;
int threads = 0;
int lattice = 0;
char *size_limit = nullptr;

// A row with a null key and OPT_HELP only prints a heading in the summary. The (void *)n field is
// the count of values an option takes, so -cosines reads nine numbers into the flat array. For
// OPT_CONSTANT the field is instead the value stored, which is how -signed and -unsigned share one
// variable.
const ArgvInfo table[] = {
    {nullptr, OPT_HELP, nullptr, nullptr, "The target grid: a volume file's, or one in numbers."},
    {"-grid", OPT_STRING, (void *)1, &grid_name, "volume file whose grid the result takes"},
    {"-sizes", OPT_INT, (void *)3, sizes, "grid sizes along x, y and z"},
    {"-steps", OPT_FLOAT, (void *)3, steps, "grid steps along x, y and z (with -sizes)"},
    {"-starts", OPT_FLOAT, (void *)3, starts, "grid starts along x, y and z (with -sizes)"},
    {"-cosines", OPT_FLOAT, (void *)9, cosines,
     "direction cosines of the x, y and z axes (with -sizes)"},
    {nullptr, OPT_HELP, nullptr, nullptr, "The transform and the values."},
    {"-transform", OPT_STRING, (void *)1, &transform_name,
     "transform file (mapping input world to target world)"},
    {"-inverse", OPT_CONSTANT, (void *)1, &inverse,
     "the transform file maps target world to input world: apply it as it is"},
    {"-interp", OPT_STRING, (void *)1, &interpolation,
     "nearest, linear, quadratic, cubic, or the prefiltered B-splines bspline (cubic) and "
     "bspline2 (quadratic)"},
    {"-fill", OPT_FLOAT, (void *)1, &fill, "value outside the input (nan for float results)"},
    {"-type", OPT_STRING, (void *)1, &type_name,
     "byte, short, int, float or double (default: the input's)"},
    {"-signed", OPT_CONSTANT, (void *)1, &sign, "signed integers (default for short and int)"},
    {"-unsigned", OPT_CONSTANT, (void *)0, &sign, "unsigned integers (default for byte)"},
    {nullptr, OPT_HELP, nullptr, nullptr, "The output file and the work."},
    {"-version", OPT_INT, (void *)1, &version,
     "1 or 2: VORN version 1 (netCDF) or 2 (HDF5); for a .nii or .nii.gz output NIfTI-1 or NIfTI-2 (default NIfTI-1 unless the sizes need NIfTI-2)"},
    {"-overwrite", OPT_CONSTANT, (void *)1, &overwrite, "replace an existing output file"},
    {"-threads", OPT_INT, (void *)1, &threads, "threads to use (default: every core)"},
    {"-lattice", OPT_INT, (void *)1, &lattice,
     "carry a non-linear transform only every n voxels and interpolate between"},
    {"-size_limit", OPT_STRING, (void *)1, &size_limit,
     "largest result to make, e.g. 40G, or none (default: what memory and disk hold; "
     "also TARVEX_SIZE_LIMIT)"},
    {nullptr, OPT_END, nullptr, nullptr, nullptr},
};

// Also given as the refusal when the count of words left after the options is wrong.
const char *const usage_text = "usage: vornresample in.vrn out.vrn (-grid like.vrn | -sizes nx "
                               "ny nz [-steps ...] [-starts ...] [-cosines ...]) [options]";

// Returns the exit status 1 so that callers can return its result directly.
int refuse(const std::string &what) {
    report_failure(program, what, "");
    return 1;
}

// The degree of continuity of an interpolation's name, and its kind; -2
// for a name that is none.
int degrees_of(const char *name, Interpolation_kinds *kind) {
    // "bspline" and "cubic" share degree 2, and so do "bspline2" and "quadratic" with degree 1;
    // only the kind tells each pair apart.
    const struct {
        const char *name;
        int degrees;
        Interpolation_kinds kind;
    } names[] = {{"nearest", -1, EVALUATION_SPLINES},  {"linear", 0, EVALUATION_SPLINES},
                 {"quadratic", 1, EVALUATION_SPLINES}, {"cubic", 2, EVALUATION_SPLINES},
                 {"bspline", 2, PREFILTERED_BSPLINES}, {"bspline2", 1, PREFILTERED_BSPLINES}};
    // Matching is exact and case-sensitive, so "Linear" falls through to -2.
    for (const auto &n : names)
        if (strcmp(name, n.name) == 0) {
            *kind = n.kind;
            return n.degrees;
        }
    // -2 lies below nearest's -1, so take_values can test for < -1; kind is left untouched then.
    return -2;
}

// Compares against the defaults, so a value that equals its default (for example -steps 1 1 1 with
// -grid) goes unseen and is accepted.
bool grid_numbers_changed() {
    const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    for (int i = 0; i < 3; ++i)
        if (steps[i] != 1.0 || starts[i] != 0.0) return true;
    for (int i = 0; i < 9; ++i)
        if (cosines[i] != identity[i]) return true;
    return false;
}

bool all_finite(const double *values, int n) {
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(values[i])) return false;
    return true;
}

// Checks the grid options and copies them into command.
int take_grid(resample_command *command) {
    // Any nonzero size counts, even a negative one, so -sizes 0 0 -3 reaches the size check below
    // instead of the no-grid refusal.
    const bool numbers = sizes[0] != 0 || sizes[1] != 0 || sizes[2] != 0;
    if (grid_name != nullptr && numbers)
        return refuse("give the grid as -grid or as -sizes, not both");
    if (grid_name != nullptr && grid_numbers_changed())
        return refuse("-steps, -starts and -cosines describe a grid given with -sizes, not -grid");
    if (grid_name == nullptr && !numbers)
        return refuse("no target grid: give -grid like.vrn or -sizes nx ny nz");
    if (numbers && (sizes[0] < 1 || sizes[1] < 1 || sizes[2] < 1))
        return refuse("grid sizes must be 1 or more, not " + std::to_string(sizes[0]) + " " +
                      std::to_string(sizes[1]) + " " + std::to_string(sizes[2]));
    // Checked with -grid as well, where these are the defaults and always pass.
    if (!all_finite(steps, 3) || !all_finite(starts, 3) || !all_finite(cosines, 9))
        return refuse("grid numbers must be finite");
    // An empty grid_file tells the run to build the grid from the numbers copied below.
    command->grid_file = grid_name != nullptr ? grid_name : "";
    for (int a = 0; a < 3; ++a) {
        command->sizes[a] = sizes[a];
        command->steps[a] = steps[a];
        command->starts[a] = starts[a];
        // Row a of the flat nine: a = 1 takes entries 3 to 5, the y axis.
        for (int i = 0; i < 3; ++i)
            command->cosines[a][i] = cosines[3 * a + i];
    }
    return -1;
}

int take_values(resample_command *command) {
    // On an unknown name command->interpolation stays unset, but the refusal ends the parse before
    // anything reads it.
    command->degrees_continuity = degrees_of(interpolation, &command->interpolation);
    if (command->degrees_continuity < -1)
        return refuse(std::string("-interp must be nearest, linear, quadratic, cubic, bspline or "
                                  "bspline2, not \"") +
                      interpolation + "\"");
    const std::string type_refusal =
        stored_type_choice(type_name, sign, &command->type, &command->signed_flag);
    if (!type_refusal.empty()) return refuse(type_refusal);
    if (version != 0 && version != 1 && version != 2)
        return refuse("-version must be 1 or 2, not " + std::to_string(version));
    if (threads < 0 || lattice < 0) return refuse("-threads and -lattice take 0 or more");
    // n_bytes only proves that the text parses; the text itself is kept, and the run hands it to
    // set_size_limit.
    uint64_t n_bytes;
    if (size_limit != nullptr && !parse_size_text(size_limit, &n_bytes))
        return refuse(std::string("-size_limit must be a number of bytes, optionally with K, M, "
                                  "G, T or P, or none, not \"") +
                      size_limit + "\"");
    command->size_limit = size_limit != nullptr ? size_limit : "";
    command->fill_value = fill;
    command->transform_file = transform_name != nullptr ? transform_name : "";
    // The run passes this on as use_transform_as_given.
    command->inverse = inverse != 0;
    command->file_version = version;
    command->overwrite = overwrite != 0;
    command->n_threads = threads;
    command->lattice_step = lattice;
    return -1;
}

} // namespace

// The history is taken first because the parser removes the options from argv and lowers argc.
int parse_resample_command(int argc, char *argv[], resample_command *command) {
    command->history = command_text(program, argc, argv);
    const int parsed = parse_program_options(program, usage_text, table, &argc, argv);
    // 0 after the summary, or the parser's status after an error it reported.
    if (parsed >= 0) return parsed;
    // With the options removed, argv should hold only the program name and the two files.
    if (argc != 3) return refuse(usage_text);
    command->input = argv[1];
    command->output = argv[2];
    int status = take_grid(command);
    // take_values runs only when take_grid returned -1.
    if (status < 0) status = take_values(command);
    return status;
}
