#ifndef VORN_VR_TYPED_VALUES_H
#define VORN_VR_TYPED_VALUES_H

// Single values of the numeric netCDF types in byte buffers, read as doubles
// and stored back with the library's clamping and rounding. Shared by the
// type conversion and the dimension conversion so that both round alike.

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

#include <netcdf.h>

namespace vr_values {

// Buffers need not be aligned for their type: values move through memcpy.
template <typename T> inline double load(const unsigned char *at) {
    T value;
    memcpy(&value, at, sizeof(T));
    return static_cast<double>(value);
}

template <typename T> inline void store(unsigned char *at, T value) {
    memcpy(at, &value, sizeof(T));
}

// Clamps to [low, high] and rounds half away from zero; NaN gives 0.
inline int64_t round_clamped(double value, double low, double high) {
    if (std::isnan(value)) return 0;
    if (value < low) value = low;
    if (value > high) value = high;
    return static_cast<int64_t>(value >= 0.0 ? value + 0.5 : value - 0.5);
}

// Stores value as a T: integers clamped to T's range and rounded, floats
// clamped to the float range.
template <typename T> inline void store_value(unsigned char *at, double value) {
    if constexpr (std::is_same_v<T, double>) {
        store(at, value);
    } else if constexpr (std::is_same_v<T, float>) {
        if (value < -FLT_MAX) value = -FLT_MAX;
        if (value > FLT_MAX) value = FLT_MAX;
        store(at, static_cast<float>(value));
    } else {
        store(at, static_cast<T>(round_clamped(value, std::numeric_limits<T>::min(),
                                               std::numeric_limits<T>::max())));
    }
}

// Index of a value type: NC_BYTE, NC_SHORT, NC_INT signed and unsigned, then
// NC_FLOAT and NC_DOUBLE; the C++ types in the same order.
inline int type_index(nc_type type, bool is_signed) {
    switch (type) {
    case NC_BYTE:
        return is_signed ? 0 : 1;
    case NC_SHORT:
        return is_signed ? 2 : 3;
    case NC_INT:
        return is_signed ? 4 : 5;
    case NC_FLOAT:
        return 6;
    default:
        return 7;
    }
}

template <int Index> struct value_type;
template <> struct value_type<0> { using type = int8_t; };
template <> struct value_type<1> { using type = uint8_t; };
template <> struct value_type<2> { using type = int16_t; };
template <> struct value_type<3> { using type = uint16_t; };
template <> struct value_type<4> { using type = int32_t; };
template <> struct value_type<5> { using type = uint32_t; };
template <> struct value_type<6> { using type = float; };
template <> struct value_type<7> { using type = double; };

const int type_count = 8;

} // namespace vr_values

#endif
