#include "vornstats_table.h"

#include <algorithm>
#include <cmath>

#include "Prog_utils/json_document.h"

namespace {

struct column {
    std::string heading;
    bool is_text; // quoted in CSV and JSON
};

std::string number(Real value) {
    char text[NUMBER_TEXT_MAX];
    return std::string(text, format_shortest(text, value));
}

std::string name_of(const stats_table &table, int64_t label) {
    auto found = label >= INT32_MIN && label <= INT32_MAX ? table.names.find((int)label)
                                                          : table.names.end();
    return found != table.names.end() ? found->second : "";
}

// The headings, and each row's cells, all as text.
std::vector<column> columns_of(const stats_table &table) {
    std::vector<column> columns = {{"volume", true}};
    if (table.has_frames) columns.push_back({"frame", false});
    if (table.has_labels) columns.push_back({"label", false});
    if (table.has_names) columns.push_back({"name", true});
    for (const char *heading : {"voxels", "values", "volume_mm3", "mean", "std", "min", "max",
                                "median", "centroid_x", "centroid_y", "centroid_z"})
        columns.push_back({heading, false});
    return columns;
}

std::vector<std::string> cells_of(const stats_table &table, const stats_table_row &row) {
    const label_statistics_row &n = row.numbers;
    std::vector<std::string> cells = {row.volume};
    if (table.has_frames) cells.push_back(std::to_string(row.frame));
    if (table.has_labels) cells.push_back(std::to_string(n.label));
    if (table.has_names) cells.push_back(name_of(table, n.label));
    cells.push_back(std::to_string(n.n_voxels));
    cells.push_back(std::to_string(n.n_values));
    for (Real value : {n.volume_mm3, n.mean, n.std_dev, n.minimum, n.maximum, n.median,
                       n.centroid[0], n.centroid[1], n.centroid[2]})
        cells.push_back(number(value));
    return cells;
}

std::string csv_cell(const std::string &text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos && (text.empty() || (text.front() != ' ' && text.back() != ' ')))
        return text;
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

std::string json_value(const column &c, const std::string &cell) {
    if (c.is_text) return json_line(json_text(cell));
    if (cell == "nan" || cell == "inf" || cell == "-inf") return "null";
    return cell;
}

// Headings and cells as text in the format.
std::string format_cells(const std::vector<column> &columns,
                         const std::vector<std::vector<std::string>> &cells, stats_format format) {
    std::string out;
    if (format == stats_format::json) {
        out += "[";
        for (size_t r = 0; r < cells.size(); ++r) {
            out += r == 0 ? "\n  {" : ",\n  {";
            for (size_t c = 0; c < columns.size(); ++c)
                out += (c == 0 ? "\"" : ", \"") + columns[c].heading +
                       "\": " + json_value(columns[c], cells[r][c]);
            out += "}";
        }
        return out + (cells.empty() ? "]\n" : "\n]\n");
    }
    if (format == stats_format::csv) {
        for (size_t c = 0; c < columns.size(); ++c)
            out += (c == 0 ? "" : ",") + columns[c].heading;
        out += "\n";
        for (const auto &row : cells) {
            for (size_t c = 0; c < row.size(); ++c)
                out += (c == 0 ? "" : ",") + csv_cell(row[c]);
            out += "\n";
        }
        return out;
    }
    // Text: columns as wide as their widest cell, two blanks apart; text
    // to the left, numbers to the right.
    std::vector<size_t> widths;
    for (size_t c = 0; c < columns.size(); ++c) {
        size_t width = columns[c].heading.size();
        for (const auto &row : cells)
            width = std::max(width, row[c].size());
        widths.push_back(width);
    }
    auto line = [&](const std::vector<std::string> &row) {
        std::string text;
        for (size_t c = 0; c < row.size(); ++c) {
            const std::string pad(widths[c] - row[c].size(), ' ');
            text += (c == 0 ? "" : "  ") + (columns[c].is_text ? row[c] + pad : pad + row[c]);
        }
        while (!text.empty() && text.back() == ' ')
            text.pop_back();
        return text + "\n";
    };
    std::vector<std::string> headings;
    for (const column &c : columns)
        headings.push_back(c.heading);
    out += line(headings);
    for (const auto &row : cells)
        out += line(row);
    return out;
}

} // namespace

std::string format_stats_table(const stats_table &table, stats_format format) {
    std::vector<std::vector<std::string>> cells;
    for (const stats_table_row &row : table.rows)
        cells.push_back(cells_of(table, row));
    return format_cells(columns_of(table), cells, format);
}

std::string format_time_series_table(const stats_table &table, stats_format format) {
    // The labels in the order of the first volume's rows: every frame of
    // every volume has rows for them (the label volume is shared).
    std::vector<int64_t> labels;
    for (const stats_table_row &row : table.rows) {
        if (row.volume != table.rows.front().volume || row.frame != table.rows.front().frame)
            break;
        labels.push_back(row.numbers.label);
    }
    std::vector<column> columns = {{"volume", true}, {"frame", false}};
    for (int64_t label : labels) {
        const std::string name = table.has_names ? name_of(table, label) : "";
        columns.push_back({!table.has_labels ? "mean" : !name.empty() ? name : std::to_string(label),
                           false});
    }
    std::vector<std::vector<std::string>> cells;
    for (size_t r = 0; r < table.rows.size(); r += labels.size()) {
        const stats_table_row &first = table.rows[r];
        std::vector<std::string> line = {first.volume, std::to_string(first.frame)};
        for (size_t l = 0; l < labels.size() && r + l < table.rows.size(); ++l)
            line.push_back(number(table.rows[r + l].numbers.mean));
        cells.push_back(line);
    }
    return format_cells(columns, cells, format);
}
