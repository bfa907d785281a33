// Walking blocks of voxels in memory into doubles: one loop nest per storage
// type and walked-dimension count, 8- and 16-bit integers through a table.

#include "Volumes/hyperslab.h"

#include <cstdint>
#include <memory>

#include "Volumes/voxel_block_read.h"

namespace {

constexpr int table_low = -32768;
constexpr int table_high = 65535;

// Indexed by the stored integer itself. Built once and kept for the life of
// the process outside the allocation checks.
const Real *build_conversion_table() {
    static std::unique_ptr<Real[]> table(new Real[table_high - table_low + 1]);
    for (int i = table_low; i <= table_high; ++i)
        table[i - table_low] = (Real)i;
    return table.get() - table_low;
}

const Real *conversion_table() {
    static const Real *const table = build_conversion_table();
    return table;
}

template <typename T> struct table_conversion {
    const Real *table;
    Real operator()(T v) const { return table[v]; }
};

template <typename T> struct cast_conversion {
    Real operator()(T v) const { return (Real)v; }
};

template <typename Convert> struct mapped_conversion {
    Convert convert;
    Real scale, translation;
    template <typename T> Real operator()(T v) const { return convert(v) * scale + translation; }
};

// Walks M dimensions, slowest first; the innermost one in a plain loop so
// that unit steps stream.
template <int M, typename T, typename Convert>
void walk(const T *p, const int64_t steps[], const int counts[], Real *&out,
          const Convert &convert) {
    if constexpr (M == 0) {
        (void)steps, (void)counts;
        *out++ = convert(*p);
    } else if constexpr (M == 1) {
        const int64_t step = steps[0];
        const int n = counts[0];
        Real *o = out;
        if (step == 1) {
            for (int i = 0; i < n; ++i)
                o[i] = convert(p[i]);
        } else {
            for (int i = 0; i < n; ++i)
                o[i] = convert(p[(int64_t)i * step]);
        }
        out += n;
    } else {
        const int64_t step = steps[0];
        for (int i = 0; i < counts[0]; ++i)
            walk<M - 1>(p + (int64_t)i * step, steps + 1, counts + 1, out, convert);
    }
}

template <typename T, typename Convert>
void walk_any(const void *data, int n_walked, const int64_t steps[], const int counts[], Real *out,
              const Convert &convert) {
    const T *p = static_cast<const T *>(data);
    switch (n_walked) {
    case 0:
        walk<0>(p, steps, counts, out, convert);
        break;
    case 1:
        walk<1>(p, steps, counts, out, convert);
        break;
    case 2:
        walk<2>(p, steps, counts, out, convert);
        break;
    case 3:
        walk<3>(p, steps, counts, out, convert);
        break;
    case 4:
        walk<4>(p, steps, counts, out, convert);
        break;
    case 5:
        walk<5>(p, steps, counts, out, convert);
        break;
    default:
        break;
    }
}

template <typename T, typename Convert>
void walk_mapped(const void *data, int n_walked, const int64_t steps[], const int counts[],
                 Real *out, const Convert &convert, const voxel_value_mapping *mapping) {
    if (mapping == nullptr) {
        walk_any<T>(data, n_walked, steps, counts, out, convert);
    } else {
        mapped_conversion<Convert> mapped{convert, mapping->scale, mapping->translation};
        walk_any<T>(data, n_walked, steps, counts, out, mapped);
    }
}

int64_t block_count(int n_walked, const int counts[]) {
    int64_t n = 1;
    for (int d = 0; d < n_walked; ++d)
        n *= counts[d];
    return n;
}

} // namespace

void read_voxel_block(Data_types data_type, const void *data_ptr, int n_walked,
                      const int64_t steps[], const int counts[], Real values[],
                      const voxel_value_mapping *mapping) {
    const Real *table = conversion_table();
    switch (data_type) {
    case UNSIGNED_BYTE:
        walk_mapped<unsigned char>(data_ptr, n_walked, steps, counts, values,
                                   table_conversion<unsigned char>{table}, mapping);
        break;
    case SIGNED_BYTE:
        walk_mapped<signed char>(data_ptr, n_walked, steps, counts, values,
                                 table_conversion<signed char>{table}, mapping);
        break;
    case UNSIGNED_SHORT:
        walk_mapped<unsigned short>(data_ptr, n_walked, steps, counts, values,
                                    table_conversion<unsigned short>{table}, mapping);
        break;
    case SIGNED_SHORT:
        walk_mapped<short>(data_ptr, n_walked, steps, counts, values,
                           table_conversion<short>{table}, mapping);
        break;
    case UNSIGNED_INT:
        walk_mapped<uint32_t>(data_ptr, n_walked, steps, counts, values,
                              cast_conversion<uint32_t>{}, mapping);
        break;
    case SIGNED_INT:
        walk_mapped<int32_t>(data_ptr, n_walked, steps, counts, values, cast_conversion<int32_t>{},
                             mapping);
        break;
    case FLOAT:
        walk_mapped<float>(data_ptr, n_walked, steps, counts, values, cast_conversion<float>{},
                           mapping);
        break;
    case DOUBLE:
        walk_mapped<double>(data_ptr, n_walked, steps, counts, values, cast_conversion<double>{},
                            mapping);
        break;
    default: {
        const int64_t n = block_count(n_walked, counts);
        for (int64_t i = 0; i < n; ++i)
            values[i] = 0.0;
        break;
    }
    }
}

void check_real_conversion_lookup(void) {
    (void)conversion_table();
}

void get_voxel_values(Volume volume, const void *data_ptr, int n_dims, const int64_t steps[],
                      const int counts[], Real values[]) {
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
