/*
 * Turns vornregister's command line into a register_command. The option table ties each flag to a
 * file-scope variable that holds its default. parse_program_options fills those variables and
 * leaves the three positional names in argv. take_options then checks each value, copies it into
 * the register options and finishes with take_nonlinear_options. Every failed check prints one
 * line and returns 1, while -1 means the command may run. Nothing here resets the file-scope
 * variables, so a second parse would start from the first one's values.
 */
#include "vornregister_options.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "program_options.h"
#include "tool_messages.h"
#include "volume_outputs.h"

namespace {

const char *const program = "vornregister";

// Where the parser stores the values, with their defaults.
char *model_name = const_cast<char *>("affine");
// Null means no -cost was given, so each model falls back to its own default.
char *cost_name = nullptr; // nmi, or cc with -model nonlinear
char *source_mask = nullptr;
char *target_mask = nullptr;
char *levels_text = nullptr;
char *init_text = const_cast<char *>("centres");
char *resampled = nullptr;
int bins = 32;
int samples = 50000;
double search = 30.0;
int threads = 0;
double max_scale = 2.0;
int overwrite = 0;
// -model nonlinear
char *initial_name = nullptr;
char *iterations_text = nullptr;
char *inverse_name = nullptr;
int radius = 2;
double fluid = 3.0;
double elastic = 0.5;

// Each entry ties one flag to a variable above together with its summary text; entries with no
// flag carry only a group heading.
const ArgvInfo table[] = {
    {nullptr, OPT_HELP, nullptr, nullptr, "What is looked for, and how it is measured."},
    {"-model", OPT_STRING, (void *)1, &model_name,
     "translation, rigid, similarity, affine or nonlinear (an affine, then a deformation)"},
    {"-cost", OPT_STRING, (void *)1, &cost_name,
     "nc (normalised correlation: same contrast), cr (correlation ratio) or nmi (normalised "
     "mutual information, the default); with -model nonlinear, the deformation's: cc (local "
     "cross-correlation, the default) or ms (mean squares)"},
    {"-source_mask", OPT_STRING, (void *)1, &source_mask,
     "volume file: only where it holds 0.5 or more counts in the source"},
    {"-target_mask", OPT_STRING, (void *)1, &target_mask,
     "volume file: only target voxels where it holds 0.5 or more are sampled"},
    {"-bins", OPT_INT, (void *)1, &bins, "histogram bins of cr and nmi (4 to 256)"},
    {nullptr, OPT_HELP, nullptr, nullptr, "Where it starts, and the pyramid."},
    {"-init", OPT_STRING, (void *)1, &init_text,
     "none, centres (of mass, the default) or a transform file to start from"},
    {"-levels", OPT_STRING, (void *)1, &levels_text,
     "steps of the levels in mm, coarsest first, e.g. 8,4,2,1 (default: from 8 mm down to the "
     "volumes' own)"},
    {"-search", OPT_FLOAT, (void *)1, &search,
     "degrees of the coarsest level's search over rotations (0: none)"},
    {"-samples", OPT_INT, (void *)1, &samples,
     "target voxels sampled per level at most (0: every one)"},
    {"-max_scale", OPT_FLOAT, (void *)1, &max_scale,
     "refuse as failed a result that scales an axis beyond this or below its inverse, slides "
     "the source off the target or ends at a worse cost than it started (0: accept any)"},
    {nullptr, OPT_HELP, nullptr, nullptr, "The deformation (-model nonlinear)."},
    {"-initial", OPT_STRING, (void *)1, &initial_name,
     "linear transform file to start from, skipping the affine step"},
    {"-radius", OPT_INT, (void *)1, &radius, "of the cross-correlation's box, in voxels (1 to 8)"},
    {"-iterations", OPT_STRING, (void *)1, &iterations_text,
     "steps at most of each level, coarsest first, each level half the voxels of the next "
     "(default 100,70,40)"},
    {"-fluid", OPT_FLOAT, (void *)1, &fluid, "blur of each update, voxels of its level"},
    {"-elastic", OPT_FLOAT, (void *)1, &elastic, "blur of the deformation, voxels of its level"},
    {"-inverse", OPT_STRING, (void *)1, &inverse_name,
     "also write the inverse transform (target to source) to this transform file"},
    {nullptr, OPT_HELP, nullptr, nullptr, "The outputs and the work."},
    {"-resampled", OPT_STRING, (void *)1, &resampled,
     "also write the source carried onto the target's grid to this volume file"},
    {"-overwrite", OPT_CONSTANT, (void *)1, &overwrite, "replace existing output files"},
    {"-threads", OPT_INT, (void *)1, &threads, "threads to use (default: every core)"},
    {nullptr, OPT_END, nullptr, nullptr, nullptr},
};

const char *const usage_text = "usage: vornregister source.vrn target.vrn out.xfm [options]";

int refuse(const std::string &what) {
    // An empty reason, since the line itself says what is wrong; the 1 becomes the exit status.
    report_failure(program, what, "");
    return 1;
}

// Index of name among names, or -1.
int pick(const char *name, std::initializer_list<const char *> names) {
    // The index counts from 0 in the order listed, and callers cast it straight to an enum, so
    // each list must follow its enum's order; "rigid" among the models gives 1.
    int index = 0;
    for (const char *candidate : names) {
        if (strcmp(name, candidate) == 0) return index;
        ++index;
    }
    return -1;
}

// "8,4,2,1" into the options' levels; false for anything else.
bool parse_levels(const char *text, register_options *options) {
    // For "8,4,2,1", each from_chars reads one step and leaves next on the comma, which at then
    // skips; after "1", next equals end and it returns true with n_levels 4.
    options->n_levels = 0;
    const char *at = text, *end = text + strlen(text);
    // An empty text never enters the loop, and a trailing comma as in "8,4," leaves at at end;
    // both fall through to false.
    while (at < end) {
        // Checked before storing, so a fifth step with four allowed is refused instead of written
        // past the array.
        if (options->n_levels == REGISTER_MAX_LEVELS) return false;
        double step = 0.0;
        const auto [next, error] = std::from_chars(at, end, step);
        // The negated test also refuses NaN; zero, negative and infinite steps fail it as well.
        if (error != std::errc() || !(std::isfinite(step) && step > 0.0)) return false;
        options->level_steps[options->n_levels++] = step;
        if (next == end) return true;
        if (*next != ',') return false;
        at = next + 1;
    }
    return false;
}

// "100,70,40" into the deformation's levels; false for anything else.
bool parse_iterations(const char *text, nonlinear_options *options) {
    // Same scheme as parse_levels: "100,70,40" gives n_levels 3 with those counts in order.
    options->n_levels = 0;
    const char *at = text, *end = text + strlen(text);
    while (at < end) {
        if (options->n_levels == REGISTER_MAX_LEVELS) return false;
        int count = 0;
        const auto [next, error] = std::from_chars(at, end, count);
        // A level may have 0 steps; counts above 100000 or below 0 are refused.
        if (error != std::errc() || count < 0 || count > 100000) return false;
        options->iterations[options->n_levels++] = count;
        if (next == end) return true;
        if (*next != ',') return false;
        at = next + 1;
    }
    return false;
}

// The options of -model nonlinear; -1 when they are usable.
int take_nonlinear_options(register_command *command, bool nonlinear) {
    nonlinear_options &n = command->nonlinear;
    // Defaults are set even for linear models, so command->nonlinear is always filled in.
    set_default_nonlinear_options(&n);
    command->inverse = inverse_name != nullptr ? inverse_name : "";
    if (!nonlinear) {
        // -radius, -fluid and -elastic always hold values, so only these three flags show that
        // nonlinear options were given with a linear model.
        if (initial_name != nullptr || iterations_text != nullptr || inverse_name != nullptr)
            return refuse("-initial, -iterations and -inverse go with -model nonlinear");
        return -1;
    }
    // take_options ignored cost_name for nonlinear, so here it names the deformation's cost; none
    // given means cc, index 0.
    const int cost = cost_name == nullptr ? 0 : pick(cost_name, {"cc", "ms"});
    if (cost < 0)
        return refuse(std::string("-cost of -model nonlinear must be cc or ms, not \"") +
                      cost_name + "\"");
    n.cost = (Register_nonlinear_cost)cost;
    if (radius < 1 || radius > 8) return refuse("-radius takes 1 to 8 voxels");
    n.radius = radius;
    if (iterations_text != nullptr && !parse_iterations(iterations_text, &n))
        return refuse(std::string("-iterations takes 1 to ") +
                      std::to_string(REGISTER_MAX_LEVELS) +
                      " counts (0 to 100000) separated by commas, not \"" + iterations_text +
                      "\"");
    if (!(std::isfinite(fluid) && fluid >= 0.0 && fluid <= 50.0) ||
        !(std::isfinite(elastic) && elastic >= 0.0 && elastic <= 50.0))
        return refuse("-fluid and -elastic take 0 to 50 voxels");
    n.fluid = fluid;
    n.elastic = elastic;
    n.n_threads = threads;
    if (initial_name != nullptr) {
        // -init with a file name has already set REGISTER_INIT_TRANSFORM in take_options, so
        // giving both is refused rather than one silently winning.
        if (command->options.init == REGISTER_INIT_TRANSFORM)
            return refuse("give the starting transform once, with -initial or -init");
        command->options.init = REGISTER_INIT_TRANSFORM;
        command->init_file = initial_name;
    }
    return -1;
}

int take_options(register_command *command) {
    register_options &o = command->options;
    set_default_register_options(&o);
    const int model =
        pick(model_name, {"translation", "rigid", "similarity", "affine", "nonlinear"});
    if (model < 0)
        return refuse(std::string("-model must be translation, rigid, similarity, affine or "
                                  "nonlinear, not \"") +
                      model_name + "\"");
    o.model = (Register_model)model;
    const bool nonlinear = o.model == REGISTER_NONLINEAR;
    // With -model nonlinear the affine step always uses nmi, index 2, because -cost then names the
    // deformation's cost; nmi is also the default otherwise.
    const int cost = nonlinear || cost_name == nullptr ? 2 : pick(cost_name, {"nc", "cr", "nmi"});
    if (cost < 0)
        return refuse(std::string("-cost must be nc, cr or nmi, not \"") + cost_name + "\"");
    o.cost = (Register_cost)cost;
    if (levels_text != nullptr && !parse_levels(levels_text, &o))
        return refuse(std::string("-levels takes 1 to ") + std::to_string(REGISTER_MAX_LEVELS) +
                      " positive steps in mm separated by commas, not \"" + levels_text + "\"");
    // Any text other than none or centres is taken as a transform file: pick gives -1, init
    // becomes REGISTER_INIT_TRANSFORM and the text goes to init_file.
    const int init = pick(init_text, {"none", "centres"});
    o.init = init == 0 ? REGISTER_INIT_NONE
                       : init == 1 ? REGISTER_INIT_CENTRES : REGISTER_INIT_TRANSFORM;
    command->init_file = init < 0 ? init_text : "";
    if (bins < 4 || bins > 256)
        return refuse("-bins must be 4 to 256, not " + std::to_string(bins));
    if (samples < 0) return refuse("-samples takes 0 (every voxel) or more");
    if (!(std::isfinite(search) && search >= 0.0 && search <= 90.0))
        return refuse("-search takes 0 to 90 degrees");
    if (threads < 0) return refuse("-threads takes 0 or more");
    // Values between 0 and 1 are refused; exactly 0 turns the check off.
    if (!(std::isfinite(max_scale) && (max_scale == 0.0 || max_scale >= 1.0)))
        return refuse("-max_scale takes 1 or more, or 0 to accept any result");
    o.n_bins = bins;
    o.max_samples = samples;
    o.search_degrees = search;
    o.n_threads = threads;
    o.max_scale = max_scale;
    command->source_mask = source_mask != nullptr ? source_mask : "";
    command->target_mask = target_mask != nullptr ? target_mask : "";
    command->resampled = resampled != nullptr ? resampled : "";
    command->overwrite = overwrite != 0;
    // Last, because it reads the init that was set from -init above.
    return take_nonlinear_options(command, nonlinear);
}

} // namespace

int parse_register_command(int argc, char *argv[], register_command *command) {
    // Taken before parsing changes argc and argv, so it holds the whole command line.
    command->history = command_text(program, argc, argv);
    const int status = parse_program_options(program, usage_text, table, &argc, argv);
    if (status >= 0) return status;
    // The program name plus source, target and output: exactly four arguments must remain after
    // the options are taken out.
    if (argc != 4) return refuse(usage_text);
    command->source = argv[1];
    command->target = argv[2];
    command->output = argv[3];
    return take_options(command);
}
