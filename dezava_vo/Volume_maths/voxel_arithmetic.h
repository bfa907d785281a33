#ifndef DEZAVA_VO_VOXEL_ARITHMETIC_H
#define DEZAVA_VO_VOXEL_ARITHMETIC_H

// Arithmetic on volumes voxel by voxel: an expression over named volumes on
// one grid, such as "a > 100 ? b : 0", evaluated at every voxel on the real
// values there. The expression is compiled once by the muparser library and
// evaluated over rows shared among threads, one parser each.
//
// The expression may use numbers, the volumes' names, + - * / ^, the
// comparisons < <= > >= == != (1 for true, 0 for false), && || and the
// words and, or (a value other than 0 is true), c ? a : b and if(c, a, b)
// (both sides are evaluated), abs, sqrt, exp, log (natural), min and max
// (of two or more values), parentheses, and the library's other functions
// (sin, cos, ..., log10, log2, sign, rint, sum, avg) and constants (_pi,
// _e). Arithmetic is IEEE double precision: x / 0 is +inf or -inf, 0 / 0,
// sqrt and log of negatives are NaN, log(0) is -inf.

#include <string>

#include <netcdf.h>

#include "Prog_utils/basic.h"
#include "Volumes/volume.h"

struct voxel_arithmetic_options {
    // Type of the result (default NC_FLOAT). Integer results hold the value
    // rounded to the nearest whole number (halves up) and limited to the
    // type's range, 0 for NaN.
    nc_type nc_data_type;
    BOOLEAN signed_flag;
    // Threads; 0 (the default): the cores this process may use.
    int n_threads;
};

void set_default_voxel_arithmetic_options(voxel_arithmetic_options *options);

// OK when the expression parses and names only volumes among names (which
// must be distinct names of letters, digits and underscores, starting with
// a letter or an underscore, and not a function's, a constant's, "and" or
// "or"); otherwise ERROR after one message saying why. With used (may be
// null), the names the expression uses, comma-separated.
Status check_voxel_expression(const char *expression, int n_names, const char *const names[],
                              std::string *used);

// A new volume on the grid of volumes[0] holding the expression's value at
// every voxel (volumes in memory, all on one grid: dimensions, sizes,
// steps, starts and direction cosines). A float or double result's voxel
// range is the span of its finite values. Null after one message for an
// expression check_voxel_expression refuses, volumes on other grids, an
// unknown result type, or too little memory. options may be null (the
// defaults).
Volume evaluate_voxel_expression(const char *expression, int n_volumes, const char *const names[],
                                 Volume volumes[], const voxel_arithmetic_options *options);

#endif
