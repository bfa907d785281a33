#ifndef DEZAVA_VO_DESIGN_TABLES_H
#define DEZAVA_VO_DESIGN_TABLES_H

// The tab-separated tables a first-level design is made from and written
// to: a BIDS events file (onset, duration, trial_type and an optional
// modulation, one event a row) and a confounds file (a header of names,
// then one row of numbers per volume). Numbers are read and written the
// same in every locale.

#include <string>
#include <vector>

struct design_event {
    double onset, duration, modulation;
    std::string trial_type;
};

// A table of named columns of numbers, one row per volume.
struct named_columns {
    std::vector<std::string> names;
    std::vector<std::vector<double>> columns;
};

// The events of a BIDS events file (text). Empty when they read, else
// why not, on one line.
std::string parse_events_text(const std::string &text, std::vector<design_event> *events);

// A confounds table (text): every cell a number. Empty when it reads, else
// why not.
std::string parse_columns_text(const std::string &text, named_columns *table);

// The table as text: a header of names, then rows of numbers written
// exactly (the shortest text that reads back as the same double).
std::string columns_text(const named_columns &table);

// A whole file as text; false when it cannot be read.
bool read_text_file(const std::string &filename, std::string *text);

#endif
