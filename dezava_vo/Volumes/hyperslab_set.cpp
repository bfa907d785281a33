// Blocks of doubles written into a volume: the counterparts of the block
// readers. In memory the block is walked once with 64-bit strides, the loop
// for the storage type and the value mapping chosen once per call; a cached
// volume is written one voxel at a time through the cache.

// The clamps and conversions of the element loops vectorise only when the
// compiler may evaluate both sides of a comparison: the values computed do
// not change, only whether floating-point exception flags could be raised.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC optimize("no-trapping-math")
#endif

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "Prog_utils/messages.h"
#include "Volumes/hyperslab.h"
#include "Volumes/hyperslab_walk.h"

namespace {

using hyperslab_detail::block_plan;

// Real values to voxels: the volume's mapping, decided once per call.
struct unmapped_values {
    DEZAVA_VO_ELEMENT_OP Real operator()(Real value) const { return value; }
};
struct mapped_values {
    Real scale, translation;
    // Written as convert_value_to_voxel, so that results agree bit for bit.
    DEZAVA_VO_ELEMENT_OP Real operator()(Real value) const { return (value - translation) / scale; }
};
// A real range of width 0 maps every value to the voxel minimum.
struct constant_values {
    Real voxel;
    DEZAVA_VO_ELEMENT_OP Real operator()(Real) const { return voxel; }
};

// The voxels an element of type T may take from a real value: the volume's
// voxel range within the type's, whole numbers only for integer types.
template <typename T> struct voxel_bounds { Real low, high; };

template <typename T> voxel_bounds<T> bounds_of(Volume volume) {
    Real type_low = (Real)std::numeric_limits<T>::lowest();
    Real type_high = (Real)std::numeric_limits<T>::max();
    Real low = volume->voxel_min, high = volume->voxel_max;
    if (!(low < high)) {
        low = type_low;
        high = type_high;
    }
    if constexpr (std::is_integral_v<T>) {
        low = std::ceil(low);
        high = std::floor(high);
    }
    low = low > type_low ? low : type_low;
    high = high < type_high ? high : type_high;
    if (!(low <= high)) high = low;
    return {low, high};
}

constexpr Real round_shift = 6755399441055744.0; // 1.5 * 2^52

// The stored element of a real value: mapped to a voxel, clamped to the
// bounds and, for integer types, rounded half up as set_volume_real_value
// rounds. NaN stores as 0 (clamped) in integer types and stays NaN in the
// real ones.
template <typename T, typename ToVoxel> struct value_to_element {
    ToVoxel to_voxel;
    voxel_bounds<T> bounds;

    DEZAVA_VO_ELEMENT_OP T operator()(Real value) const {
        Real voxel = to_voxel(value);
        if constexpr (std::is_integral_v<T>) voxel = voxel == voxel ? voxel : 0.0;
        // Two comparisons that become min and max instructions.
        voxel = voxel < bounds.low ? bounds.low : voxel;
        voxel = voxel > bounds.high ? bounds.high : voxel;
        if constexpr (std::is_integral_v<T>) {
            using Whole =
                std::conditional_t<(sizeof(T) < 4 || std::is_signed_v<T>), int32_t, int64_t>;
            const Real half_up = voxel + 0.5;
            // floor(half_up): unsigned bounds keep it positive, where
            // truncation is floor. Otherwise adding and taking away 1.5 *
            // 2^52 rounds to the nearest whole number (exactly, for the
            // magnitudes the bounds allow) and a comparison steps down;
            // unlike floor, both vectorise.
            if constexpr (std::is_unsigned_v<T>) {
                return (T)(Whole)half_up;
            } else {
                const Real nearest = (half_up + round_shift) - round_shift;
                return (T)(Whole)(nearest > half_up ? nearest - 1.0 : nearest);
            }
        } else {
            return (T)voxel;
        }
    }
};

// The element of a voxel, as set_volume_voxel_value stores it.
template <typename T> struct voxel_to_element {
    DEZAVA_VO_ELEMENT_OP T operator()(Real voxel) const {
        return volume_access_detail::to_storage<T>(voxel);
    }
};

template <typename T, typename Convert>
void write_in_memory(const block_plan &plan, const Real values[], const Convert &convert) {
    hyperslab_detail::walk_block(static_cast<T *>(plan.first), plan.n_walked, plan.steps,
                                 plan.counts,
                                 [values, convert](T &element, int64_t k)
                                     DEZAVA_VO_ELEMENT_OP { element = convert(values[k]); });
}

// Cached volumes: voxel by voxel, each value converted as in memory.
template <typename T, typename Convert>
void write_cached(Volume volume, const int starts[], const int counts[], const Real values[],
                  const Convert &convert) {
    hyperslab_detail::for_each_block_voxel(
        volume, starts, counts, [&](int i0, int i1, int i2, int i3, int i4, int64_t k) {
            set_volume_voxel_value(volume, i0, i1, i2, i3, i4, (Real)convert(values[k]));
        });
}

template <typename T, typename Convert>
void write_block(Volume volume, const int starts[], const int counts[], const Real values[],
                 const Convert &convert) {
    block_plan plan;
    if (hyperslab_detail::plan_block(volume, starts, counts, &plan))
        write_in_memory<T>(plan, values, convert);
    else
        write_cached<T>(volume, starts, counts, values, convert);
}

template <typename T>
void write_values(Volume volume, const int starts[], const int counts[], const Real values[]) {
    const voxel_bounds<T> bounds = bounds_of<T>(volume);
    if (!volume->real_range_set) {
        write_block<T>(volume, starts, counts, values,
                       value_to_element<T, unmapped_values>{{}, bounds});
    } else if (volume->real_value_scale == 0.0) {
        write_block<T>(volume, starts, counts, values,
                       value_to_element<T, constant_values>{{volume->voxel_min}, bounds});
    } else {
        mapped_values mapping{volume->real_value_scale, volume->real_value_translation};
        write_block<T>(volume, starts, counts, values,
                       value_to_element<T, mapped_values>{mapping, bounds});
    }
}

Status checked_write(const char *caller, Volume volume, const int starts[], const int counts[],
                     const Real values[], bool as_values) {
    if (!hyperslab_detail::block_is_valid(caller, volume, 0, starts, counts)) return ERROR;
    const int n_dims = get_volume_n_dimensions(volume);
    if (hyperslab_detail::block_size(n_dims, counts) == 0) return OK;
    if (values == nullptr) {
        print_error("%s(): no values given.\n", caller);
        return ERROR;
    }
    const bool known =
        hyperslab_detail::with_storage_type(get_volume_data_type(volume), [&](auto zero) {
            using T = decltype(zero);
            if (as_values)
                write_values<T>(volume, starts, counts, values);
            else
                write_block<T>(volume, starts, counts, values, voxel_to_element<T>{});
        });
    if (!known) {
        print_error("%s(): the volume has no storage type.\n", caller);
        return ERROR;
    }
    return OK;
}

} // namespace

Status set_volume_voxel_hyperslab(Volume volume, int v0, int v1, int v2, int v3, int v4, int n0,
                                  int n1, int n2, int n3, int n4, const Real voxels[]) {
    const int starts[MAX_DIMENSIONS] = {v0, v1, v2, v3, v4};
    const int counts[MAX_DIMENSIONS] = {n0, n1, n2, n3, n4};
    return checked_write("set_volume_voxel_hyperslab", volume, starts, counts, voxels, false);
}

Status set_volume_value_hyperslab(Volume volume, int v0, int v1, int v2, int v3, int v4, int n0,
                                  int n1, int n2, int n3, int n4, const Real values[]) {
    const int starts[MAX_DIMENSIONS] = {v0, v1, v2, v3, v4};
    const int counts[MAX_DIMENSIONS] = {n0, n1, n2, n3, n4};
    return checked_write("set_volume_value_hyperslab", volume, starts, counts, values, true);
}
