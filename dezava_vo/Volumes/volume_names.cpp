// Dimension names, spatial axes by name, and the space type.

#include "Volumes/volume.h"

#include <cstring>

#include "Prog_utils/alloc.h"
#include "Prog_utils/string_funcs.h"

namespace {

// Indexed by world axis, 0 to 2 for x, y and z; each spatial dimension gets its name from here
// through spatial_axes.
const char *const spatial_names[N_DIMENSIONS] = {"xspace", "yspace", "zspace"};

const char *const names_1d[] = {"xspace"};
const char *const names_2d[] = {"yspace", "xspace"};
const char *const names_3d[] = {"zspace", "yspace", "xspace"};
// From four dimensions on, the leading dimensions get empty names and the last three are always
// zspace, yspace and xspace.
const char *const names_4d[] = {"", "zspace", "yspace", "xspace"};
const char *const names_5d[] = {"", "", "zspace", "yspace", "xspace"};

} // namespace

// The tables are static: callers must not free or change them. Any count other than 1 to 5 gives
// null.
const char *const *get_default_dim_names(int n_dimensions) {
    switch (n_dimensions) {
    case 1:
        return names_1d;
    case 2:
        return names_2d;
    case 3:
        return names_3d;
    case 4:
        return names_4d;
    case 5:
        return names_5d;
    default:
        return nullptr;
    }
}

// The -1 is written before any check, so every FALSE return leaves it, null name included. The
// match is exact and case-sensitive.
BOOLEAN convert_dim_name_to_spatial_axis(const char *name, int *axis) {
    *axis = -1;
    if (name == nullptr) return FALSE;
    for (int c = 0; c < N_DIMENSIONS; ++c) {
        if (strcmp(name, spatial_names[c]) == 0) {
            *axis = c;
            return TRUE;
        }
    }
    return FALSE;
}

// A dimension that a spatial axis points at takes that axis's name over the stored one. The caller
// owns the array and each string, and releases them with delete_dimension_names. Null when
// allocation fails.
STRING *get_volume_dimension_names(Volume volume) {
    int n = get_volume_n_dimensions(volume);
    STRING *names;
    ALLOC(names, n);
    if (names == nullptr) return nullptr;
    for (int d = 0; d < n; ++d) {
        const char *name = volume->dimension_names[d];
        for (int c = 0; c < N_DIMENSIONS; ++c)
            if (volume->spatial_axes[c] == d) name = spatial_names[c];
        names[d] = create_string(name);
    }
    return names;
}

// Frees as many names as the volume has dimensions now, so the count must not change between
// getting the names and deleting them.
void delete_dimension_names(Volume volume, STRING dimension_names[]) {
    if (dimension_names == nullptr) return;
    for (int d = 0; d < get_volume_n_dimensions(volume); ++d)
        delete_string(dimension_names[d]);
    FREE(dimension_names);
}

// A new string for the caller to delete.
STRING get_volume_space_type(Volume volume) {
    return create_string(volume->coordinate_system_name);
}

void set_volume_space_type(Volume volume, const char *name) {
    replace_string(&volume->coordinate_system_name, create_string(name));
}
