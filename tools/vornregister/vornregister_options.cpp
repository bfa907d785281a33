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
char *cost_name = const_cast<char *>("nmi");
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

const ArgvInfo table[] = {
    {nullptr, OPT_HELP, nullptr, nullptr, "What is looked for, and how it is measured."},
    {"-model", OPT_STRING, (void *)1, &model_name, "translation, rigid, similarity or affine"},
    {"-cost", OPT_STRING, (void *)1, &cost_name,
     "nc (normalised correlation: same contrast), cr (correlation ratio) or nmi (normalised "
     "mutual information)"},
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
    {nullptr, OPT_HELP, nullptr, nullptr, "The outputs and the work."},
    {"-resampled", OPT_STRING, (void *)1, &resampled,
     "also write the source carried onto the target's grid to this volume file"},
    {"-overwrite", OPT_CONSTANT, (void *)1, &overwrite, "replace existing output files"},
    {"-threads", OPT_INT, (void *)1, &threads, "threads to use (default: every core)"},
    {nullptr, OPT_END, nullptr, nullptr, nullptr},
};

const char *const usage_text = "usage: vornregister source.vrn target.vrn out.xfm [options]";

int refuse(const std::string &what) {
    report_failure(program, what, "");
    return 1;
}

// Index of name among names, or -1.
int pick(const char *name, std::initializer_list<const char *> names) {
    int index = 0;
    for (const char *candidate : names) {
        if (strcmp(name, candidate) == 0) return index;
        ++index;
    }
    return -1;
}

// "8,4,2,1" into the options' levels; false for anything else.
bool parse_levels(const char *text, register_options *options) {
    options->n_levels = 0;
    const char *at = text, *end = text + strlen(text);
    while (at < end) {
        if (options->n_levels == REGISTER_MAX_LEVELS) return false;
        double step = 0.0;
        const auto [next, error] = std::from_chars(at, end, step);
        if (error != std::errc() || !(std::isfinite(step) && step > 0.0)) return false;
        options->level_steps[options->n_levels++] = step;
        if (next == end) return true;
        if (*next != ',') return false;
        at = next + 1;
    }
    return false;
}

int take_options(register_command *command) {
    register_options &o = command->options;
    set_default_register_options(&o);
    const int model = pick(model_name, {"translation", "rigid", "similarity", "affine"});
    if (model < 0)
        return refuse(std::string("-model must be translation, rigid, similarity or affine, "
                                  "not \"") +
                      model_name + "\"");
    o.model = (Register_model)model;
    const int cost = pick(cost_name, {"nc", "cr", "nmi"});
    if (cost < 0)
        return refuse(std::string("-cost must be nc, cr or nmi, not \"") + cost_name + "\"");
    o.cost = (Register_cost)cost;
    if (levels_text != nullptr && !parse_levels(levels_text, &o))
        return refuse(std::string("-levels takes 1 to ") + std::to_string(REGISTER_MAX_LEVELS) +
                      " positive steps in mm separated by commas, not \"" + levels_text + "\"");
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
    return -1;
}

} // namespace

int parse_register_command(int argc, char *argv[], register_command *command) {
    command->history = command_text(program, argc, argv);
    const int status = parse_program_options(program, usage_text, table, &argc, argv);
    if (status >= 0) return status;
    if (argc != 4) return refuse(usage_text);
    command->source = argv[1];
    command->target = argv[2];
    command->output = argv[3];
    return take_options(command);
}
