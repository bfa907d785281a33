// The events, confounds and design tables as text.

#include "Linear_models/design_tables.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

#include "Prog_utils/number_text.h"

namespace {

// The lines of text without their line ends (CR LF too); a last empty line
// dropped, empty lines elsewhere kept so their row numbers stay right.
std::vector<std::string> lines_of(const std::string &text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        // Without a final newline, end is text.size(), and start goes one past it to end the loop.
        start = end + 1;
    }
    while (!lines.empty() && lines.back().empty())
        lines.pop_back();
    return lines;
}

// Splits at every tab and keeps empty cells: n tabs give n + 1 cells, and an empty line gives one
// empty cell.
std::vector<std::string> cells_of(const std::string &line) {
    std::vector<std::string> cells;
    size_t start = 0;
    while (true) {
        const size_t end = line.find('\t', start);
        // With npos as the length, substr takes the rest of the line.
        cells.push_back(line.substr(start, end == std::string::npos ? end : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return cells;
}

// A whole cell as a finite number, in any locale.
bool number_of(const std::string &cell, double *value) {
    // from_chars refuses a leading "+", so one "+" is skipped here; "-" is read by from_chars
    // itself.
    const char *first = cell.data(), *last = cell.data() + cell.size();
    if (first != last && *first == '+') ++first;
    const auto parsed = std::from_chars(first, last, *value);
    // ptr must reach last, so "1.5s" and " 1" are refused, and an empty cell fails the first test.
    return first != last && parsed.ec == std::errc() && parsed.ptr == last &&
           std::isfinite(*value);
}

// The first exact match, or -1 when the header lacks the name.
int column_of(const std::vector<std::string> &header, const char *name) {
    for (size_t c = 0; c < header.size(); ++c)
        if (header[c] == name) return static_cast<int>(c);
    return -1;
}

} // namespace

std::string parse_events_text(const std::string &text, std::vector<design_event> *events) {
    events->clear();
    const std::vector<std::string> lines = lines_of(text);
    if (lines.empty()) return "the events table is empty";
    const std::vector<std::string> header = cells_of(lines[0]);
    const int onset = column_of(header, "onset"), duration = column_of(header, "duration"),
              type = column_of(header, "trial_type"),
              modulation = column_of(header, "modulation");
    for (const auto &[column, name] : {std::pair<int, const char *>{onset, "onset"},
                                       {duration, "duration"},
                                       {type, "trial_type"}})
        if (column < 0) return std::string("the events table has no \"") + name + "\" column";
    // Messages number rows as file lines, so the first event is "row 2". An empty line in the
    // middle has one cell, so it fails the count check against a header of at least three columns.
    for (size_t row = 1; row < lines.size(); ++row) {
        const std::vector<std::string> cells = cells_of(lines[row]);
        const std::string where = "events row " + std::to_string(row + 1);
        if (cells.size() != header.size())
            return where + " has " + std::to_string(cells.size()) + " cells, the header " +
                   std::to_string(header.size());
        // In field order: onset, duration, modulation (1 unless a column gives it), trial_type.
        design_event event{0.0, 0.0, 1.0, cells[type]};
        if (!number_of(cells[onset], &event.onset))
            return where + ": the onset \"" + cells[onset] + "\" is not a number";
        // A duration of 0 is allowed and is modelled as an impulse; negative durations are
        // refused.
        if (!number_of(cells[duration], &event.duration) || event.duration < 0.0)
            return where + ": the duration \"" + cells[duration] +
                   "\" is not a number of seconds, 0 or more";
        if (modulation >= 0 && !number_of(cells[modulation], &event.modulation))
            return where + ": the modulation \"" + cells[modulation] + "\" is not a number";
        // "n/a" is the BIDS mark of a missing value.
        if (event.trial_type.empty() || event.trial_type == "n/a")
            return where + " has no trial_type";
        events->push_back(event);
    }
    // A header alone is refused.
    if (events->empty()) return "the events table has no events";
    return "";
}

// Every cell must read as a number; "n/a" is refused like any other text. On an error, table keeps
// the header and the rows read before it. Names are not checked for repeats here.
std::string parse_columns_text(const std::string &text, named_columns *table) {
    table->names.clear();
    table->columns.clear();
    const std::vector<std::string> lines = lines_of(text);
    if (lines.empty()) return "the confounds table is empty";
    table->names = cells_of(lines[0]);
    // One empty column per header name; each row then adds one value to every column.
    table->columns.assign(table->names.size(), {});
    for (size_t row = 1; row < lines.size(); ++row) {
        const std::vector<std::string> cells = cells_of(lines[row]);
        if (cells.size() != table->names.size())
            return "confounds row " + std::to_string(row + 1) + " has " +
                   std::to_string(cells.size()) + " cells, the header " +
                   std::to_string(table->names.size());
        for (size_t c = 0; c < cells.size(); ++c) {
            double value;
            if (!number_of(cells[c], &value))
                return "confounds row " + std::to_string(row + 1) + ", column \"" +
                       table->names[c] + "\": \"" + cells[c] + "\" is not a number";
            table->columns[c].push_back(value);
        }
    }
    return "";
}

// The row count comes from the first column, and every column is read to that length. With no
// columns, the text is a single newline.
std::string columns_text(const named_columns &table) {
    std::string text;
    for (size_t c = 0; c < table.names.size(); ++c)
        text += (c ? "\t" : "") + table.names[c];
    text += '\n';
    const size_t n_rows = table.columns.empty() ? 0 : table.columns[0].size();
    char number[NUMBER_TEXT_MAX];
    for (size_t row = 0; row < n_rows; ++row) {
        for (size_t c = 0; c < table.columns.size(); ++c) {
            if (c) text += '\t';
            // The count format_shortest returns is taken as the number of characters it wrote into
            // number.
            text.append(number, format_shortest(number, table.columns[c][row]));
        }
        text += '\n';
    }
    return text;
}

bool read_text_file(const std::string &filename, std::string *text) {
    // Binary mode keeps any CR, which lines_of strips.
    std::ifstream file(filename, std::ios::binary);
    if (!file) return false;
    std::ostringstream contents;
    contents << file.rdbuf();
    if (file.bad()) return false;
    *text = contents.str();
    return true;
}
