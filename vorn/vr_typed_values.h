#ifndef VORN_VR_TYPED_VALUES_H
#define VORN_VR_TYPED_VALUES_H

// Single values of the numeric netCDF types in byte buffers, read as doubles
// and stored back with the library's clamping and rounding. Shared by the
// type conversion and the dimension conversion so that both round alike.

#include <algorithm>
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

// value as a T: integers clamped to T's range and rounded half away from
// zero (NaN gives 0), finite floats clamped to the float range (NaN and the
// infinities stay what they are). Written without
// branches on the value, whose signs seldom follow a pattern, and so that
// loops of it can be vectorised.
template <typename T> inline T to_value(double value) {
    if constexpr (std::is_same_v<T, double>) {
        return value;
    } else if constexpr (std::is_same_v<T, float>) {
        double clamped =
            std::min(std::max(value, -static_cast<double>(FLT_MAX)), static_cast<double>(FLT_MAX));
        return static_cast<float>(std::fabs(value) == HUGE_VAL ? value : clamped);
    } else {
        value = value == value ? value : 0.0; // NaN
        value = std::min(std::max(value, static_cast<double>(std::numeric_limits<T>::min())),
                         static_cast<double>(std::numeric_limits<T>::max()));
        value += std::copysign(0.5, value);
        // Truncation toward zero; every such value fits 32 bits but those of
        // unsigned 32-bit integers.
        if constexpr (sizeof(T) < 4 || std::is_same_v<T, int32_t>)
            return static_cast<T>(static_cast<int32_t>(value));
        else
            return static_cast<T>(static_cast<int64_t>(value));
    }
}

// value as a T when it is known to be a number within T's range: the
// rounding of to_value without its clamping.
template <typename T> inline T to_value_in_range(double value) {
    if constexpr (std::is_floating_point_v<T>) {
        return static_cast<T>(value);
    } else {
        value += std::copysign(0.5, value);
        if constexpr (sizeof(T) < 4 || std::is_same_v<T, int32_t>)
            return static_cast<T>(static_cast<int32_t>(value));
        else
            return static_cast<T>(static_cast<int64_t>(value));
    }
}

// Whether a stored value is outside [low, high], so that a read fills it in:
// NaN and the infinities of real-valued files are values of their own (a
// statistics map's "no value", "beyond any bound"), never outside.
inline bool outside_valid_range(double value, double low, double high) {
    return (value < low && value != -HUGE_VAL) || (value > high && value != HUGE_VAL);
}

// Stores value as a T (see to_value).
template <typename T> inline void store_value(unsigned char *at, double value) {
    store(at, to_value<T>(value));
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

inline bool is_integer_index(int index) {
    return index < 6;
}

// Whether the type of index inner holds integers only, all within the range
// of the type of index outer.
// The range of the integer type of index index (< 6).
inline double integer_low(int index) {
    static const double low[type_count] = {-128, 0, -32768, 0, -2147483648.0, 0};
    return low[index];
}
inline double integer_high(int index) {
    static const double high[type_count] = {127, 255, 32767, 65535, 2147483647.0, 4294967295.0};
    return high[index];
}

inline bool integers_within(int inner, int outer) {
    if (!is_integer_index(inner)) return false;
    return !is_integer_index(outer) ||
           (integer_low(outer) <= integer_low(inner) && integer_high(inner) <= integer_high(outer));
}

} // namespace vr_values

#endif
