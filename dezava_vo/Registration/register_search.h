#ifndef DEZAVA_VO_REGISTER_SEARCH_H
#define DEZAVA_VO_REGISTER_SEARCH_H

// Inside the registration: the search over rotations at the coarsest level,
// so that volumes turned well apart still find each other. The start is
// turned by every rotation of a grid (five angles from -degrees to +degrees
// about each axis, about the point the start carries the target's centre
// to) and the cost taken at each. The best few, and the start itself
// unturned, are refined: first with the rigid model (the similarity model
// when the wanted model scales), then with the wanted model, so that a turn
// that only looks best until the scales are free does not win. The start
// whose refined cost is lowest wins.

#include "Registration/register_level.h"

// The number of refined starts of each grid.
#define SEARCH_REFINED_STARTS 4

// other_start, when not null, is a second guess at where to begin (the
// volumes as they lie, when start puts their centres of mass together: a
// contrast that makes the background bright moves a centre of mass far
// off): it is turned by the same grid, and the best few of its grid and
// it unturned are refined too.
level_outcome search_rotations(const register_level &level, const affine_map &start,
                               Register_model model, Real degrees, int max_iterations,
                               const affine_map *other_start = nullptr);

#endif
