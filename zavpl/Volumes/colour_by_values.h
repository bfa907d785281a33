#ifndef ZAVPL_COLOUR_BY_VALUES_H
#define ZAVPL_COLOUR_BY_VALUES_H

// A surface coloured by values: one value per point turned into a colour
// per point through a colour coding.

#include "Objects/objects.h"
#include "Volumes/colour_coding.h"

// Gives polygons one colour per point (PER_VERTEX_COLOURS, replacing the
// colours it had): get_colour_coding_colour of values[point], nan_colour
// for NaN. Points, polygons and normals stay as they are, so the mesh
// converts and draws as any other with per-point colours. ERROR after a
// message, the mesh unchanged, when the coding has no colour points or
// the colours cannot be allocated.
Status colour_polygons_by_values(polygons_struct *polygons, const Real values[],
                                 const colour_coding_struct *coding, Colour nan_colour);

#endif
