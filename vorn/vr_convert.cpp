#include "vr_convert.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include <immintrin.h>

#include "vr_dispatch.h"
#include "vr_log.h"
#include "vr_typed_values.h"

int VR_get_sign(nc_type datatype, int sign) {
    if (datatype == NC_FLOAT || datatype == NC_DOUBLE) return VR_PRIV_SIGNED;
    if (sign == VR_PRIV_SIGNED || sign == VR_PRIV_UNSIGNED) return sign;
    return datatype == NC_BYTE ? VR_PRIV_UNSIGNED : VR_PRIV_SIGNED;
}

int VR_get_sign_from_string(nc_type datatype, const char *sign) {
    int code = VR_PRIV_DEFSIGN;
    if (sign != nullptr && strcmp(sign, VR_SIGNED) == 0)
        code = VR_PRIV_SIGNED;
    else if (sign != nullptr && strcmp(sign, VR_UNSIGNED) == 0)
        code = VR_PRIV_UNSIGNED;
    return VR_get_sign(datatype, code);
}

namespace {

using vr_values::load;
using vr_values::store_value;
using vr_values::type_index;

struct conversion {
    double scale, offset;
    double fill_min, fill_max, fill_value;
};

// One loop per pair of value types and per use of scaling and filling, so
// that nothing is decided per value.
// How a loop treats values: tested for filling and clamped to the output
// type, clamped only, or neither, when every value is known to pass.
enum run_mode { fill_and_clamp, clamp_only, in_range };

// One loop per pair of value types, per use of scaling and per mode, so that
// nothing is decided per value. The conversion is copied to locals, which
// stores through out cannot change, and filling is a select rather than a
// branch, so that the loop can be vectorised.
template <typename In, typename Out, bool Scale, run_mode Mode>
__attribute__((always_inline)) inline void convert_loop(long n, const unsigned char *in,
                                                        unsigned char *out, const conversion &c) {
    const double scale = c.scale, offset = c.offset;
    const double fill_min = c.fill_min, fill_max = c.fill_max, fill_value = c.fill_value;
    for (long i = 0; i < n; i++) {
        double value = load<In>(in + i * sizeof(In));
        double scaled = Scale ? value * scale + offset : value;
        if (Mode == fill_and_clamp)
            scaled =
                vr_values::outside_valid_range(value, fill_min, fill_max) ? fill_value : scaled;
        if (Mode == in_range)
            vr_values::store(out + i * sizeof(Out), vr_values::to_value_in_range<Out>(scaled));
        else
            store_value<Out>(out + i * sizeof(Out), scaled);
    }
}

template <typename In, typename Out, bool Scale, run_mode Mode>
void convert_run(long n, const unsigned char *in, unsigned char *out, const conversion &c) {
    convert_loop<In, Out, Scale, Mode>(n, in, out, c);
}

// Runs of at least this many floats go to memory past the caches: a large
// image converted into a volume is not read again soon, and writing around
// the caches spares reading each line of the volume before writing it.
const long streamed_values = 16384;

// Four narrow integers widened to 32 bits. Four at a time, each group
// straight into the low half of a register: widening eight and splitting
// them costs a shuffle more per eight values, and shuffles bound the loop.
template <typename In>
__attribute__((target("avx2"))) inline __m128i load4(const unsigned char *at) {
    if constexpr (sizeof(In) == 2) {
        __m128i four = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(at));
        return std::is_signed_v<In> ? _mm_cvtepi16_epi32(four) : _mm_cvtepu16_epi32(four);
    } else {
        int32_t bytes;
        memcpy(&bytes, at, sizeof(bytes));
        __m128i four = _mm_cvtsi32_si128(bytes);
        return std::is_signed_v<In> ? _mm_cvtepi8_epi32(four) : _mm_cvtepu8_epi32(four);
    }
}

