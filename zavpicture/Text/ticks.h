#ifndef ZAVPICTURE_TEXT_TICKS_H
#define ZAVPICTURE_TEXT_TICKS_H

// Numbers as pictures show them: round tick values along a colour bar and
// world positions of slices, written without regard to the locale, with a
// true minus sign (U+2212).

#include <string>
#include <vector>

// Three to five round values (1, 2, 2.5 or 5 times a power of ten apart,
// the widest spacing that gives at least three) from low to high; their
// text in *texts, each with as many decimals as the spacing needs. Just
// low when the range is empty or not finite.
std::vector<double> nice_ticks(double low, double high, std::vector<std::string> *texts);

// A world position in mm to one decimal, a trailing ".0" dropped:
// "-12.5" shows as "−12.5", 10 as "10".
std::string position_text(double mm);

// The numeral with its ASCII minus made a true minus; "-0" is "0".
std::string with_true_minus(const std::string &numeral);

// A number as printf's %g writes it in the C locale, whatever the
// process's locale: for messages.
std::string c_locale_g(double value);

#endif
