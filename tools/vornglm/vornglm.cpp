// vornglm: the first-level linear model of a functional run. The design is
// made from a BIDS events file (and confounds, and cosine drifts), fitted at
// every voxel with OLS or AR(1) noise, and each contrast written as its
// effect, variance, t and z maps, with the design as a table and a picture.
// Every input is read and checked, and every contrast parsed, before
// anything is written; a failure leaves nothing behind.

#include <cmath>
#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <zavpicture.h>

#include "program_options.h"
#include "surface_program.h"
#include "volume_outputs.h"

namespace {

// The prefix of every message passed to fail and read_volume_file.
const char *const program = "vornglm";

// Each stays null when its option is absent; main tests for null to tell which were given.
char *events_file = nullptr, *confounds_file = nullptr, *mask_file = nullptr;
char *hrf_name = const_cast<char *>("spm"), *noise_name = const_cast<char *>("ar1");
// A tr_option of 0 means the repetition time comes from the run; high_pass 0 means no cosine
// drifts.
double tr_option = 0.0, high_pass = 0.01;
// threads 0 is passed unchanged to fit_voxels and contrast_voxels.
int derivatives = 0, threads = 0, overwrite = 0;
// take_contrast appends each -contrast value here in command-line order, so the contrasts keep
// that order.
std::vector<std::string> contrast_options;

// next is the argument that follows -contrast: when there is none the handler returns 0, otherwise
// it appends next and returns 1.
int take_contrast(void *dst, const char *, char *next) {
    if (next == nullptr) return 0;
    static_cast<std::vector<std::string> *>(dst)->push_back(next);
    return 1;
}

// The -contrast entry passes contrast_options as dst to take_contrast, so the option can be
// repeated.
const ArgvInfo table[] = {
    {"-events", OPT_STRING, (void *)1, &events_file,
     "the BIDS events file (onset, duration, trial_type, optional modulation)"},
    {"-contrast", OPT_HANDLER, (void *)take_contrast, &contrast_options,
     "NAME=EXPR: a contrast of the design's columns, e.g. faces-houses=\"faces - houses\"; "
     "repeat for more"},
    {"-tr", OPT_FLOAT, (void *)1, &tr_option,
     "the repetition time in seconds (default: the run's time step, which it must equal)"},
    {"-hrf", OPT_STRING, (void *)1, &hrf_name, "the response: spm (default) or glover"},
    {"-derivatives", OPT_CONSTANT, (void *)1, &derivatives,
     "add each condition's temporal derivative"},
    {"-high_pass", OPT_FLOAT, (void *)1, &high_pass,
     "the cosine drifts' cutoff in Hz (default 0.01; 0 for none)"},
    {"-noise", OPT_STRING, (void *)1, &noise_name, "ar1 (default) or ols"},
    {"-confounds", OPT_STRING, (void *)1, &confounds_file,
     "a TSV of columns to add to the design, one row per volume (e.g. the motion)"},
    {"-mask", OPT_STRING, (void *)1, &mask_file, "fit only the voxels of this mask (NaN elsewhere)"},
    {"-threads", OPT_INT, (void *)1, &threads, "threads to use (default: every core)"},
    {"-overwrite", OPT_CONSTANT, (void *)1, &overwrite, "replace existing output files"},
    {nullptr, OPT_END, nullptr, nullptr, nullptr},
};

const char *const usage =
    "usage: vornglm bold out_prefix -events events.tsv -contrast NAME=EXPR ... [-tr S] "
    "[-hrf spm|glover] [-derivatives] [-high_pass HZ] [-noise ar1|ols] [-confounds file.tsv] "
    "[-mask m] [-threads N] [-overwrite]";

// The same order as the values array in main, so map_names[m] names values[m].
const char *const map_names[] = {"effect", "variance", "t", "z"};

bool ends_with(const std::string &text, const std::string &end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The maps take the input's format: VORN files stay VORN files, anything
// else becomes compressed NIfTI.
std::string map_suffix(const std::string &input) {
    // Case matters: "run.vrn" gives ".vrn", while "run.VRN" or "run.nii" gives ".nii.gz".
    return ends_with(input, ".vrn") ? ".vrn" : ".nii.gz";
}

// Names become part of output file names, so only letters, digits, '_', '-' and '.' are allowed:
// "faces-houses" passes, "a b" and "a/b" fail. The unsigned char cast keeps isalnum defined for
// bytes above 127.
bool valid_contrast_name(const std::string &name) {
    if (name.empty()) return false;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.'))
            return false;
    return true;
}

// weights stays empty until parse_contrast fills it against the design's column names.
struct contrast_request {
    std::string name, expression;
    std::vector<double> weights;
};

// Removes what was written when a later write fails.
struct written_files {
    // Each name is added just before its write, so a file that failed halfway is removed too.
    std::vector<std::string> names;
    bool kept = false;
    // Every listed file is deleted unless kept was set, which happens only after the last write.
    ~written_files() {
        if (!kept)
            for (const std::string &name : names)
                std::remove(name.c_str());
    }
};

// fail is tested after close, so an error while flushing the final bytes also counts as a failure.
bool write_text(const std::string &filename, const std::string &text) {
    std::ofstream file(filename, std::ios::binary | std::ios::trunc);
    file << text;
    file.close();
    return !file.fail();
}

} // namespace

// Options, contrast names and every output name are checked first; the events, confounds, run,
// design, contrasts and mask then follow, and writing starts only when all of them are good.
int main(int argc, char *argv[]) {
    // Taken before parsing, which can change argc and argv, so each map's history holds the
    // command as typed.
    const std::string history = command_text(program, argc, argv);
    const int parsed = parse_program_options(program, usage, table, &argc, argv);
    if (parsed >= 0) return parsed;
    if (argc != 3) return fail(program, usage);
    const std::string input = argv[1], prefix = argv[2];
    if (events_file == nullptr) return fail(program, "give the events as -events events.tsv");
    if (contrast_options.empty()) return fail(program, "give at least one -contrast NAME=EXPR");
    design_options design_settings;
    set_default_design_options(&design_settings);
    if (!hrf_kind_of_name(hrf_name, &design_settings.hrf))
        return fail(program, std::string("-hrf takes spm or glover, not \"") + hrf_name + "\"");
    noise_model noise;
    if (std::string(noise_name) == "ar1") noise = NOISE_AR1;
    else if (std::string(noise_name) == "ols") noise = NOISE_OLS;
    else return fail(program, std::string("-noise takes ar1 or ols, not \"") + noise_name + "\"");
    // Written as !(x >= 0) so a NaN value is refused too; 0 keeps the default of taking the time
    // step from the run.
    if (!(tr_option >= 0.0) || !std::isfinite(tr_option))
        return fail(program, "-tr takes a number of seconds above 0");
    if (!(high_pass >= 0.0) || !std::isfinite(high_pass))
        return fail(program, "-high_pass takes a number of Hz, 0 or more");
    if (threads < 0) return fail(program, "-threads takes 0 or more");
    design_settings.derivatives = derivatives != 0;
    design_settings.high_pass = high_pass;

    std::vector<contrast_request> contrasts;
    std::set<std::string> contrast_names;
    // The split is at the first '=', so "a=b=c" gives name "a" and expression "b=c". An empty name
    // is refused, and a repeated name would give two contrasts the same output files.
    for (const std::string &option : contrast_options) {
        const size_t equals = option.find('=');
        contrast_request request;
        if (equals != std::string::npos) {
            request.name = option.substr(0, equals);
            request.expression = option.substr(equals + 1);
        }
        if (equals == std::string::npos || !valid_contrast_name(request.name))
            return fail(program, "-contrast takes NAME=EXPR, NAME of letters, digits, _, - and ., "
                                 "not \"" + option + "\"");
        if (!contrast_names.insert(request.name).second)
            return fail(program, "two contrasts are named \"" + request.name + "\"");
        contrasts.push_back(request);
    }

    // Every output's name, checked before anything is read.
    const std::string suffix = map_suffix(input);
    // Four maps per contrast named prefix, contrast, map and suffix, so prefix "sub01_" and
    // contrast "faces" give "sub01_faces_t.nii.gz"; the design table and picture come last.
    std::vector<std::string> outputs;
    for (const contrast_request &c : contrasts)
        for (const char *map : map_names)
            outputs.push_back(prefix + c.name + "_" + map + suffix);
    const std::string design_table = prefix + "design.tsv", design_png = prefix + "design.png";
    outputs.push_back(design_table);
    outputs.push_back(design_png);
    std::vector<program_input> inputs = {{input, nullptr}, {events_file, nullptr}};
    if (confounds_file) inputs.push_back({confounds_file, nullptr});
    if (mask_file) inputs.push_back({mask_file, nullptr});
    // Every output is tested against every input before any file is read.
    for (const std::string &output : outputs) {
        const std::string refusal = output_refusal(output, inputs, overwrite != 0);
        if (!refusal.empty()) return fail(program, refusal);
    }

    // text is reused for the events and then the confounds; each is parsed before the next read
    // replaces it.
    std::string text, why;
    std::vector<design_event> events;
    if (!read_text_file(events_file, &text))
        return fail(program, std::string("cannot read the events file ") + events_file);
    why = parse_events_text(text, &events);
    if (!why.empty()) return fail(program, std::string(events_file) + ": " + why);
    named_columns confounds;
    if (confounds_file != nullptr) {
        if (!read_text_file(confounds_file, &text))
            return fail(program, std::string("cannot read the confounds file ") + confounds_file);
        why = parse_columns_text(text, &confounds);
        if (!why.empty()) return fail(program, std::string(confounds_file) + ": " + why);
    }

    set_n_bytes_cache_threshold(-1);
    Volume run = read_volume_file(program, input);
    if (run == nullptr) return 1;
    run_layout layout;
    why = run_layout_of(run, &layout);
    // Starts as the run's time step, replaced only by a matching -tr or left to fail below.
    double tr = layout.step;
    if (why.empty()) {
        // The tolerance is relative to the larger value: -tr 2 against a step of 2.0000001 differs
        // by 1e-7, under 2e-6, so they agree; against 2.1 they disagree.
        if (tr_option > 0.0 && layout.step > 0.0 &&
            std::fabs(tr_option - layout.step) > 1e-6 * std::max(tr_option, layout.step))
            why = "-tr " + real_text(tr_option) + " disagrees with the run's time step of " +
                  real_text(layout.step) + " s";
        else if (tr_option > 0.0) tr = tr_option;
        else if (!(tr > 0.0)) why = "the run has no time step: give -tr";
    }
    named_columns design;
    if (why.empty())
        why = make_first_level_design(events, confounds_file ? &confounds : nullptr,
                                      layout.n_volumes, tr, design_settings, &design);
    factored_design factored;
    std::vector<double> x;
    if (why.empty()) {
        const int p = static_cast<int>(design.names.size());
        // Row-major, one row per volume: x[i * p + c] is column c at volume i, so with p = 3,
        // volume 2's column 1 sits at index 7.
        x.resize(static_cast<size_t>(layout.n_volumes) * p);
        for (int64_t i = 0; i < layout.n_volumes; ++i)
            for (int c = 0; c < p; ++c)
                x[i * p + c] = design.columns[c][i];
        why = factor_design(x.data(), layout.n_volumes, p, design.names, &factored);
    }
    // Once why is set, the remaining contrasts are not parsed, so the first failure is the one
    // reported.
    for (contrast_request &c : contrasts)
        if (why.empty()) why = parse_contrast(c.expression, design.names, &c.weights);
    std::vector<unsigned char> mask;
    // The mask is read only once the design and contrasts are good.
    if (why.empty() && mask_file != nullptr) {
        Volume mask_volume = read_volume_file(program, mask_file);
        // run is freed by hand on every return from here on, since no holder owns it.
        if (mask_volume == nullptr) {
            delete_volume(run);
            return 1;
        }
        why = mask_bytes(mask_volume, run, layout, &mask);
        delete_volume(mask_volume);
    }
    if (!why.empty()) {
        delete_volume(run);
        return fail(program, why);
    }

    std::vector<double> series;
    run_series(run, layout, &series);
    voxel_fits fits;
    // The mask pointer is null without -mask.
    fit_voxels(factored,
               {series.data(), true, layout.n_voxels, layout.n_voxels,
                mask_file ? mask.data() : nullptr},
               noise, threads, &fits);
    // Swapping with an empty vector frees the time series' memory before the maps are made.
    std::vector<double>().swap(series);

    written_files written;
    for (const contrast_request &c : contrasts) {
        contrast_maps maps;
        contrast_voxels(factored, fits, c.weights, threads, &maps);
        const std::vector<double> *values[] = {&maps.effect, &maps.variance, &maps.t, &maps.z};
        for (int m = 0; m < 4; ++m) {
            const std::string output = prefix + c.name + "_" + map_names[m] + suffix;
            KeptLibraryMessages kept;
            Volume map = map_volume(run, layout, *values[m]);
            Status status = map != nullptr ? OK : ERROR;
            if (status == OK) {
                // Added before writing, so a failed write leaves written to delete the partial
                // file.
                written.names.push_back(output);
                // Version 0 lets write_volume_file choose the file version.
                status = write_volume_file(output, map, input, history_line(history), 0);
                delete_volume(map);
            }
            if (status != OK) {
                delete_volume(run);
                return fail(program, "cannot write " + output, &kept);
            }
        }
    }
    // The run is needed only for the maps' geometry, so it is freed before the design files are
    // written.
    delete_volume(run);
    // Listed before writing, so a failed design table is deleted along with the maps.
    written.names.push_back(design_table);
    if (!write_text(design_table, columns_text(design)))
        return fail(program, "cannot write " + design_table);
    RgbImage picture;
    if (!draw_design_picture(design.names, design.columns, &picture, &why))
        return fail(program, "cannot draw the design: " + why);
    written.names.push_back(design_png);
    if (!write_png_file(design_png.c_str(), picture, PngColours::RGB, &why))
        return fail(program, "cannot write " + design_png + ": " + why);
    // Only now are the outputs kept; every earlier return leaves written to delete the files
    // already written.
    written.kept = true;
    return 0;
}
