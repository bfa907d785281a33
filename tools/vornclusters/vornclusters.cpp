// vornclusters: the clusters of a statistic map above a threshold (size,
// volume, peak, centre of mass, the atlas label at the peak) as a table on
// standard output, and on request the map of cluster numbers.

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "program_options.h"
#include "surface_program.h"
#include "text_table.h"
#include "volume_outputs.h"

namespace {

const char *const program = "vornclusters";

// Each stays null when its option is absent; main tests for null to tell which options were given.
char *threshold_text = nullptr, *labels_name = nullptr, *names_name = nullptr,
     *map_name = nullptr;
// The cast drops const only so the table can point at a char*; the default text is only read.
char *format_name = const_cast<char *>("text");
// Connectivity starts at 26 so the default passes main's 6, 18 or 26 check. A version of 0 is
// accepted there and passed to write_volume_file as it is.
int min_size = 0, two_sided = 0, connectivity = 26, overwrite = 0, version = 0;

// OPT_CONSTANT entries store their third field (1) when the option appears; the all-null OPT_END
// entry ends the table.
const ArgvInfo table[] = {
    {"-threshold", OPT_STRING, (void *)1, &threshold_text,
     "keep voxels whose value is above this (required)"},
    {"-min_size", OPT_INT, (void *)1, &min_size, "leave out clusters of fewer voxels"},
    {"-two_sided", OPT_CONSTANT, (void *)1, &two_sided,
     "also clusters of values below minus the threshold"},
    {"-connectivity", OPT_INT, (void *)1, &connectivity,
     "6 (faces), 18 (and edges) or 26 (and corners; default)"},
    {"-labels", OPT_STRING, (void *)1, &labels_name, "label volume read at each peak"},
    {"-names", OPT_STRING, (void *)1, &names_name,
     "file of lines \"label name\": the label column holds names"},
    {"-format", OPT_STRING, (void *)1, &format_name, "text (default), csv or json"},
    {"-map", OPT_STRING, (void *)1, &map_name, "write the volume of cluster numbers here"},
    {"-overwrite", OPT_CONSTANT, (void *)1, &overwrite, "replace an existing -map file"},
    {"-version", OPT_INT, (void *)1, &version, "-map file version 1 (netCDF) or 2 (HDF5)"},
    {nullptr, OPT_END, nullptr, nullptr, nullptr},
};

const char *const usage = "usage: vornclusters map.vrn -threshold T [-min_size N] [-two_sided] "
                          "[-connectivity 6|18|26] [-labels atlas.vrn [-names names.txt]] "
                          "[-format text|csv|json] [-map clusters.vrn]";

// Accepts the text only when from_chars uses every character and the result is finite, so "2.5x"
// and "inf" are refused. from_chars takes no leading space or '+', so " 3" and "+3" are refused as
// well.
bool parse_real(const char *text, double *value) {
    const char *end = text + strlen(text);
    const auto parsed = std::from_chars(text, end, *value);
    return parsed.ec == std::errc() && parsed.ptr == end && std::isfinite(*value);
}

// Everything main allocates once reading starts, released by the destructor, so each early return
// frees what was made so far.
struct held_volumes {
    Volume map = nullptr, labels = nullptr, numbered = nullptr;
    cluster_table_row *rows = nullptr;
    ~held_volumes() {
        // Each of the three volume members that is still null is skipped.
        for (Volume v : {map, labels, numbered})
            if (v != nullptr) delete_volume(v);
        delete_cluster_table(rows);
    }
};

// Without a names map the label number itself is the cell. With one, a label that has no line in
// the names file gives an empty cell, and so does a label outside the int range, since it cannot
// be a key.
std::string label_cell(int64_t label, const std::map<int, std::string> *names) {
    if (names == nullptr) return std::to_string(label);
    // The cast to int happens only after the range test, so a large 64-bit label is never
    // truncated onto another key.
    const auto found = label >= INT32_MIN && label <= INT32_MAX ? names->find((int)label)
                                                                : names->end();
    return found != names->end() ? found->second : "";
}

// One table row per cluster, in the order compute_cluster_table returned them, rendered in the
// chosen format by format_table.
std::string table_text(const cluster_table_row *rows, int64_t n_rows, bool has_labels,
                       const std::map<int, std::string> *names, table_format format) {
    std::vector<table_column> columns;
    for (const char *heading : {"cluster", "voxels", "volume_mm3", "peak_value", "peak_x",
                                "peak_y", "peak_z", "centre_x", "centre_y", "centre_z"})
        columns.push_back({heading, false});
    // The column's second field is set only when the labels are shown as names rather than
    // numbers.
    if (has_labels) columns.push_back({"label", names != nullptr});
    std::vector<std::vector<std::string>> cells;
    for (int64_t r = 0; r < n_rows; ++r) {
        const cluster_table_row &row = rows[r];
        // Clusters are numbered by row position plus one, so the first row is cluster 1.
        std::vector<std::string> line = {std::to_string(r + 1), std::to_string(row.n_voxels)};
        // The eight values follow the headings from volume_mm3 to centre_z, each formatted by
        // table_number.
        for (Real value : {row.volume_mm3, row.peak_value, row.peak_world[0], row.peak_world[1],
                           row.peak_world[2], row.centre_world[0], row.centre_world[1],
                           row.centre_world[2]})
            line.push_back(table_number(value));
        if (has_labels) line.push_back(label_cell(row.peak_label, names));
        cells.push_back(line);
    }
    return format_table(columns, cells, format);
}

} // namespace

