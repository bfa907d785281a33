#ifndef VORNSAMPLE_OUTPUTS_H
#define VORNSAMPLE_OUTPUTS_H

// What vornsample writes: the values as text, and the colours of the
// meshes through a colour coding.

#include <string>
#include <vector>

#include <zavpl.h>

// One line per point of every mesh, in order: the point's values (one per
// frame) separated by blanks, as real_text writes them. False after fail().
bool write_values_file(const char *program, const std::string &filename,
                       const std::vector<std::vector<Real>> &values, int n_frames);

struct colouring_request {
    std::string scale;                   // a scale name or a colour-coding file
    double range[2];                     // NaN: the lowest and highest finite value
    std::string under, over, nan_colour; // colour texts; empty: the scale's ends, grey
};

// Colours each mesh by the first frame of its values. False after fail().
bool colour_meshes(const char *program, const colouring_request &request,
                   const std::vector<std::vector<Real>> &values, int n_frames,
                   const std::vector<object_struct *> &meshes);

#endif
