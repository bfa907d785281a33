// Number text without the locale: format_general must give printf's "%g"
// text in the C locale, the run writers the text of the one-by-one writers,
// and the text converters strtod's values.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <dezava_vo.h>

#include "test_helpers.h"

using tarvex_test::read_file;
using tarvex_test::TempDirTest;

namespace {

// The string is taken from text up to the returned end, so no terminator is relied on. The length
// check holds format_general to NUMBER_TEXT_MAX characters, which the buffer allows.
std::string general(double value, int precision, int min_exponent_digits) {
    char text[NUMBER_TEXT_MAX + 1];
    char *end = format_general(text, value, precision, min_exponent_digits);
    EXPECT_LE((size_t)(end - text), NUMBER_TEXT_MAX);
    return std::string(text, end);
}

// printf's text, with the exponent widened to min_exponent_digits digits.
std::string printf_general(double value, int precision, int min_exponent_digits) {
    char text[64];
    snprintf(text, sizeof text, "%.*g", precision, value);
    std::string result = text;
    size_t e = result.find('e');
    if (e != std::string::npos) {
        // printf always writes a sign after the 'e', so the exponent digits begin two places on.
        // For example, "1.19344e-09" with min_exponent_digits 3 has 'e' at 7 and digits at 9. The
        // two digits "09" are widened to "009", giving "1.19344e-009".
        size_t digits = e + 2;
        while (result.size() - digits < (size_t)min_exponent_digits)
            result.insert(digits, "0");
    }
    return result;
}

// Values that put every branch to work: ties of short binary fractions,
// values that round up into the next power of ten or across the change to
// the exponent form, subnormals, extremes and non-finite values.
std::vector<double> awkward_values() {
    std::vector<double> values = {
        0.0,        -0.0,     INFINITY,      -INFINITY,    NAN,
        -NAN,       0.125,    0.375,         2.5,          1234565.0,
        123456.5,   999999.5, 999999.4,      99999995.0,   99999999.5,
        1e8,        1e-4,     9.99999949e-5, 0.0000999995, 1e-5,
        1.19344e-9, 1e-45,    4.9e-324,      3.4028235e38, 1.7976931348623157e308,
        16777217.0, 1.0 / 3.0};
    // A fixed seed gives the same 60000 values on every run, so any mismatch reproduces.
    std::mt19937_64 random(11);
    for (int i = 0; i < 60000; ++i) {
        uint64_t bits = random();
        double value;
        // i % 4 cycles the four kinds, 15000 values of each.
        switch (i % 4) {
        case 0: { // any float
            // Any 32-bit pattern read as a float, with NaNs, infinities and subnormals included;
            // widening to double keeps it exactly.
            uint32_t narrow = (uint32_t)bits;
            float f;
            memcpy(&f, &narrow, sizeof f);
            value = f;
            break;
        }
        case 1: // any double
            memcpy(&value, &bits, sizeof value);
            break;
        case 2: // short binary fractions: exact decimal ties are common
            // A 24-bit integer times a power of two from 2^-50 to 2^9. Such values have short
            // exact decimal expansions, so rounding to a precision often meets an exact tie, as
            // 2.5 does at precision 1.
            value = std::ldexp((double)(bits >> 40), (int)(bits % 60) - 50);
            break;
        default: // coordinates
            // A signed 20-bit integer scaled by 2^-30 to 2^19, then rounded to float, as stored
            // coordinates are.
            value = (float)std::ldexp((double)(bits >> 44) * ((bits & 1) ? -1 : 1),
                                      (int)((bits >> 2) % 50) - 30);
        }
        values.push_back(value);
    }
    return values;
}

} // namespace

TEST(NumberText, GeneralFormIsPrintfsInTheCLocale) {
    int n_mismatches = 0;
    for (double value : awkward_values()) {
        // 6 is printf's default precision and 17 is enough digits to tell any two doubles apart.
        for (int precision : {6, 8, 1, 17}) {
            for (int exponent_digits : {2, 3}) {
                std::string ours = general(value, precision, exponent_digits);
                std::string expected = printf_general(value, precision, exponent_digits);
                // Every mismatch is counted, but only the first nine are reported, so the log
                // stays short while the final check gives the total.
                if (ours != expected && ++n_mismatches < 10)
                    ADD_FAILURE() << std::hexfloat << value << " precision " << precision << ": "
                                  << ours << ", expected " << expected;
            }
        }
    }
    EXPECT_EQ(n_mismatches, 0);
    // printf alone would write "1.19344e-09"; precision 8 still drops the trailing zeros.
    EXPECT_EQ(general(1.19344e-9, 8, 3), "1.19344e-009");
    EXPECT_EQ(general(-0.0, 6, 2), "-0");
}

