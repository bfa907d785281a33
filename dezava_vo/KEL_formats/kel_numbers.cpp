#include "KEL_formats/kel_numbers.h"

#include <charconv>
#include <clocale>
#include <cstdlib>
#include <string>

namespace {

// "%lf" also takes hexadecimal numbers, and gives an infinity or zero for
// decimal numbers beyond the double range: both are rare enough to go to the
// C library's conversion, pinned to the C locale.
BOOLEAN parse_with_c_locale(const char *text, size_t length, Real *value) {
    static locale_t c_locale = newlocale(LC_ALL_MASK, "C", (locale_t)0);
    if (c_locale == (locale_t)0) return FALSE;
    std::string copy(text, length);
    char *end = nullptr;
    double result = strtod_l(copy.c_str(), &end, c_locale);
    if (end != copy.c_str() + copy.size()) return FALSE;
    *value = result;
    return TRUE;
}

// Skips a leading "+", which the conversions below do not take; a sign may
// not follow it.
bool skip_plus(const char *&text, const char *end) {
    if (text < end && *text == '+') {
        ++text;
        if (text == end || *text == '+' || *text == '-') return false;
    }
    return true;
}

} // namespace

BOOLEAN kel_parse_real(const char *text, size_t length, Real *value) {
    const char *start = text, *end = text + length;
    if (!skip_plus(start, end) || start == end) return FALSE;
    const char *digits = start + (*start == '-');
    if (end - digits >= 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))
        return parse_with_c_locale(text, length, value);

    double result;
    std::from_chars_result r = std::from_chars(start, end, result, std::chars_format::general);
    if (r.ptr != end) return FALSE;
    if (r.ec == std::errc::result_out_of_range) return parse_with_c_locale(text, length, value);
    if (r.ec != std::errc()) return FALSE;
    *value = result;
    return TRUE;
}

BOOLEAN kel_parse_int(const char *text, size_t length, int *value) {
    const char *start = text, *end = text + length;
    if (!skip_plus(start, end) || start == end) return FALSE;
    int result;
    std::from_chars_result r = std::from_chars(start, end, result, 10);
    if (r.ec != std::errc() || r.ptr != end) return FALSE;
    *value = result;
    return TRUE;
}

char *kel_format_real(char *buffer, Real value) {
    // Formatting as "%.15g" in the C locale, by definition of to_chars.
    std::to_chars_result r =
        std::to_chars(buffer, buffer + KEL_REAL_TEXT_SIZE, value, std::chars_format::general, 15);
    return r.ptr;
}
