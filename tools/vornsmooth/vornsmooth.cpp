// vornsmooth: a volume file smoothed with a Gaussian whose full width at
// half maximum is given in mm, written as a float volume file. A series (a
// 4-D functional file) is smoothed frame by frame, in space alone.

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "program_options.h"
#include "surface_program.h"
#include "volume_outputs.h"

namespace {

const char *const program = "vornsmooth";

// Kept as text because -fwhm takes one number or three.
char *fwhm_text = nullptr;
double truncate = 4.0;
int threads = 0, version = 0, overwrite = 0;

const ArgvInfo table[] = {
    {"-fwhm", OPT_STRING, (void *)1, &fwhm_text,
     "full width at half maximum in mm: one value, or three for x, y and z (4,4,6)"},
    {"-truncate", OPT_FLOAT, (void *)1, &truncate, "kernel radius in sigmas (default 4)"},
    {"-threads", OPT_INT, (void *)1, &threads, "threads to use (default: every core)"},
    {"-version", OPT_INT, (void *)1, &version,
     "1 or 2: VORN version 1 (netCDF) or 2 (HDF5); for a .nii or .nii.gz output NIfTI-1 or NIfTI-2 (default NIfTI-1 unless the sizes need NIfTI-2)"},
    {"-overwrite", OPT_CONSTANT, (void *)1, &overwrite, "replace an existing output file"},
    {nullptr, OPT_END, nullptr, nullptr, nullptr},
};

// Also given as the refusal when the count of files is wrong.
const char *const usage = "usage: vornsmooth in.vrn out.vrn -fwhm MM[,MM,MM] [-truncate sigmas] "
                          "[-threads n] [-version 1|2] [-overwrite]";

// One number, or three separated by commas, each above 0; false otherwise.
bool parse_fwhm(const char *text, Real fwhm[3]) {
    // "4,4,6" gives 4, 4 and 6, and "4" gives 4 on all three axes. "4,4" is refused for its count,
    // and "4," is refused because nothing parses after the comma. from_chars takes no leading
    // blank or plus sign.
    std::vector<Real> values;
    const char *at = text, *end = text + strlen(text);
    while (true) {
        double value = 0;
        auto parsed = std::from_chars(at, end, value);
        // !(value > 0.0) also refuses NaN, and isfinite refuses inf.
        if (parsed.ec != std::errc() || !(value > 0.0) || !std::isfinite(value)) return false;
        values.push_back(value);
        if (parsed.ptr == end) break;
        if (*parsed.ptr != ',') return false;
        at = parsed.ptr + 1;
    }
    if (values.size() != 1 && values.size() != 3) return false;
    for (int c = 0; c < 3; ++c)
        fwhm[c] = values[values.size() == 1 ? 0 : c];
    return true;
}

} // namespace

int main(int argc, char *argv[]) {
    // The history is taken before the parser removes the options from argv.
    const std::string history = command_text(program, argc, argv);
    const int parsed = parse_program_options(program, usage, table, &argc, argv);
    if (parsed >= 0) return parsed;
    if (argc != 3) return fail(program, usage);
    Real fwhm[3];
    if (fwhm_text == nullptr) return fail(program, "give the width as -fwhm MM or -fwhm MM,MM,MM");
    if (!parse_fwhm(fwhm_text, fwhm))
        return fail(program, std::string("-fwhm takes one number of mm above 0, or three "
                                         "separated by commas, not \"") +
                                 fwhm_text + "\"");
    // Written negated so that NaN is refused along with 0 and negatives.
    if (!(truncate > 0.0) || !std::isfinite(truncate))
        return fail(program, "-truncate takes a number of sigmas above 0");
    if (threads < 0) return fail(program, "-threads takes 0 or more");
    if (version != 0 && version != 1 && version != 2)
        return fail(program, "-version must be 1 or 2, not " + std::to_string(version));
    const std::string input = argv[1], output = argv[2];
    // Only the input is checked against the output.
    const std::string refusal = output_refusal(output, {{input, nullptr}}, overwrite != 0);
    if (!refusal.empty()) return fail(program, refusal);

    // The pass works on volumes in memory.
    set_n_bytes_cache_threshold(-1);
    Volume volume = read_volume_file(program, input);
    if (volume == nullptr) return 1;
    KeptLibraryMessages kept;
    smoothing_options options;
    set_default_smoothing_options(&options);
    options.truncate = truncate;
    options.n_threads = threads;
    Volume smooth = smooth_volume(volume, fwhm, &options);
    // The input is freed before writing, so only the smoothed volume is held during the write.
    delete_volume(volume);
    // kept brings the library's messages into the failure line.
    if (smooth == nullptr) return fail(program, "cannot smooth " + input, &kept);
    const Status written = write_volume_file(output, smooth, input, history_line(history), version);
    delete_volume(smooth);
    if (written != OK) return fail(program, "cannot write " + output, &kept);
    return 0;
}
