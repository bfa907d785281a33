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

#endif
