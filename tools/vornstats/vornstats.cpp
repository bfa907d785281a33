// vornstats: per label of a label volume (or over the whole volume or a
// mask) the voxel count, volume in mm^3, mean, standard deviation, minimum,
// maximum, median and centroid of each volume file given, as a table on
// standard output. A series (a 4-D file) gives these per frame, with a
// frame column; -timeseries gives each label's mean time series instead.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "program_options.h"
#include "surface_program.h"
#include "vornstats_table.h"

namespace {

const char *const program = "vornstats";

// Filled in by parse_program_options from the table below; a null pointer means the option was not
// given, and main rejects -names without -labels.
char *labels_name = nullptr, *names_name = nullptr, *mask_name = nullptr;
// The text is only read afterwards: main turns it into a stats_format with table_format_of and
// refuses anything other than text, csv or json.
char *format_name = const_cast<char *>("text");
// A threads value of 0 is passed on as is and means every core; main refuses negative values
// before any file is read.
int background = 0, resample_labels = 0, threads = 0, time_series = 0;

const ArgvInfo table[] = {
    {"-labels", OPT_STRING, (void *)1, &labels_name,
     "label volume: one row per label (default: one row for the whole volume or mask)"},
    {"-names", OPT_STRING, (void *)1, &names_name,
     "file of lines \"label name\": a name column beside the labels"},
    {"-mask", OPT_STRING, (void *)1, &mask_name,
     "count only the voxels where this volume is not 0 (on the volumes' grid)"},
    {"-format", OPT_STRING, (void *)1, &format_name, "text (default), csv or json"},
    {"-background", OPT_CONSTANT, (void *)1, &background, "give label 0 a row too"},
    {"-resample_labels", OPT_CONSTANT, (void *)1, &resample_labels,
     "carry a label volume on another grid onto the volumes' (nearest voxel)"},
    {"-threads", OPT_INT, (void *)1, &threads, "threads to use (default: every core)"},
    {"-timeseries", OPT_CONSTANT, (void *)1, &time_series,
     "print each label's mean per frame instead: a row per frame, a column per label"},
    {nullptr, OPT_END, nullptr, nullptr, nullptr},
};

const char *const usage = "usage: vornstats volume.vrn [more.vrn ...] [-labels labels.vrn] "
                          "[-names names.txt] [-mask mask.vrn] [-format text|csv|json] "
                          "[-background] [-resample_labels] [-threads n] [-timeseries]";

// Owns the label and mask volumes for the whole run of main, so every early return after one of
// them is read still deletes it; a member left null is skipped.
struct held_volumes {
    Volume labels = nullptr, mask = nullptr;
    ~held_volumes() {
        for (Volume v : {labels, mask})
            if (v != nullptr) delete_volume(v);
    }
};

// The rows of one volume file into the table; false after fail().
bool add_volume(const std::string &file, const held_volumes &held,
                const label_statistics_options &options, stats_table *table) {
    // The data volume is deleted right after the statistics are computed and before the status is
    // checked, so the success path and the failure path both free it.
    Volume data = read_volume_file(program, file);
    if (data == nullptr) return false;
    KeptLibraryMessages kept;
    int64_t n_frames = 0, n_rows = 0;
    label_statistics_row *rows = nullptr;
    // Taken before the volume is deleted, because the series test needs the volume's dimensions.
    const bool series = get_volume_n_dimensions(data) > 3;
    const Status status = compute_frame_label_statistics(data, held.labels, held.mask, &options,
                                                         &n_frames, &n_rows, &rows);
    delete_volume(data);
    if (status != OK) {
        fail(program, "cannot compute the statistics of " + file, &kept);
        return false;
    }
    // Once any file is a series, the frame column stays on for the whole table; rows of 3-D files
    // then show frame 0.
    table->has_frames = table->has_frames || series;
    // The result is frame-major: row r of frame f sits at f * n_rows + r. For example, with 3
    // labels, frame 1's second label is at 1 * 3 + 1 = 4. Each row is copied into the table before
    // the array is freed.
    for (int64_t f = 0; f < n_frames; ++f)
        for (int64_t r = 0; r < n_rows; ++r)
            table->rows.push_back({file, rows[f * n_rows + r], f});
    delete_label_statistics(rows);
    return true;
}

} // namespace

int main(int argc, char *argv[]) {
    // A non-negative result is handed back as the exit status; a negative one means parsing went
    // through and the run continues.
    const int parsed = parse_program_options(program, usage, table, &argc, argv);
    if (parsed >= 0) return parsed;
    // The option parser has removed the options from argv, so fewer than 2 entries left means no
    // volume file was given.
    if (argc < 2) return fail(program, usage);
    stats_format format;
    if (!table_format_of(format_name, &format))
        return fail(program,
                    std::string("-format must be text, csv or json, not \"") + format_name + "\"");
    if (names_name != nullptr && labels_name == nullptr)
        return fail(program, "-names goes with -labels");
    if ((background || resample_labels) && labels_name == nullptr)
        return fail(program, "-background and -resample_labels go with -labels");
    if (threads < 0) return fail(program, "-threads takes 0 or more");

    stats_table stats;
    stats.has_labels = labels_name != nullptr;
    stats.has_names = names_name != nullptr;
    stats.has_frames = false;
    if (names_name != nullptr) {
        std::string why;
        if (!read_label_names(names_name, &stats.names, &why)) return fail(program, why);
    }
    // The passes work on volumes in memory.
    set_n_bytes_cache_threshold(-1);
    held_volumes held;
    // If the mask then fails to load, returning destroys held, which deletes the label volume
    // already read.
    if (labels_name != nullptr &&
        (held.labels = read_volume_file(program, labels_name)) == nullptr)
        return 1;
    if (mask_name != nullptr && (held.mask = read_volume_file(program, mask_name)) == nullptr)
        return 1;
    label_statistics_options options;
    set_default_label_statistics_options(&options);
    options.include_background = background ? TRUE : FALSE;
    options.resample_labels = resample_labels ? TRUE : FALSE;
    options.n_threads = threads;
    // The first file that fails ends the run with status 1, so a partial table is never printed.
    for (int i = 1; i < argc; ++i)
        if (!add_volume(argv[i], held, options, &stats)) return 1;
    // Nothing is printed until every volume is done.
    const std::string text = time_series ? format_time_series_table(stats, format)
                                         : format_stats_table(stats, format);
    // A short write and a failed flush both count as failures, so an output error is not lost in
    // stdout's buffer.
    if (fwrite(text.data(), 1, text.size(), stdout) != text.size() || fflush(stdout) != 0)
        return fail(program, std::string("cannot write the table: ") + strerror(errno));
    return 0;
}
