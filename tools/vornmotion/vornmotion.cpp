// vornmotion: motion correction of a functional run. Every volume is
// aligned rigidly to the reference and written resampled on the run's own
// grid, the time axis kept; the parameters go to a table, one row per
// volume.

#include <charconv>
#include <fstream>
#include <string>
#include <vector>

#include <Registration/motion_run.h>

#include "program_options.h"
#include "surface_program.h"
#include "volume_outputs.h"

namespace {

const char *const program = "vornmotion";

// The reference defaults to "mean". A null params_file means no table is written.
char *reference_text = const_cast<char *>("mean"), *params_file = nullptr;
char *interp_name = const_cast<char *>("bspline");
int threads = 0, overwrite = 0;

const ArgvInfo table[] = {
    {"-reference", OPT_STRING, (void *)1, &reference_text,
     "mean (default: the run's mean after a first pass onto its first volume), first, or a "
     "volume's number counting from 0"},
    {"-params", OPT_STRING, (void *)1, &params_file,
     "write the motion parameters to this TSV (trans_x trans_y trans_z in mm, rot_x rot_y rot_z "
     "in radians, framewise_displacement in mm)"},
    {"-interp", OPT_STRING, (void *)1, &interp_name, "bspline (cubic, default) or linear"},
    {"-threads", OPT_INT, (void *)1, &threads, "threads to use (default: every core)"},
    {"-overwrite", OPT_CONSTANT, (void *)1, &overwrite, "replace existing output files"},
    {nullptr, OPT_END, nullptr, nullptr, nullptr},
};

const char *const usage = "usage: vornmotion bold out [-reference mean|first|N] [-params "
                          "motion.tsv] [-interp bspline|linear] [-threads N] [-overwrite]";

// A number with 8 decimals, a point whatever the locale.
std::string fixed_text(double value) {
    char text[64];
    // Always 8 decimals with a point, e.g. 0.5 gives "0.50000000", since to_chars ignores the
    // locale.
    const auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 8);
    return std::string(text, written.ptr);
}

std::string params_text(const std::vector<motion_parameters> &params) {
    // A header row, then one row per volume in run order with seven tab-separated columns. The
    // columns follow the header: translations, rotations, framewise displacement.
    std::string text =
        "trans_x\ttrans_y\ttrans_z\trot_x\trot_y\trot_z\tframewise_displacement\n";
    for (const motion_parameters &p : params) {
        const double row[7] = {p.translations[0], p.translations[1], p.translations[2],
                               p.rotations[0],    p.rotations[1],    p.rotations[2],
                               p.framewise_displacement};
        for (int c = 0; c < 7; ++c)
            text += (c ? "\t" : "") + fixed_text(row[c]);
        text += '\n';
    }
    return text;
}

} // namespace

int main(int argc, char *argv[]) {
    // The command line is captured before parsing strips the options, so the output's history
    // keeps the whole call.
    const std::string history = command_text(program, argc, argv);
    const int parsed = parse_program_options(program, usage, table, &argc, argv);
    // A non-negative result is an exit status to return as is, for help or a bad option. A
    // negative result means carry on.
    if (parsed >= 0) return parsed;
    if (argc != 3) return fail(program, usage);
    const std::string input = argv[1], output = argv[2];
    motion_run_options options;
    set_default_motion_run_options(&options);
    const std::string reference = reference_text;
    if (reference == "first") {
        options.reference = MOTION_REFERENCE_FIRST;
    } else if (reference != "mean") {
        int index = -1;
        const auto read = std::from_chars(reference.data(), reference.data() + reference.size(),
                                          index);
        if (read.ec != std::errc() || read.ptr != reference.data() + reference.size() || index < 0)
            return fail(program, "-reference takes mean, first or a volume's number from 0, not \"" +
                                     reference + "\"");
        options.reference = MOTION_REFERENCE_INDEX;
        options.reference_index = index;
    }
    const std::string interp = interp_name;
    if (interp != "bspline" && interp != "linear")
        return fail(program, "-interp takes bspline or linear, not \"" + interp + "\"");
    options.bspline = interp == "bspline";
    // 0 is kept and passed on; the option text calls it every core.
    if (threads < 0) return fail(program, "-threads takes 0 or more");
    options.alignment.n_threads = threads;
    std::vector<std::string> outputs = {output};
    if (params_file != nullptr) outputs.push_back(params_file);
    // Every output name, the table included, is checked against the input and -overwrite before
    // anything is read.
    for (const std::string &name : outputs) {
        const std::string refusal = output_refusal(name, {{input, nullptr}}, overwrite != 0);
        if (!refusal.empty()) return fail(program, refusal);
    }
    // The table and the corrected run may not name the same file, or one would replace the other.
    if (params_file != nullptr && names_same_file(params_file, output))
        return fail(program, "the parameters and the run cannot go to one file");

    set_n_bytes_cache_threshold(-1);
    Volume run = read_volume_file(program, input);
    if (run == nullptr) return 1;
    Volume corrected = nullptr;
    std::vector<motion_parameters> params;
    {
        // Library messages during correction are kept for the failure report. The run is deleted
        // before the status is checked, so it is freed on both outcomes.
        KeptLibraryMessages kept;
        const Status status = correct_run_motion(run, &options, &corrected, &params);
        delete_volume(run);
        if (status != OK) return fail(program, "cannot correct the motion of " + input, &kept);
    }
    KeptLibraryMessages kept;
    // The input is named as the source of the written file. Version 0 is passed here.
    const Status written =
        write_volume_file(output, corrected, input, history_line(history), 0);
    delete_volume(corrected);
    if (written != OK) return fail(program, "cannot write " + output, &kept);
    // The table is written after the volume. If writing it fails, both the table and the corrected
    // run are removed, so no partial result is left.
    if (params_file != nullptr) {
        std::ofstream file(params_file, std::ios::binary | std::ios::trunc);
        file << params_text(params);
        file.close();
        if (file.fail()) {
            std::remove(params_file);
            std::remove(output.c_str());
            return fail(program, std::string("cannot write ") + params_file);
        }
    }
    return 0;
}
