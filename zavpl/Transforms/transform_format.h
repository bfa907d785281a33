#ifndef ZAVPL_TRANSFORM_FORMAT_H
#define ZAVPL_TRANSFORM_FORMAT_H

// The words of the transform text format, shared by its reader and writer.

#define TRANSFORM_FILE_HEADER "KEL Transform File"
#define TRANSFORM_TYPE_KEY "Transform_Type"
#define LINEAR_TYPE_NAME "Linear"
#define THIN_PLATE_TYPE_NAME "Thin_Plate_Spline"
#define LINEAR_MATRIX_KEY "Linear_Transform"
#define INVERT_FLAG_KEY "Invert_Flag"
#define TRUE_WORD "True"
#define FALSE_WORD "False"
#define N_DIMENSIONS_KEY "Number_Dimensions"
#define POINTS_KEY "Points"
#define DISPLACEMENTS_KEY "Displacements"
#define GRID_TYPE_NAME "Grid_Transform"
#define DISPLACEMENT_VOLUME_KEY "Displacement_Volume"
// A grid's displacement volume is written beside the transform file as
// <transform file without ".xfm">_grid_<n>.vrn, and named in it relative to
// the transform file's folder, so the two can be moved together.
#define GRID_FILE_INFIX "_grid_"
#define GRID_FILE_SUFFIX ".vrn"

#endif
