/*
 * Turns a stats_table into column headings and rows of cell text, and hands both to format_table
 * in the chosen format. format_stats_table prints one line per stored row.
 * format_time_series_table regroups the rows so that each volume and frame becomes a single line
 * of label means. The frame, label and name columns appear only when the table's matching flag is
 * set, so columns_of and cells_of must add them under the same conditions and in the same order,
 * or the cells would land under the wrong headings.
 */
#include "vornstats_table.h"

#include <cstdint>

namespace {

// A label outside the int range cannot be a key in the names map, so it gets an empty name, just
// as a label missing from the names file does.
std::string name_of(const stats_table &table, int64_t label) {
    auto found = label >= INT32_MIN && label <= INT32_MAX ? table.names.find((int)label)
                                                          : table.names.end();
    return found != table.names.end() ? found->second : "";
}

// The headings, and each row's cells, all as text.
std::vector<table_column> columns_of(const stats_table &table) {
    std::vector<table_column> columns = {{"volume", true}};
    if (table.has_frames) columns.push_back({"frame", false});
    if (table.has_labels) columns.push_back({"label", false});
    if (table.has_names) columns.push_back({"name", true});
    for (const char *heading : {"voxels", "values", "volume_mm3", "mean", "std", "min", "max",
                                "median", "centroid_x", "centroid_y", "centroid_z"})
        columns.push_back({heading, false});
    return columns;
}

// The cells follow columns_of's order exactly: volume, then frame, label and name when their flags
// are set, then the two counts and the nine real values.
std::vector<std::string> cells_of(const stats_table &table, const stats_table_row &row) {
    const label_statistics_row &n = row.numbers;
    std::vector<std::string> cells = {row.volume};
    if (table.has_frames) cells.push_back(std::to_string(row.frame));
    if (table.has_labels) cells.push_back(std::to_string(n.label));
    if (table.has_names) cells.push_back(name_of(table, n.label));
    cells.push_back(std::to_string(n.n_voxels));
    cells.push_back(std::to_string(n.n_values));
    // Every real value goes through table_number, so these cells read back exactly and NaN prints
    // consistently.
    for (Real value : {n.volume_mm3, n.mean, n.std_dev, n.minimum, n.maximum, n.median,
                       n.centroid[0], n.centroid[1], n.centroid[2]})
        cells.push_back(table_number(value));
    return cells;
}

} // namespace

std::string format_stats_table(const stats_table &table, stats_format format) {
    std::vector<std::vector<std::string>> cells;
    for (const stats_table_row &row : table.rows)
        cells.push_back(cells_of(table, row));
    return format_table(columns_of(table), cells, format);
}

std::string format_time_series_table(const stats_table &table, stats_format format) {
    // The labels in the order of the first volume's rows: every frame of
    // every volume has rows for them (the label volume is shared).
    std::vector<int64_t> labels;
    // Rows are collected until the first change of volume or frame. For example, with labels 1, 2
    // and 5, the rows of the first file's frame 0 give three labels. When the table is empty the
    // loop does not run, so front() is never called.
    for (const stats_table_row &row : table.rows) {
        if (row.volume != table.rows.front().volume || row.frame != table.rows.front().frame)
            break;
        labels.push_back(row.numbers.label);
    }
    std::vector<table_column> columns = {{"volume", true}, {"frame", false}};
    for (int64_t label : labels) {
        const std::string name = table.has_names ? name_of(table, label) : "";
        // With no label volume the single column is headed "mean". Otherwise a label with a name
        // is headed by that name, and one without a name by its number.
        columns.push_back({!table.has_labels ? "mean" : !name.empty() ? name : std::to_string(label),
                           false});
    }
    std::vector<std::vector<std::string>> cells;
    // Each line takes the next labels.size() rows, one per label. This relies on every frame of
    // every volume having its rows in the same label order.
    for (size_t r = 0; r < table.rows.size(); r += labels.size()) {
        const stats_table_row &first = table.rows[r];
        std::vector<std::string> line = {first.volume, std::to_string(first.frame)};
        // The bound on r + l keeps a short final group of rows from reading past the end; that
        // line simply gets fewer cells.
        for (size_t l = 0; l < labels.size() && r + l < table.rows.size(); ++l)
            line.push_back(table_number(table.rows[r + l].numbers.mean));
        cells.push_back(line);
    }
    return format_table(columns, cells, format);
}
