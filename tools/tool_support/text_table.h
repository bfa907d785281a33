#ifndef TOOL_TEXT_TABLE_H
#define TOOL_TEXT_TABLE_H

// The tables the programs print (vornstats, vornclusters): aligned text,
// CSV or JSON, from cells already written as text. Numbers are written so
// that they read back exactly: whole numbers as they are, others as the
// shortest text of the same double; NaN as "nan" (null in JSON).

#include <string>
#include <vector>

struct table_column {
    std::string heading;
    bool is_text; // quoted in CSV and JSON, to the left in text
};

enum class table_format { text, csv, json };

// "text", "csv" or "json"; false for another name.
bool table_format_of(const char *name, table_format *format);

// A real number as a cell: the shortest text that reads back the same.
std::string table_number(double value);

// The table in the format, ending with a line break; with no rows, the
// headings alone (an empty list in JSON).
std::string format_table(const std::vector<table_column> &columns,
                         const std::vector<std::vector<std::string>> &rows, table_format format);

#endif