// The scaled loop into floats, the same operations in the same order (a
// product rounded to double, then the offset added, then rounded to
// float), eight values at a time, stored past the caches.
template <typename In>
__attribute__((target("avx2"))) void stream_scaled_floats(long n, const unsigned char *in,
                                                          unsigned char *out, const conversion &c) {
    long head = static_cast<long>((32 - reinterpret_cast<uintptr_t>(out) % 32) % 32 / 4);
    convert_loop<In, float, true, in_range>(head, in, out, c);
    const __m256d scale = _mm256_set1_pd(c.scale), offset = _mm256_set1_pd(c.offset);
    long i = head;
    for (; i + 8 <= n; i += 8) {
        const unsigned char *at = in + i * static_cast<long>(sizeof(In));
        __m256d low = _mm256_cvtepi32_pd(load4<In>(at));
        __m256d high = _mm256_cvtepi32_pd(load4<In>(at + 4 * sizeof(In)));
        low = _mm256_add_pd(_mm256_mul_pd(low, scale), offset);
        high = _mm256_add_pd(_mm256_mul_pd(high, scale), offset);
        __m256 floats = _mm256_set_m128(_mm256_cvtpd_ps(high), _mm256_cvtpd_ps(low));
        _mm256_stream_ps(reinterpret_cast<float *>(out + i * 4), floats);
    }
    // Streamed stores are ordered before whatever this thread does next.
    _mm_sfence();
    convert_loop<In, float, true, in_range>(n - i, in + i * static_cast<long>(sizeof(In)),
                                            out + i * 4, c);
}

// The same loop with the wider vectors of processors that have them. Fused
// multiply-add is not among the features: each product is rounded before
// the offset is added, as in the loop above, so values are the same.
template <typename In, typename Out, bool Scale, run_mode Mode>
__attribute__((target("avx2"))) void convert_run_avx2(long n, const unsigned char *in,
                                                      unsigned char *out, const conversion &c) {
    if constexpr (std::is_same_v<Out, float> && Scale && Mode == in_range) {
        if (n >= streamed_values && reinterpret_cast<uintptr_t>(out) % 4 == 0) {
            stream_scaled_floats<In>(n, in, out, c);
            return;
        }
    }
    convert_loop<In, Out, Scale, Mode>(n, in, out, c);
}

typedef void (*run_func)(long, const unsigned char *, unsigned char *, const conversion &);

template <typename In, typename Out, bool Scale, run_mode Mode> run_func run_of(bool wide) {
    // Only the narrow integers, the stored types of most images, have the
    // wide variant: it doubles the code of each loop.
    if constexpr (std::is_integral_v<In> && sizeof(In) <= 2)
        if (wide) return convert_run_avx2<In, Out, Scale, Mode>;
    return convert_run<In, Out, Scale, Mode>;
}

template <typename In, bool Scale, run_mode Mode> run_func run_for_output(int out, bool wide) {
    switch (out) {
    case 0:
        return run_of<In, int8_t, Scale, Mode>(wide);
    case 1:
        return run_of<In, uint8_t, Scale, Mode>(wide);
    case 2:
        return run_of<In, int16_t, Scale, Mode>(wide);
    case 3:
        return run_of<In, uint16_t, Scale, Mode>(wide);
    case 4:
        return run_of<In, int32_t, Scale, Mode>(wide);
    case 5:
        return run_of<In, uint32_t, Scale, Mode>(wide);
    case 6:
        return run_of<In, float, Scale, Mode>(wide);
    default:
        return run_of<In, double, Scale, Mode>(wide);
    }
}

template <bool Scale, run_mode Mode> run_func run_for(int in, int out) {
    static const bool wide = __builtin_cpu_supports("avx2");
    switch (in) {
    case 0:
        return run_for_output<int8_t, Scale, Mode>(out, wide);
    case 1:
        return run_for_output<uint8_t, Scale, Mode>(out, wide);
    case 2:
        return run_for_output<int16_t, Scale, Mode>(out, wide);
    case 3:
        return run_for_output<uint16_t, Scale, Mode>(out, wide);
    case 4:
        return run_for_output<int32_t, Scale, Mode>(out, wide);
    case 5:
        return run_for_output<uint32_t, Scale, Mode>(out, wide);
    case 6:
        return run_for_output<float, Scale, Mode>(out, wide);
    default:
        return run_for_output<double, Scale, Mode>(out, wide);
    }
}

run_func select_run(int in, int out, bool scale, run_mode mode) {
    switch (mode) {
    case fill_and_clamp:
        return scale ? run_for<true, fill_and_clamp>(in, out)
                     : run_for<false, fill_and_clamp>(in, out);
    case clamp_only:
        return scale ? run_for<true, clamp_only>(in, out) : run_for<false, clamp_only>(in, out);
    default:
        return scale ? run_for<true, in_range>(in, out) : run_for<false, in_range>(in, out);
    }
}

