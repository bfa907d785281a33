#ifndef DEZAVA_VO_LABEL_NAMES_H
#define DEZAVA_VO_LABEL_NAMES_H

// Files naming the labels of a label volume: lines of a label value and its
// name, for the pictures' legends and the tables of label statistics.

#include <map>
#include <string>

// Reads lines of a whole number (the label) and, after blanks, its name
// (the rest of the line, trailing blanks dropped); blank lines and lines
// starting with '#' are skipped. False with *why on one line for a file
// that cannot be read, a line of another shape, or a label named twice.
bool read_label_names(const std::string &path, std::map<int, std::string> *names, std::string *why);

#endif
