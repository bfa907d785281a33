#ifndef VORNSTATS_TABLE_H
#define VORNSTATS_TABLE_H

// The table vornstats prints: one row per volume and label, as aligned
// text, CSV or JSON. Numbers are written so that they read back exactly:
// whole numbers as they are, others as the shortest text of the same
// double; NaN as "nan" (null in JSON).

#include <map>
#include <string>
#include <vector>

#include <dezava_vo.h>

#include "text_table.h"

struct stats_table_row {
    std::string volume;
    label_statistics_row numbers;
    int64_t frame; // of a series; 0 for a 3-D volume
};

struct stats_table {
    bool has_labels;             // without, no label (or name) column
    bool has_names;              // a name column beside the label
    bool has_frames;             // a frame column after the volume
    std::map<int, std::string> names;
    std::vector<stats_table_row> rows;
};

using stats_format = table_format;

// The table as text in the format, ending with a line break.
std::string format_stats_table(const stats_table &table, stats_format format);

// The labels' mean time series: one row per volume and frame, one column
// of means per label (headed by its name where it has one, else by the
// label; "mean" without labels), in the same formats.
std::string format_time_series_table(const stats_table &table, stats_format format);

#endif
