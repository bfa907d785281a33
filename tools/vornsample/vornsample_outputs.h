#ifndef VORNSAMPLE_OUTPUTS_H
#define VORNSAMPLE_OUTPUTS_H

// What vornsample writes of the values: text, or a GIFTI data file.

#include <string>
#include <vector>

#include <zavpl.h>

// One line per point of every mesh, in order: the point's values (one per
// frame) separated by blanks, as real_text writes them. A name ending in
// ".gii" gets a GIFTI data file instead: one array per frame of every
// mesh's points one after another, 32-bit reals, intent NIFTI_INTENT_NONE.
// False after fail().
bool write_values_file(const char *program, const std::string &filename,
                       const std::vector<std::vector<Real>> &values, int n_frames);

#endif