TEST(NumberText, TextConvertsAsStrtodConvertsIt) {
    // These cover overflow past float but not double (1e39), past double (1e400), underflow to
    // zero and to subnormals, the spellings of infinity, and more digits than either type holds.
    const char *texts[] = {"1.5",
                           "+2.25",
                           "-0",
                           "1e39",
                           "-1e39",
                           "1e-50",
                           "-1e-50",
                           "1e400",
                           "-1e-400",
                           "1e-45",
                           "4.9e-324",
                           "inf",
                           "-Inf",
                           "infinity",
                           "0.000000000000000000000000000000000000000000001",
                           "123456789012345678901234567890"};
    for (const char *text : texts) {
        SCOPED_TRACE(text);
        const char *end = text + strlen(text);
        float f = float_from_text(text, end), expected_f = strtof(text, nullptr);
        double d = double_from_text(text, end), expected_d = strtod(text, nullptr);
        // The bits are compared, not the values, so -0 and 0 count as different where == would
        // call them equal.
        EXPECT_EQ(memcmp(&f, &expected_f, sizeof f), 0) << f << " " << expected_f;
        EXPECT_EQ(memcmp(&d, &expected_d, sizeof d), 0) << d << " " << expected_d;
    }
    const char nan_text[] = "-nan";
    // NaN payloads may differ, so only NaN-ness is checked. The second call reads "-nan" whole and
    // must keep its sign bit.
    EXPECT_TRUE(std::isnan(float_from_text(nan_text + 1, nan_text + 4)));
    EXPECT_TRUE(std::signbit(double_from_text(nan_text, nan_text + 4)));
}

namespace {

class NumberLines : public TempDirTest {
  protected:
    // Each call truncates and reuses the same file. Closing it before reading makes sure all the
    // text is on disk.
    std::string written(const std::function<void(FILE *)> &body) {
        std::string path = dir.file("written");
        FILE *file = fopen(path.c_str(), "w");
        body(file);
        fclose(file);
        return read_file(path);
    }

    // The run writer's text against the one-by-one writer's with newlines.
    template <typename T>
    void expect_run_text(Status (*run)(FILE *, int, const T *, int),
                         const std::function<void(FILE *, T)> &one, std::vector<T> values,
                         int per_line) {
        int n = (int)values.size();
        EXPECT_EQ(written([&](FILE *f) { EXPECT_EQ(run(f, n, values.data(), per_line), OK); }),
                  written([&](FILE *f) {
                      for (int i = 0; i < n; ++i) {
                          one(f, values[i]);
                          // A newline follows each full line and the last value, however short its
                          // line. For n = 7 and per_line 3, newlines follow the 3rd, 6th and 7th
                          // values.
                          if ((i + 1) % per_line == 0 || i == n - 1) output_newline(f);
                      }
                  }));
    }
};

} // namespace

// Runs long enough to cross the writer's pieces, and runs whose last line
// is short.
TEST_F(NumberLines, RunsWriteTheTextOfTheOneByOneWriters) {
    std::mt19937 random(3);
    // With 8 per line, 7, 8 and 9 give a last line one short, exactly full, and one over.
    for (int n : {1, 7, 8, 9, 100003}) {
        SCOPED_TRACE(n);
        std::vector<int> ints((size_t)n);
        std::vector<float> floats((size_t)n);
        std::vector<unsigned char> bytes((size_t)n);
        for (int i = 0; i < n; ++i) {
            ints[i] = (int)random();
            uint32_t bits = random();
            memcpy(&floats[i], &bits, sizeof bits);
            // Odd indices hold multiples of 1/64 from -150 to about 162.48. Even ones keep
            // arbitrary float bits, NaN and infinity included.
            if (i % 2) floats[i] = (float)(int)(bits % 20000) / 64.0f - 150.0f;
            bytes[i] = (unsigned char)bits;
        }
        for (int per_line : {3, 8}) {
            expect_run_text<int>(
                output_ints, [](FILE *f, int v) { output_int(f, v); }, ints, per_line);
            expect_run_text<float>(
                output_floats, [](FILE *f, float v) { output_float(f, v); }, floats, per_line);
            expect_run_text<unsigned char>(
                output_unsigned_chars,
                [](FILE *f, unsigned char v) { io_unsigned_char(f, WRITE_FILE, ASCII_FORMAT, &v); },
                bytes, per_line);
        }
    }
    // An empty run writes nothing, not even a newline.
    EXPECT_EQ(written([](FILE *f) { EXPECT_EQ(output_ints(f, 0, nullptr, 8), OK); }), "");
}
