#ifndef ZAVPICTURE_SLICES_VOXEL_VALUES_H
#define ZAVPICTURE_SLICES_VOXEL_VALUES_H

// Every voxel of a 3-D volume, in its order (the last dimension fastest),
// with its real value: one loop over the stored values of a volume in
// memory, which a picture of a large map passes over more than once; a
// cached volume through its cache, voxel by voxel.

#include <cstdint>

#include <dezava_vo.h>

#include "Volume_maths/voxel_dispatch.h"
#include "Volumes/volume_access.h"

// Calls each(index, value) for every voxel, index counting from 0 in the
// volume's order.
template <typename Each> void for_each_real_value(Volume volume, const Each &each) {
    int sizes[MAX_DIMENSIONS];
    get_volume_sizes(volume, sizes);
    volume_data_layout layout;
    if (get_volume_data_layout(volume, &layout)) {
        const bool mapped = volume->real_range_set;
        const double scale = volume->real_value_scale, offset = volume->real_value_translation;
        const uint64_t n = layout.n_voxels;
        with_voxel_type(layout.data_type, [&](auto type) {
            using T = std::remove_const_t<std::remove_pointer_t<decltype(type)>>;
            const T *stored = static_cast<const T *>(layout.start);
            // The mapping chosen once, outside the loop the compiler unrolls.
            if (mapped)
                for (uint64_t at = 0; at < n; ++at)
                    each(at, (double)stored[at] * scale + offset);
            else
                for (uint64_t at = 0; at < n; ++at)
                    each(at, (double)stored[at]);
        });
        return;
    }
    uint64_t at = 0;
    for (int i = 0; i < sizes[0]; ++i)
        for (int j = 0; j < sizes[1]; ++j)
            for (int k = 0; k < sizes[2]; ++k, ++at)
                each(at, (double)get_volume_real_value(volume, i, j, k, 0, 0));
}

#endif
