// From a 4-D run to a table of series, and back to 3-D maps.

#include "Volume_maths/run_frames.h"

#include <algorithm>

#include <cmath>
#include <cstring>

#include "Prog_utils/string_funcs.h"
#include "Volumes/voxel_to_world.h"

// A dimension named "time" becomes time_dim, and the first three others become spatial_dims in the
// run's own order. For example, (time, zspace, yspace, xspace) gives time_dim 0 and spatial_dims
// {1, 2, 3}. time_dim is only ever set here, never reset, so layout must start from its defaults
// for a run without time to be refused.
std::string run_layout_of(Volume run, run_layout *layout) {
    const int n = get_volume_n_dimensions(run);
    get_volume_sizes(run, layout->sizes);
    int s = 0;
    for (int d = 0; d < n; ++d) {
        if (strcmp(run->dimension_names[d], "time") == 0) layout->time_dim = d;
        else if (s < 3) layout->spatial_dims[s++] = d;
    }
    // A run with a fifth dimension stops filling spatial_dims at three, but n != 4 still refuses
    // it.
    if (n != 4 || layout->time_dim < 0 || s != 3)
        return "a functional run is a 4-D volume with a time dimension; this one has " +
               std::to_string(n) + " dimensions" + (layout->time_dim < 0 ? " and no time" : "");
    if (run->irregular_starts[layout->time_dim] != nullptr)
        return "the run's volumes are not evenly spaced in time";
    Real separations[MAX_DIMENSIONS];
    get_volume_separations(run, separations);
    // The step is taken as a magnitude, so a run stored with a negative time separation still
    // reports a positive step.
    layout->step = std::fabs(separations[layout->time_dim]);
    layout->n_volumes = layout->sizes[layout->time_dim];
    layout->n_voxels = 1;
    // n_voxels is the product of the three spatial sizes; for example, 64 by 64 by 30 gives
    // 122880.
    for (int d : layout->spatial_dims)
        layout->n_voxels *= layout->sizes[d];
    return "";
}

// Row t fills series[t * n_voxels] up to series[(t + 1) * n_voxels], with the last spatial
// dimension fastest; mask_bytes and map_volume use the same order. Passing index[0..3] directly
// relies on the run having exactly four dimensions, which run_layout_of requires.
void run_series(Volume run, const run_layout &layout, std::vector<double> *series) {
    series->resize(static_cast<size_t>(layout.n_volumes * layout.n_voxels));
    const int a = layout.spatial_dims[0], b = layout.spatial_dims[1], c = layout.spatial_dims[2];
    int index[MAX_DIMENSIONS] = {0};
    size_t at = 0;
    for (int t = 0; t < layout.n_volumes; ++t) {
        index[layout.time_dim] = t;
        for (index[a] = 0; index[a] < layout.sizes[a]; ++index[a])
            for (index[b] = 0; index[b] < layout.sizes[b]; ++index[b])
                for (index[c] = 0; index[c] < layout.sizes[c]; ++index[c])
                    (*series)[at++] =
                        get_volume_real_value(run, index[0], index[1], index[2], index[3], 0);
    }
}

// Mask dimension s is matched by name and size against the run's s-th spatial dimension, so a mask
// with its axes in another order is refused rather than reordered. Steps and starts are not
// compared.
std::string mask_bytes(Volume mask, Volume run, const run_layout &layout,
                       std::vector<unsigned char> *bytes) {
    if (get_volume_n_dimensions(mask) != 3) return "the mask must be a 3-D volume";
    int sizes[MAX_DIMENSIONS];
    get_volume_sizes(mask, sizes);
    for (int s = 0; s < 3; ++s) {
        const int d = layout.spatial_dims[s];
        if (strcmp(mask->dimension_names[s], run->dimension_names[d]) != 0 ||
            sizes[s] != layout.sizes[d])
            return "the mask does not lie on the run's grid";
    }
    bytes->assign(static_cast<size_t>(layout.n_voxels), 0);
    size_t at = 0;
    for (int i = 0; i < sizes[0]; ++i)
        for (int j = 0; j < sizes[1]; ++j)
            for (int k = 0; k < sizes[2]; ++k) {
                const Real value = get_volume_real_value(mask, i, j, k, 0, 0);
                (*bytes)[at++] = value != 0.0 && !std::isnan(value);
            }
    return "";
}