// Whether every value of the integer input type passes the fill test and,
// converted, lies within the output type, so that neither filling nor
// clamping can change a value. Rounding keeps order, so the two ends of the
// input range bound every converted value; a NaN anywhere fails the tests.
bool stays_in_range(int in, int out, bool scale, bool fill, const conversion &c) {
    if (!vr_values::is_integer_index(in)) return false;
    double low = vr_values::integer_low(in), high = vr_values::integer_high(in);
    if (fill && !(c.fill_min <= low && high <= c.fill_max)) return false;
    double a = scale ? low * c.scale + c.offset : low;
    double b = scale ? high * c.scale + c.offset : high;
    double out_low = -DBL_MAX, out_high = DBL_MAX;
    if (vr_values::is_integer_index(out)) {
        out_low = vr_values::integer_low(out);
        out_high = vr_values::integer_high(out);
    } else if (out == 6) {
        out_low = -FLT_MAX;
        out_high = FLT_MAX;
    }
    return out_low <= std::min(a, b) && std::max(a, b) <= out_high && a == a && b == b;
}

} // namespace

vr_value_conversion VR_value_conversion_of(const vr_icv_type *icvp) {
    return {icvp->do_scale != 0,  icvp->do_fillvalue != 0, icvp->scale,         icvp->offset,
            icvp->fill_valid_min, icvp->fill_valid_max,    icvp->user_fillvalue};
}

int VR_convert_values(long number_of_values, nc_type intype, int insign, const void *invalues,
                      nc_type outtype, int outsign, void *outvalues,
                      const vr_value_conversion *captured) {
    if (intype == NC_CHAR || outtype == NC_CHAR) return VR_ERROR;
    int in_size = VR2typelen(intype);
    int out_size = VR2typelen(outtype);
    if (in_size < 0 || out_size < 0 || number_of_values < 0) return VR_ERROR;

    bool in_signed = VR_get_sign(intype, insign) == VR_PRIV_SIGNED;
    bool out_signed = VR_get_sign(outtype, outsign) == VR_PRIV_SIGNED;
    bool do_scale = captured != nullptr && captured->do_scale;
    bool do_fill = captured != nullptr && captured->do_fill;

    const auto *in = static_cast<const unsigned char *>(invalues);
    auto *out = static_cast<unsigned char *>(outvalues);
    if (intype == outtype && in_signed == out_signed && !do_scale && !do_fill) {
        memmove(out, in, static_cast<size_t>(number_of_values) * static_cast<size_t>(in_size));
        return VR_NOERROR;
    }

    conversion c{1.0, 0.0, 0.0, 0.0, 0.0};
    if (captured != nullptr) {
        double eps =
            fabs(captured->fill_valid_max - captured->fill_valid_min) * 1.1920928955078125e-6;
        c = {captured->scale, captured->offset, captured->fill_valid_min - eps,
             captured->fill_valid_max + eps, captured->fill_value};
    }
    int in_index = type_index(intype, in_signed), out_index = type_index(outtype, out_signed);
    run_mode mode = do_fill ? fill_and_clamp : clamp_only;
    if (stays_in_range(in_index, out_index, do_scale, do_fill, c)) mode = in_range;
    run_func run = select_run(in_index, out_index, do_scale, mode);
    size_t n = static_cast<size_t>(number_of_values);
    size_t in_bytes = n * static_cast<size_t>(in_size);
    bool overlap = in < out + n * static_cast<size_t>(out_size) && out < in + in_bytes;
    if (overlap && out_size > in_size) {
        // Widening in place: from the end, a block at a time, each block's
        // input copied out before its output covers it.
        const size_t block = 512;
        unsigned char saved[block * sizeof(double)];
        for (size_t end = n; end > 0;) {
            size_t begin = end > block ? end - block : 0;
            memcpy(saved, in + begin * static_cast<size_t>(in_size),
                   (end - begin) * static_cast<size_t>(in_size));
            run(static_cast<long>(end - begin), saved, out + begin * static_cast<size_t>(out_size),
                c);
            end = begin;
        }
    } else {
        // Equal or narrower values in place are safe front to back.
        run(number_of_values, in, out, c);
    }
    return VR_NOERROR;
}

int VR_convert_type(long number_of_values, nc_type intype, int insign, const void *invalues,
                    nc_type outtype, int outsign, void *outvalues, const vr_icv_type *icvp) {
    VR_ENTRY("VR_convert_type");
    if (intype == NC_CHAR || outtype == NC_CHAR) {
        vrlog_message(VR_MSG_VARNOTNUM);
        VR_RETURN_ERROR(VR_ERROR);
    }
    vr_value_conversion conversion;
    if (icvp != nullptr) conversion = VR_value_conversion_of(icvp);
    int status = VR_convert_values(number_of_values, intype, insign, invalues, outtype, outsign,
                                   outvalues, icvp != nullptr ? &conversion : nullptr);
    if (status < 0) VR_RETURN_ERROR(VR_ERROR);
    VR_RETURN(VR_NOERROR);
}
