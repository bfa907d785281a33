/*
 * Formats numbers for picture text through std::to_chars, so the locale plays no part, and chooses
 * round tick values for a range. nice_ticks tries spacings of 5, 2.5, 2 and 1 times a power of
 * ten, from the range's order of magnitude down three more. It keeps the spacing whose three to
 * five values span most of the range, and writes each value with fixed_text at the decimals that
 * spacing needs. For very large values or many decimals it uses short_text instead. Every text
 * passes through with_true_minus, so negatives get U+2212 and negative zeros lose their sign.
 */
#include "Text/ticks.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

std::string fixed_text(double value, int decimals) {
    char text[400];
    auto result =
        std::to_chars(text, text + sizeof(text), value, std::chars_format::fixed, decimals);
    // to_chars reports a failure through ec; the caller then gets "?" rather than partial text.
    if (result.ec != std::errc()) return "?";
    return with_true_minus(std::string(text, result.ptr));
}

std::string short_text(double value) {
    char text[64];
    auto result = std::to_chars(text, text + sizeof(text), value, std::chars_format::general, 3);
    if (result.ec != std::errc()) return "?";
    return with_true_minus(std::string(text, result.ptr));
}

} // namespace

std::string with_true_minus(const std::string &numeral) {
    if (numeral.empty() || numeral[0] != '-') return numeral;
    std::string rest = numeral.substr(1);
    // A negative zero, however many decimals, is zero.
    if (rest.find_first_not_of("0.") == std::string::npos) return rest;
    return "\xe2\x88\x92" + rest;
}

std::string position_text(double mm) {
    if (!std::isfinite(mm)) return short_text(mm);
    std::string text = fixed_text(mm, 1);
    // Only an exact ".0" tail is cut: 10.04 becomes "10.0" and then "10", while 12.5 stays "12.5".
    if (text.size() >= 2 && text.compare(text.size() - 2, 2, ".0") == 0)
        text.resize(text.size() - 2);
    return text;
}

std::vector<double> nice_ticks(double low, double high, std::vector<std::string> *texts) {
    texts->clear();
    if (!(std::isfinite(low) && std::isfinite(high) && high > low && std::isfinite(high - low))) {
        texts->push_back(short_text(low));
        return {low};
    }
    // Of the spacings that give three to five values, the one whose values
    // reach furthest across the range, the wider of two that reach as far.
    const int top = (int)std::floor(std::log10(high - low)) + 1;
    const double multiples[4] = {5, 2.5, 2, 1};
    double best_step = 0, best_first = 0, best_last = 0, best_reach = -1;
    int best_decimals = 0;
    for (int e = top; e >= top - 3; --e)
        for (double m : multiples) {
            const double step = m * std::pow(10.0, e);
            // A hair of slack keeps an end that is a multiple of the step.
            const double first = std::ceil(low / step - 1e-9),
                         last = std::floor(high / step + 1e-9);
            const double count = last - first + 1, reach = (last - first) * step;
            // Candidates come widest first, so a narrower step replaces the best only if it
            // reaches measurably further; for 0 to 37 the step 10 wins, giving 0, 10, 20, 30.
            if (count < 3 || count > 5 || reach <= best_reach * (1 + 1e-9)) continue;
            best_step = step;
            best_first = first;
            best_last = last;
            best_reach = reach;
            // A step of 2.5 times 10^e needs one more decimal than 10^e does: a step of 0.25 gets
            // two decimals, a step of 25 gets none.
            best_decimals = std::max(0, -e + (m == 2.5 ? 1 : 0));
        }
    if (best_reach >= 0) {
        // Beyond six decimals, or at magnitudes of 1e7 or more, the three-significant-digit
        // general form is used instead of fixed notation.
        const bool plain = best_decimals <= 6 && std::fabs(high) < 1e7 && std::fabs(low) < 1e7;
        std::vector<double> ticks;
        for (double k = best_first; k <= best_last; ++k) {
            // ceil of a small negative quotient gives -0.0, and the product would then be -0.0;
            // testing for k == 0 gives a plain zero instead.
            double value = k == 0 ? 0.0 : k * best_step;
            ticks.push_back(value);
            texts->push_back(plain ? fixed_text(value, best_decimals) : short_text(value));
        }
        return ticks;
    }
    // Not reached for finite ranges; the ends and the middle otherwise.
    std::vector<double> ticks = {low, (low + high) / 2, high};
    for (double value : ticks)
        texts->push_back(short_text(value));
    return ticks;
}

std::string c_locale_g(double value) {
    char digits[32];
    // Six significant digits in general format match what %g writes.
    auto end = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::general, 6);
    return std::string(digits, end.ptr);
}
