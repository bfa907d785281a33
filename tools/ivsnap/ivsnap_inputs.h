#ifndef IVSNAP_INPUTS_H
#define IVSNAP_INPUTS_H

// Whether the picture would land on one of its input files.

#include <string>

// True when output names the file path names, once both exist: the same
// device and inode, links followed. "-" stands for standard output.
bool names_same_file(const std::string &path, const std::string &output);

#endif
