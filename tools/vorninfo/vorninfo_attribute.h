#ifndef VORNINFO_ATTRIBUTE_H
#define VORNINFO_ATTRIBUTE_H

// One attribute of a volume file, for scripts.

#include <string>

// The value of attribute name of variable (empty: the file's own global
// attributes) in the file at path: text as it is, numbers separated by
// blanks. false after a message when the file, the variable or the
// attribute is not there.
bool read_attribute_value(const std::string &path, const std::string &variable,
                          const std::string &name, std::string *value);

#endif
