// vorndicom: the DICOM series found in files and folders, each written as
// one volume (NIfTI or VORN) with its BIDS JSON sidecar in OUT_DIR, or
// listed with -list. Exit 0 when every series was written, 1 when any was
// refused (each refusal one line on standard error; the others are still
// written whole).

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include <dezava_vo.h>

#include "program_options.h"
#include "tool_messages.h"

namespace {

const char *const program = "vorndicom";

char *format = nullptr;
int list_only = 0;
int n_threads = 0;
int overwrite = 0;

const ArgvInfo table[] = {
    {nullptr, OPT_HELP, nullptr, nullptr,
     "One volume and one JSON sidecar per series, named <number>_<description>."},
    {"-format", OPT_STRING, (void *)1, &format, "nii.gz (default), nii or vrn"},
    {"-list", OPT_CONSTANT, (void *)1, &list_only, "list the series found; write nothing"},
    {"-threads", OPT_INT, (void *)1, &n_threads, "threads reading and decoding (default: all cores)"},
    {"-overwrite", OPT_CONSTANT, (void *)1, &overwrite, "replace existing outputs"},
    {nullptr, OPT_END, nullptr, nullptr, nullptr},
};

const char *const usage_text =
    "usage: vorndicom INPUT... OUT_DIR [-format nii.gz|nii|vrn] [-list] [-threads N] [-overwrite]";

int refuse(const std::string &what) {
    report_failure(program, what, "");
    return 1;
}

std::string size_text(const dicom_series &series) {
    std::string text = std::to_string(series.columns) + "x" + std::to_string(series.rows) + "x" +
                       std::to_string(series.n_slices);
    if (series.n_times > 1) text += "x" + std::to_string(series.n_times);
    return text;
}

// The libraries' notes go to standard output, their complaints to
// standard error, each as the one line it is.
void to_stdout(const char *text) { fputs(text, stdout); }
void to_stderr(const char *text) { fputs(text, stderr); }

} // namespace

int main(int argc, char *argv[]) {
    const int parsed = parse_program_options(program, usage_text, table, &argc, argv);
    if (parsed >= 0) return parsed;
    // Operands: at least one input, then OUT_DIR (which -list does not need).
    if (argc < (list_only ? 2 : 3)) return refuse(usage_text);
    const std::string chosen = format != nullptr ? format : "nii.gz";
    if (chosen != "nii.gz" && chosen != "nii" && chosen != "vrn")
        return refuse("-format must be nii.gz, nii or vrn, not \"" + chosen + "\"");
    if (n_threads < 0) return refuse("-threads must be 1 or more");
    if (n_threads == 0) n_threads = (int)std::max(1u, std::thread::hardware_concurrency());

    // The last operand is OUT_DIR; -list writes nothing and may go without it.
    const bool has_out_dir = argc >= 3;
    std::vector<std::string> inputs(argv + 1, argv + argc - (has_out_dir ? 1 : 0));
    const std::string out_dir = has_out_dir ? argv[argc - 1] : "";
    if (!list_only) {
        struct stat info;
        if (stat(out_dir.c_str(), &info) != 0) {
            if (mkdir(out_dir.c_str(), 0777) != 0)
                return refuse("cannot make the output folder \"" + out_dir +
                              "\": " + strerror(errno));
        } else if (!S_ISDIR(info.st_mode)) {
            return refuse("\"" + out_dir + "\" is not a folder (the last operand is OUT_DIR)");
        }
    }

    set_print_function(to_stdout);
    set_print_error_function(to_stderr);
    int n_damaged = 0;
    std::vector<dicom_series> all =
        group_dicom_series(find_dicom_images(inputs, n_threads, &n_damaged));
    int refused = n_damaged;
    if (all.empty() && n_damaged == 0) {
        fprintf(stderr, "%s: no DICOM images found\n", program);
        return 1;
    }
    const bool progress = !list_only && isatty(STDERR_FILENO) != 0 && all.size() > 1;
    for (size_t i = 0; i < all.size(); ++i) {
        const dicom_series &series = all[i];
        if (list_only) {
            printf("%d\t%s\t%s\t%zu files\n", series.number, series.description.c_str(),
                   size_text(series).c_str(), series.n_files);
            if (!series.refusal.empty()) {
                fprintf(stderr, "%s: %s\n", series.label.c_str(), series.refusal.c_str());
                ++refused;
            }
            continue;
        }
        if (progress) fprintf(stderr, "\r%zu of %zu series", i + 1, all.size());
        std::string why;
        if (write_dicom_series(series, out_dir, chosen, overwrite != 0, n_threads, &why) != OK) {
            if (progress) fprintf(stderr, "\r");
            fprintf(stderr, "%s: %s\n", series.label.c_str(), why.c_str());
            ++refused;
        }
    }
    if (progress) fprintf(stderr, "\r\n");
    fflush(stdout);
    return refused == 0 ? 0 : 1;
}