// values must hold n_voxels entries in run_series row order. The map takes the names, sizes,
// steps, starts and direction cosines of the run's spatial dimensions, in the run's order.
Volume map_volume(Volume run, const run_layout &layout, const std::vector<double> &values) {
    const char *names[3];
    int sizes[3];
    Real separations[MAX_DIMENSIONS], starts[MAX_DIMENSIONS], map_seps[3], map_starts[3];
    get_volume_separations(run, separations);
    get_volume_starts(run, starts);
    for (int s = 0; s < 3; ++s) {
        const int d = layout.spatial_dims[s];
        names[s] = run->dimension_names[d];
        sizes[s] = layout.sizes[d];
        map_seps[s] = separations[d];
        map_starts[s] = starts[d];
    }
    Volume map = create_volume(3, names, NC_FLOAT, TRUE, 0.0, 0.0);
    if (map == nullptr) return nullptr;
    set_volume_sizes(map, sizes);
    set_volume_separations(map, map_seps);
    set_volume_starts(map, map_starts);
    for (int s = 0; s < 3; ++s) {
        Real cosine[N_DIMENSIONS];
        get_volume_direction_cosine(run, layout.spatial_dims[s], cosine);
        set_volume_direction_unit_cosine(map, s, cosine);
    }
    STRING space = get_volume_space_type(run);
    set_volume_space_type(map, space);
    delete_string(space);
    // The grid's codes stay; the run's intent is not the map's.
    map->nifti_codes = run->nifti_codes;
    map->nifti_codes.intent_code = 0;
    map->nifti_codes.intent_name[0] = '\0';
    if (alloc_volume_data(map) != OK) {
        delete_volume(map);
        return nullptr;
    }
    double low = INFINITY, high = -INFINITY;
    for (double v : values)
        if (std::isfinite(v)) {
            low = std::min(low, v);
            high = std::max(high, v);
        }
    // When no value is finite, both bounds become 0, so the ranges set below stay ordered.
    if (!(low <= high)) low = high = 0.0;
    // The voxel and real ranges are equal, so each stored float is the value given; NaN entries
    // are written as they are.
    set_volume_voxel_range(map, low, high);
    set_volume_real_range(map, low, high);
    size_t at = 0;
    for (int i = 0; i < sizes[0]; ++i)
        for (int j = 0; j < sizes[1]; ++j)
            for (int k = 0; k < sizes[2]; ++k)
                set_volume_voxel_value(map, i, j, k, 0, 0, values[at++]);
    return map;
}

// Gathers one time point in run_series order and passes it to map_volume, so the frame's range
// spans only its own finite values.
Volume run_frame(Volume run, const run_layout &layout, int t) {
    std::vector<double> values(static_cast<size_t>(layout.n_voxels));
    const int a = layout.spatial_dims[0], b = layout.spatial_dims[1], c = layout.spatial_dims[2];
    int index[MAX_DIMENSIONS] = {0};
    index[layout.time_dim] = t;
    size_t at = 0;
    for (index[a] = 0; index[a] < layout.sizes[a]; ++index[a])
        for (index[b] = 0; index[b] < layout.sizes[b]; ++index[b])
            for (index[c] = 0; index[c] < layout.sizes[c]; ++index[c])
                values[at++] = get_volume_real_value(run, index[0], index[1], index[2], index[3], 0);
    return map_volume(run, layout, values);
}

// The frame is read with the run's spatial indices in positions 0 to 2. Its dimensions must
// therefore follow the run's spatial order, as run_frame produces, and its sizes must cover the
// run's; the caller has to ensure both.
void set_run_frame(Volume run, const run_layout &layout, int t, Volume frame) {
    const int a = layout.spatial_dims[0], b = layout.spatial_dims[1], c = layout.spatial_dims[2];
    int index[MAX_DIMENSIONS] = {0};
    index[layout.time_dim] = t;
    for (index[a] = 0; index[a] < layout.sizes[a]; ++index[a])
        for (index[b] = 0; index[b] < layout.sizes[b]; ++index[b])
            for (index[c] = 0; index[c] < layout.sizes[c]; ++index[c])
                set_volume_real_value(run, index[0], index[1], index[2], index[3], 0,
                                      get_volume_real_value(frame, index[a], index[b], index[c],
                                                            0, 0));
}
