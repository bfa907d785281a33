// Walking blocks of voxels in memory into doubles: one loop nest per storage
// type and walked-dimension count, 8- and 16-bit integers through a table.

#include "Volumes/hyperslab.h"

#include <cstdint>
#include <memory>
#include <type_traits>

#include "Volumes/hyperslab_walk.h"
#include "Volumes/voxel_block_read.h"

namespace {

// read_voxel_block picks the element type from data_type through with_storage_type, builds a
// converter for it (a table lookup or a plain cast), and wraps that in the caller's scale and
// translation when a mapping is given. It then hands the converter to walk_block, which writes
// each element's result into values at its position in the block. get_voxel_values and the one- to
// five-dimension wrappers all read with no mapping. convert_voxels_to_values applies the volume's
// real-value scale and translation to values already read.
constexpr int table_low = -32768;
// The range runs from the lowest signed 16-bit value to the highest unsigned one, so every 8- and
// 16-bit integer, signed or not, has a slot: 65535 + 32768 + 1 = 98304 entries.
constexpr int table_high = 65535;

// Indexed by the stored integer itself. Built once and kept for the life of
// the process outside the allocation checks.
const Real *build_conversion_table() {
    static std::unique_ptr<Real[]> table(new Real[table_high - table_low + 1]);
    for (int i = table_low; i <= table_high; ++i)
        table[i - table_low] = (Real)i;
    // The returned pointer is shifted back by table_low, so the stored integer indexes it
    // directly; for example, v = -5 reads slot -5 + 32768 = 32763.
    return table.get() - table_low;
}

const Real *conversion_table() {
    // A function-local static, so the table is built on the first call only and every later call
    // returns the same pointer.
    static const Real *const table = build_conversion_table();
    return table;
}

template <typename T> struct table_conversion {
    const Real *table;
    DEZAVA_VO_ELEMENT_OP Real operator()(T v) const { return table[v]; }
};

template <typename T> struct cast_conversion {
    DEZAVA_VO_ELEMENT_OP Real operator()(T v) const { return (Real)v; }
};

template <typename Convert> struct mapped_conversion {
    Convert convert;
    Real scale, translation;
    template <typename T> DEZAVA_VO_ELEMENT_OP Real operator()(T v) const {
        return convert(v) * scale + translation;
    }
};

// 8- and 16-bit integers through the table, wider types by conversion.
template <typename T> auto element_conversion(const Real *table) {
    // bool is integral and one byte wide, so it also goes through the table; floating types always
    // take the cast.
    if constexpr (sizeof(T) <= 2 && std::is_integral_v<T>)
        return table_conversion<T>{table};
    else
        return cast_conversion<T>{};
}

template <typename T, typename Convert>
void read_walk(const T *first, int n_walked, const int64_t steps[], const int counts[],
               Real values[], const Convert &convert) {
    // walk_block gives each element together with its index k in values, so the output is packed
    // in walk order whatever the steps are.
    hyperslab_detail::walk_block(first, n_walked, steps, counts,
                                 [values, convert](const T &v, int64_t k)
                                     DEZAVA_VO_ELEMENT_OP { values[k] = convert(v); });
}

} // namespace

void read_voxel_block(Data_types data_type, const void *data_ptr, int n_walked,
                      const int64_t steps[], const int counts[], Real values[],
                      const voxel_value_mapping *mapping) {
    const Real *table = conversion_table();
    // known is false for a data_type that with_storage_type has no element type for; the lambda
    // then never runs.
    bool known = hyperslab_detail::with_storage_type(data_type, [&](auto zero) {
        using T = decltype(zero);
        const T *first = static_cast<const T *>(data_ptr);
        const auto convert = element_conversion<T>(table);
        if (mapping == nullptr) {
            read_walk(first, n_walked, steps, counts, values, convert);
        } else {
            mapped_conversion<decltype(convert)> mapped{convert, mapping->scale,
                                                        mapping->translation};
            read_walk(first, n_walked, steps, counts, values, mapped);
        }
    });
    // For an unknown type, the block_size(n_walked, counts) outputs are set to zero rather than
    // left holding old contents.
    if (!known) {
        const int64_t n = hyperslab_detail::block_size(n_walked, counts);
        for (int64_t i = 0; i < n; ++i)
            values[i] = 0.0;
    }
}

// Calling this builds the table ahead of time, so the first voxel read does not pay for it.
void check_real_conversion_lookup(void) {
    (void)conversion_table();
}

void get_voxel_values(Volume volume, const void *data_ptr, int n_dims, const int64_t steps[],
                      const int counts[], Real values[]) {
    // A null volume or a dimension count outside 0 to MAX_DIMENSIONS returns with values
    // untouched.
    if (volume == nullptr || n_dims < 0 || n_dims > MAX_DIMENSIONS) return;
    read_voxel_block(get_volume_data_type(volume), data_ptr, n_dims, steps, counts, values,
                     nullptr);
}

void get_voxel_values_1d(Data_types data_type, const void *void_ptr, const int64_t steps[],
                         const int counts[], Real values[]) {
    read_voxel_block(data_type, void_ptr, 1, steps, counts, values, nullptr);
}

void get_voxel_values_2d(Data_types data_type, const void *void_ptr, const int64_t steps[],
                         const int counts[], Real values[]) {
    read_voxel_block(data_type, void_ptr, 2, steps, counts, values, nullptr);
}

void get_voxel_values_3d(Data_types data_type, const void *void_ptr, const int64_t steps[],
                         const int counts[], Real values[]) {
    read_voxel_block(data_type, void_ptr, 3, steps, counts, values, nullptr);
}

void get_voxel_values_4d(Data_types data_type, const void *void_ptr, const int64_t steps[],
                         const int counts[], Real values[]) {
    read_voxel_block(data_type, void_ptr, 4, steps, counts, values, nullptr);
}

void get_voxel_values_5d(Data_types data_type, const void *void_ptr, const int64_t steps[],
                         const int counts[], Real values[]) {
    read_voxel_block(data_type, void_ptr, 5, steps, counts, values, nullptr);
}

void convert_voxels_to_values(Volume volume, int64_t n_voxels, const Real voxels[], Real values[]) {
    if (volume == nullptr || n_voxels <= 0) return;
    // Without a real range, the real values are the voxel values themselves; the copy is skipped
    // when the caller converts in place.
    if (volume->real_range_set) {
        const Real scale = volume->real_value_scale;
        const Real translation = volume->real_value_translation;
        for (int64_t i = 0; i < n_voxels; ++i)
            values[i] = voxels[i] * scale + translation;
    } else if (values != voxels) {
        for (int64_t i = 0; i < n_voxels; ++i)
            values[i] = voxels[i];
    }
}
