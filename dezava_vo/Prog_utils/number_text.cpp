// Locale-free number text. Object and scene files hold millions of numbers,
// so the common case of format_general (a number printed without exponent)
// is done with integer arithmetic; everything else goes to std::to_chars.

#include "Prog_utils/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

const uint64_t powers_of_ten[] = {
    1ULL,           10ULL,           100ULL,           1000ULL,           10000ULL,
    100000ULL,      1000000ULL,      10000000ULL,      100000000ULL,      1000000000ULL,
    10000000000ULL, 100000000000ULL, 1000000000000ULL, 10000000000000ULL, 100000000000000ULL};

// The fast path serves precisions up to this; its products then fit in 128
// bits.
constexpr int MAX_FAST_PRECISION = 9;

// Gives the exponent of to_chars' text at least min_digits digits.
char *widen_exponent(char *first, char *end, int min_digits) {
    char *e = static_cast<char *>(memchr(first, 'e', (size_t)(end - first)));
    if (e == nullptr) return end;
    char *digits = e + 2; // past the exponent's sign
    int n_digits = (int)(end - digits);
    if (n_digits >= min_digits) return end;
    int pad = min_digits - n_digits;
    memmove(digits + pad, digits, (size_t)n_digits);
    memset(digits, '0', (size_t)pad);
    return end + pad;
}

// The decimal digits of |value| rounded to precision significant digits,
// as an integer of exactly precision digits, with the power of ten of its
// first digit. value must be normal and positive.
struct Rounded {
    uint64_t digits;
    int exponent;
};

Rounded round_to_digits(double value, int precision) {
    uint64_t bits;
    memcpy(&bits, &value, sizeof bits);
    int biased = (int)((bits >> 52) & 0x7ff);
    uint64_t mantissa = (bits & ((UINT64_C(1) << 52) - 1)) | (UINT64_C(1) << 52);
    int shift = 1075 - biased; // value = mantissa / 2^shift
    // floor(log10(2) * binary exponent) is the decimal exponent or one less.
    int exponent = ((biased - 1023) * 1233) >> 12;
    const uint64_t limit = powers_of_ten[precision];
    for (;;) {
        unsigned __int128 scaled =
            (unsigned __int128)mantissa * powers_of_ten[precision - 1 - exponent];
        uint64_t whole = (uint64_t)(scaled >> shift);
        if (whole >= limit) {
            ++exponent;
            continue;
        }
        // Round half to even on the exact remainder, as printf does.
        unsigned __int128 remainder = scaled - ((unsigned __int128)whole << shift);
        unsigned __int128 half = (unsigned __int128)1 << (shift - 1);
        if (remainder > half || (remainder == half && (whole & 1) != 0)) ++whole;
        if (whole == limit) {
            whole = limit / 10;
            ++exponent;
        }
        return Rounded{whole, exponent};
    }
}

// "%.<precision>g" of a value that prints without exponent, by integer
// arithmetic; false (nothing written) for any other value.
bool format_without_exponent(char *&out, double value, int precision) {
    double magnitude = std::fabs(value);
    // Values down to 1e-5 may still round up into the range without exponent.
    if (precision > MAX_FAST_PRECISION || !(magnitude >= 1e-5) ||
        !(magnitude < (double)powers_of_ten[precision]))
        return false;
    Rounded rounded = round_to_digits(magnitude, precision);
    int exponent = rounded.exponent;
    if (exponent < -4 || exponent >= precision) return false;

    char digits[24];
    std::to_chars(digits, digits + sizeof digits, rounded.digits);
    // Trailing zeros after the point are dropped; those before it stay.
    int n_whole = exponent >= 0 ? exponent + 1 : 0;
    int last = precision;
    while (last > n_whole && digits[last - 1] == '0')
        --last;

    char *p = out;
    if (std::signbit(value)) *p++ = '-';
    if (exponent >= 0) {
        memcpy(p, digits, (size_t)n_whole);
        p += n_whole;
        if (last > n_whole) {
            *p++ = '.';
            memcpy(p, digits + n_whole, (size_t)(last - n_whole));
            p += last - n_whole;
        }
    } else {
        *p++ = '0';
        *p++ = '.';
        for (int z = -1; z > exponent; --z)
            *p++ = '0';
        memcpy(p, digits, (size_t)last);
        p += last;
    }
    out = p;
    return true;
}

// The power of ten of the first significant digit of accepted number text
// (without sign), used only to tell overflow from underflow.
long decimal_magnitude(const char *p, const char *last) {
    long n_whole = 0, n_leading_zeros = 0;
    bool seen_digit = false;
    for (; p < last && *p >= '0' && *p <= '9'; ++p) {
        seen_digit |= *p != '0';
        if (seen_digit) ++n_whole;
    }
    if (p < last && *p == '.') {
        for (++p; p < last && *p >= '0' && *p <= '9'; ++p) {
            if (n_whole > 0 || seen_digit) continue;
            if (*p != '0')
                seen_digit = true;
            else
                ++n_leading_zeros;
        }
    }
    long magnitude = n_whole > 0 ? n_whole - 1 : -(n_leading_zeros + 1);
    if (p < last && (*p == 'e' || *p == 'E')) {
        ++p;
        bool negative = p < last && *p == '-';
        if (p < last && (*p == '+' || *p == '-')) ++p;
        long stated = 0;
        for (; p < last && *p >= '0' && *p <= '9'; ++p) {
            if (stated < 1000000) stated = stated * 10 + (*p - '0');
        }
        magnitude += negative ? -stated : stated;
    }
    return magnitude;
}

template <typename T> T value_from_text(const char *first, const char *last) {
    bool negative = first < last && *first == '-';
    if (first < last && (*first == '+' || *first == '-')) ++first;
    T value = 0;
    if (std::from_chars(first, last, value, std::chars_format::general).ec ==
        std::errc::result_out_of_range) {
        // from_chars leaves the value as it was; strtod gives these.
        double wide = 0;
        if (sizeof(T) < sizeof(double) &&
            std::from_chars(first, last, wide, std::chars_format::general).ec == std::errc())
            value = (T)wide;
        else
            value = decimal_magnitude(first, last) > 0 ? (T)HUGE_VAL : (T)0;
    }
    return negative ? -value : value;
}

} // namespace

char *format_general(char *first, double value, int precision, int min_exponent_digits) {
    if (precision < 1) precision = 1;
    if (precision > 17) precision = 17;
    char *out = first;
    if (format_without_exponent(out, value, precision)) return out;
    char *end =
        std::to_chars(first, first + NUMBER_TEXT_MAX, value, std::chars_format::general, precision)
            .ptr;
    return widen_exponent(first, end, min_exponent_digits);
}

char *format_shortest(char *first, double value) {
    const char *special = std::isnan(value)  ? "nan"
                          : !std::isinf(value) ? nullptr
                          : value > 0          ? "inf"
                                               : "-inf";
    if (special != nullptr) {
        for (; *special != '\0'; ++special)
            *first++ = *special;
        return first;
    }
    return std::to_chars(first, first + NUMBER_TEXT_MAX, value).ptr;
}

float float_from_text(const char *first, const char *last) {
    return value_from_text<float>(first, last);
}

double double_from_text(const char *first, const char *last) {
    return value_from_text<double>(first, last);
}
