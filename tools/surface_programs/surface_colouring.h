#ifndef SURFACE_COLOURING_H
#define SURFACE_COLOURING_H

// Surfaces coloured by values, one per point, through a colour scale or a
// colour-coding file over a range: what vornsample's -colour_out and
// tarvex's -values draw.

#include <string>
#include <vector>

#include <zavpl.h>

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