// Every option is checked, and the -map output name is tested, before any volume is read; the
// table reaches standard output only after the cluster map, if asked for, has been written.
int main(int argc, char *argv[]) {
    // Taken before parsing, which can change argc and argv, so the history kept in the -map file
    // holds the command as typed.
    const std::string history = command_text(program, argc, argv);
    const int parsed = parse_program_options(program, usage, table, &argc, argv);
    // A result of 0 or more is returned as the exit status; any negative result lets the run go
    // on.
    if (parsed >= 0) return parsed;
    // Only the program name and the one statistic map may be left after parsing.
    if (argc != 2) return fail(program, usage);
    double threshold = 0;
    if (threshold_text == nullptr) return fail(program, "give the threshold as -threshold T");
    if (!parse_real(threshold_text, &threshold))
        return fail(program,
                    std::string("-threshold takes a number, not \"") + threshold_text + "\"");
    // 0 leaves out no cluster on size.
    if (min_size < 0) return fail(program, "-min_size takes 0 or more");
    if (connectivity != 6 && connectivity != 18 && connectivity != 26)
        return fail(program, "-connectivity must be 6, 18 or 26, not " +
                                 std::to_string(connectivity));
    table_format format;
    if (!table_format_of(format_name, &format))
        return fail(program,
                    std::string("-format must be text, csv or json, not \"") + format_name + "\"");
    if (names_name != nullptr && labels_name == nullptr)
        return fail(program, "-names goes with -labels");
    if (version != 0 && version != 1 && version != 2)
        return fail(program, "-version must be 1 or 2, not " + std::to_string(version));
    const std::string input = argv[1];
    // The -map name is tested against both inputs before anything is read, so a refusal stops the
    // run with nothing written.
    if (map_name != nullptr) {
        std::vector<program_input> inputs = {{input, nullptr}};
        if (labels_name != nullptr) inputs.push_back({labels_name, nullptr});
        const std::string refusal = output_refusal(map_name, inputs, overwrite != 0);
        if (!refusal.empty()) return fail(program, refusal);
    }
    // Stays empty unless -names is given, and is passed on only then.
    std::map<int, std::string> names;
    if (names_name != nullptr) {
        std::string why;
        if (!read_label_names(names_name, &names, &why)) return fail(program, why);
    }

    set_n_bytes_cache_threshold(-1);
    held_volumes held;
    // A null result ends the run with status 1; held frees whatever was read before.
    if ((held.map = read_volume_file(program, input)) == nullptr) return 1;
    if (labels_name != nullptr &&
        (held.labels = read_volume_file(program, labels_name)) == nullptr)
        return 1;
    // Defaults are set first, so fields not set below keep the library's values.
    cluster_table_options options;
    set_default_cluster_table_options(&options);
    options.threshold = threshold;
    options.two_sided = two_sided ? TRUE : FALSE;
    options.min_size = min_size;
    options.connectivity = connectivity;
    int64_t n_rows = 0;
    {
        // kept is handed to fail on either failure in this block and goes out of scope before the
        // table is printed.
        KeptLibraryMessages kept;
        // The numbered volume is asked for only with -map, so held.numbered stays null otherwise
        // and held has nothing extra to free.
        if (compute_cluster_table(held.map, held.labels, &options, &n_rows, &held.rows,
                                  map_name != nullptr ? &held.numbered : nullptr) != OK)
            return fail(program, "cannot make the cluster table of " + input, &kept);
        if (map_name != nullptr &&
            write_volume_file(map_name, held.numbered, input, history_line(history), version) != OK)
            return fail(program, std::string("cannot write ") + map_name, &kept);
    }
    // The label column appears exactly when -labels was given, and holds names only when -names
    // was too.
    const std::string text = table_text(held.rows, n_rows, labels_name != nullptr,
                                        names_name != nullptr ? &names : nullptr, format);
    // A short write or a failing flush, as on a full disk, gives exit status 1 with the errno
    // text.
    if (fwrite(text.data(), 1, text.size(), stdout) != text.size() || fflush(stdout) != 0)
        return fail(program, std::string("cannot write the table: ") + strerror(errno));
    return 0;
}
