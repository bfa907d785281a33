/*
 * Renders a table of cells already written as text in one of three formats; table_format_of maps
 * an option's name to a format, and table_number writes a double as a cell. JSON gives one object
 * per row keyed by heading, CSV a heading line and then the rows, and text aligned columns. Every
 * row needs at least one cell per column, since the text and JSON layouts index each row by
 * column.
 */
#include "text_table.h"

#include <algorithm>
#include <cstring>

#include <dezava_vo.h>

#include "Prog_utils/json_document.h"

namespace {

std::string csv_cell(const std::string &text) {
    // A cell is quoted when it holds a comma, a quote or a line break, or when it starts or ends
    // with a blank a reader could trim; a"b becomes "a""b".
    if (text.find_first_of(",\"\r\n") == std::string::npos &&
        (text.empty() || (text.front() != ' ' && text.back() != ' ')))
        return text;
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

std::string json_value(const table_column &c, const std::string &cell) {
    if (c.is_text) return json_line(json_text(cell));
    // JSON has no NaN or infinities, so these cells become null; other number cells go out as they
    // were written.
    if (cell == "nan" || cell == "inf" || cell == "-inf") return "null";
    return cell;
}

} // namespace

bool table_format_of(const char *name, table_format *format) {
    const struct {
        const char *name;
        table_format format;
    } formats[] = {{"text", table_format::text}, {"csv", table_format::csv},
                   {"json", table_format::json}};
    for (const auto &f : formats)
        if (strcmp(name, f.name) == 0) return *format = f.format, true;
    return false;
}

std::string table_number(double value) {
    char text[NUMBER_TEXT_MAX];
    // format_shortest fills the buffer and returns the length it used.
    return std::string(text, format_shortest(text, value));
}

std::string format_table(const std::vector<table_column> &columns,
                         const std::vector<std::vector<std::string>> &cells, table_format format) {
    std::string out;
    if (format == table_format::json) {
        out += "[";
        for (size_t r = 0; r < cells.size(); ++r) {
            out += r == 0 ? "\n  {" : ",\n  {";
            for (size_t c = 0; c < columns.size(); ++c)
                out += (c == 0 ? "\"" : ", \"") + columns[c].heading +
                       "\": " + json_value(columns[c], cells[r][c]);
            out += "}";
        }
        // An empty table closes on the same line, giving "[]".
        return out + (cells.empty() ? "]\n" : "\n]\n");
    }
    if (format == table_format::csv) {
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
    // Width example: heading "n" with cells "10" and "7" gives width 2, so "7" is written as " 7".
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
        // The trailing blanks come from padding a text column at the end of the line, and they are
        // dropped.
        while (!text.empty() && text.back() == ' ')
            text.pop_back();
        return text + "\n";
    };
    std::vector<std::string> headings;
    for (const table_column &c : columns)
        headings.push_back(c.heading);
    out += line(headings);
    for (const auto &row : cells)
        out += line(row);
    return out;
}
