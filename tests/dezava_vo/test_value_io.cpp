/*
 * Tests the value readers and writers in both ASCII and binary encodings. Every value type is
 * written and read back through one shared layout. Further tests cover arrays of zero, negative or
 * short length, the exact ASCII text of each writer, the quote chosen for quoted strings, and
 * binary string length prefixes. They also check the string, number and boolean parsers, the error
 * texts for short reads and failing writes, and number conversion that must match strtof and
 * strtod bit for bit. Each test works on files in a fresh temporary folder and captures error
 * output to check the exact messages.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <dezava_vo.h>

#include "print_capture.h"
#include "test_helpers.h"

using tarvex_test::CapturePrint;
using tarvex_test::read_file;
using tarvex_test::TempDir;
using tarvex_test::write_file;

namespace {

// Every value type once, in the order a format would lay them out.
struct AllValues {
    // Scalars start at zero, and the quoted strings and arrays start null. A reader fills them
    // with allocations that free_values releases.
    int i = 0;
    short s = 0;
    unsigned short us = 0;
    unsigned char uc = 0;
    BOOLEAN b = FALSE;
    float f = 0;
    double d = 0;
    Real r = 0;
    STRING quoted[4] = {};
    // Counts are not stored in the file: the caller sets them before reading so the array readers
    // know how many values to take.
    int n_ints = 0;
    int *ints = nullptr;
    int n_bytes = 0;
    unsigned char *bytes = nullptr;
};

// One layout for both directions, as the format readers use it.
Status io_all_values(FILE *file, IO_types io, File_formats format, AllValues &v) {
    Status status = OK;
    // step keeps the first failing status, yet every later call still runs, because its argument
    // is evaluated before step sees it.
    auto step = [&](Status s) {
        if (status == OK) status = s;
    };
    step(io_int(file, io, format, &v.i));
    step(io_short(file, io, format, &v.s));
    step(io_newline(file, io, format));
    step(io_unsigned_short(file, io, format, &v.us));
    step(io_unsigned_char(file, io, format, &v.uc));
    step(io_boolean(file, io, format, &v.b));
    step(io_float(file, io, format, &v.f));
    step(io_double(file, io, format, &v.d));
    step(io_real(file, io, format, &v.r));
    for (STRING &text : v.quoted)
        step(io_quoted_string(file, io, format, &text));
    step(io_newline(file, io, format));
    step(io_ints(file, io, format, v.n_ints, &v.ints));
    step(io_unsigned_chars(file, io, format, v.n_bytes, &v.bytes));
    return status;
}

class ValueIo : public ::testing::TestWithParam<File_formats> {
  protected:
    // Every test of the suite uses this one file name inside its own temporary folder.
    std::string path() const { return dir.file("values"); }

    // Opens the test file, runs body and closes it; the statuses must be OK.
    void with_file(IO_types io, const std::function<void(FILE *)> &body) {
        FILE *file = nullptr;
        // A failed open returns from with_file alone, skipping body; the test itself goes on.
        ASSERT_EQ(open_file(path().c_str(), io, GetParam(), &file), OK);
        body(file);
        EXPECT_EQ(close_file(file), OK);
    }

    TempDir dir;
};

// Only for values a reader allocated; the writing side points at the test's own arrays and
// strings.
void free_values(AllValues &v) {
    for (STRING &text : v.quoted)
        delete_string(text);
    if (v.ints != nullptr) FREE(v.ints);
    if (v.bytes != nullptr) FREE(v.bytes);
}

} // namespace

TEST_P(ValueIo, EveryValueTypeRoundTrips) {
    File_formats format = GetParam();
    // The ends of the int range, and of each smaller type below, exercise sign and width handling.
    int ints[10] = {INT_MIN, -1, 0, 1, 2, 3, 4, 5, 6, INT_MAX};
    unsigned char bytes[3] = {0, 200, 255};
    char plain[] = "plain text", empty[] = "", double_quote[] = "a\"b",
         two_quotes[] = "say \"it's\"";

    AllValues out;
    out.i = -123456;
    out.s = -32768;
    out.us = 65535;
    out.uc = 255;
    out.b = TRUE;
    out.f = -0.15625f;
    out.d = 1.0 / 3.0;
    out.r = -2.5e-300;
    out.quoted[0] = plain;
    out.quoted[1] = empty;
    out.quoted[2] = double_quote;
    out.quoted[3] = two_quotes;
    out.n_ints = 10;
    out.ints = ints;
    out.n_bytes = 3;
    out.bytes = bytes;
    with_file(WRITE_FILE,
              [&](FILE *file) { EXPECT_EQ(io_all_values(file, WRITE_FILE, format, out), OK); });
    // Compares pointers: writing must neither replace nor free the string the caller handed in.
    EXPECT_EQ(out.quoted[2], double_quote) << "writing must leave the caller's strings";

    AllValues in;
    // Arrays are read by count, so the reader must be told 10 and 3 in advance.
    in.n_ints = 10;
    in.n_bytes = 3;
    with_file(READ_FILE,
              [&](FILE *file) { EXPECT_EQ(io_all_values(file, READ_FILE, format, in), OK); });

    EXPECT_EQ(in.i, out.i);
    EXPECT_EQ(in.s, out.s);
    EXPECT_EQ(in.us, out.us);
    EXPECT_EQ(in.uc, out.uc);
    EXPECT_EQ(in.b, out.b);
    EXPECT_EQ(in.f, out.f);
    // Binary keeps every bit. In ASCII, f (-0.15625) and r (-2.5e-300) fit in six significant
    // digits and return exactly, while d loses the rest of 1/3.
    if (format == BINARY_FORMAT) {
        EXPECT_EQ(in.d, out.d);
        EXPECT_EQ(in.r, out.r);
    } else {
        // " %g" keeps six significant digits.
        EXPECT_EQ(in.d, 0.333333);
        EXPECT_EQ(in.r, -2.5e-300);
    }
    for (int k = 0; k < 4; ++k) {
        ASSERT_NE(in.quoted[k], nullptr);
        EXPECT_STREQ(in.quoted[k], out.quoted[k]);
    }
    ASSERT_NE(in.ints, nullptr);
    for (int k = 0; k < 10; ++k)
        EXPECT_EQ(in.ints[k], ints[k]) << k;
    ASSERT_NE(in.bytes, nullptr);
    EXPECT_EQ(memcmp(in.bytes, bytes, 3), 0);
    free_values(in);
}

TEST_P(ValueIo, ReadingZeroOrFewerValuesAllocatesNothing) {
    // An empty file: with a count of 0 or less, nothing may be read at all.
    write_file(path(), "");
    with_file(READ_FILE, [&](FILE *file) {
        for (int n : {0, -5}) {
            int *ints = reinterpret_cast<int *>(&n); // must be replaced by null
            unsigned char *bytes = reinterpret_cast<unsigned char *>(&n);
            EXPECT_EQ(io_ints(file, READ_FILE, GetParam(), n, &ints), OK);
            EXPECT_EQ(io_unsigned_chars(file, READ_FILE, GetParam(), n, &bytes), OK);
            EXPECT_EQ(ints, nullptr);
            EXPECT_EQ(bytes, nullptr);
        }
    });
}

TEST_P(ValueIo, ArrayEndingEarlyIsAnErrorAndNoArray) {
    // Three values present where five are asked for.
    if (GetParam() == BINARY_FORMAT) {
        int three[3] = {1, 2, 3};
        // The raw bytes of three native ints, twelve bytes where five ints would need twenty.
        write_file(path(), std::string(reinterpret_cast<char *>(three), sizeof(three)));
    } else {
        write_file(path(), " 1 2 3\n");
    }
    CapturePrint capture;
    with_file(READ_FILE, [&](FILE *file) {
        int *ints = nullptr;
        errno = EINVAL; // left over from an earlier call: not this failure's reason
        EXPECT_EQ(io_ints(file, READ_FILE, GetParam(), 5, &ints), ERROR);
        EXPECT_EQ(ints, nullptr);
    });
    // Only the binary message is fixed here; it must carry no system line despite the preset
    // errno.
    if (GetParam() == BINARY_FORMAT) {
        EXPECT_EQ(capture.err(), "Error inputting binary data.\n     (0 out of 5 items of "
                                 "size 4).  \n");
    }
}

// Runs each ValueIo test once per encoding, named Ascii and Binary.
INSTANTIATE_TEST_SUITE_P(BothEncodings, ValueIo, ::testing::Values(ASCII_FORMAT, BINARY_FORMAT),
                         [](const ::testing::TestParamInfo<File_formats> &info) {
                             return std::string(info.param == ASCII_FORMAT ? "Ascii" : "Binary");
                         });

namespace {

// Writes with body into a fresh file and returns the bytes written.
std::string written_text(const TempDir &dir, File_formats format,
                         const std::function<void(FILE *)> &body) {
    // Every call reuses the name "written", so each call's file replaces the previous one.
    std::string path = dir.file("written");
    FILE *file = nullptr;
    EXPECT_EQ(open_file(path.c_str(), WRITE_FILE, format, &file), OK);
    body(file);
    EXPECT_EQ(close_file(file), OK);
    return read_file(path);
}

// Opens a file holding text for reading.
FILE *file_holding(const TempDir &dir, const std::string &text) {
    std::string path = dir.file("input");
    write_file(path, text);
    FILE *file = nullptr;
    // Always ASCII; text holds exactly what the reader will see.
    EXPECT_EQ(open_file(path.c_str(), READ_FILE, ASCII_FORMAT, &file), OK);
    return file;
}

std::string take(STRING str) {
    // Null becomes "(null)", so a null result fails the comparison with a readable message instead
    // of building a string from a null pointer; the string is freed either way.
    std::string text = str == nullptr ? "(null)" : str;
    delete_string(str);
    return text;
}

} // namespace

class ValueText : public ::testing::Test {
  protected:
    TempDir dir;
};

TEST_F(ValueText, ExactAsciiForms) {
    // Each ASCII int is preceded by one space, and no newline is added.
    EXPECT_EQ(written_text(dir, ASCII_FORMAT,
                           [](FILE *file) {
                               int five = 5, seven = 7;
                               EXPECT_EQ(io_int(file, WRITE_FILE, ASCII_FORMAT, &five), OK);
                               EXPECT_EQ(io_int(file, WRITE_FILE, ASCII_FORMAT, &seven), OK);
                           }),
              " 5 7");

    int ten[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    int *ten_ptr = ten;
    EXPECT_EQ(written_text(dir, ASCII_FORMAT,
                           [&](FILE *file) {
                               // io_ints breaks the row after eight values and ends with a
                               // newline, so 10 values give 8 on the first line and 2 on the
                               // second.
                               EXPECT_EQ(io_ints(file, WRITE_FILE, ASCII_FORMAT, 10, &ten_ptr), OK);
                           }),
              " 0 1 2 3 4 5 6 7\n 8 9\n");

    unsigned char two[2] = {200, 3};
    unsigned char *two_ptr = two;
    // APPEND_FILE also writes; two bytes give one line with a closing newline.
    EXPECT_EQ(written_text(dir, ASCII_FORMAT,
                           [&](FILE *file) {
                               EXPECT_EQ(
                                   io_unsigned_chars(file, APPEND_FILE, ASCII_FORMAT, 2, &two_ptr),
                                   OK);
                           }),
              " 200 3\n");

    // Doubles and floats use %g and booleans T and F, output_real of 1e10 gives 1e+10, and
    // output_string writes its text with no leading space.
    EXPECT_EQ(written_text(dir, ASCII_FORMAT,
                           [](FILE *file) {
                               EXPECT_EQ(output_double(file, 1.0 / 3.0), OK);
                               EXPECT_EQ(output_float(file, 2.5f), OK);
                               EXPECT_EQ(output_boolean(file, TRUE), OK);
                               EXPECT_EQ(output_boolean(file, FALSE), OK);
                               EXPECT_EQ(output_short(file, -3), OK);
                               EXPECT_EQ(output_unsigned_short(file, 65535), OK);
                               EXPECT_EQ(output_real(file, 1e10), OK);
                               EXPECT_EQ(output_newline(file), OK);
                               EXPECT_EQ(output_string(file, "as is"), OK);
                           }),
              " 0.333333 2.5 T F -3 65535 1e+10\nas is");
    // Real must be double, as the Real read into a double below and the "double" text of
    // output_real failures both depend on.
    EXPECT_TRUE(real_is_double());
}

// The writer uses double quotes, single quotes when the text holds a double quote, and backquotes
// when it holds both; a text holding all three is refused and nothing is written.
TEST_F(ValueText, QuotedStringsChooseAQuoteTheTextLacks) {
    struct {
        const char *text;
        const char *written;
    } cases[] = {
        {"plain", " \"plain\""},     {"", " \"\""}, {"it's", " \"it's\""}, {"a\"b", " 'a\"b'"},
        {"\"it's\"", " `\"it's\"`"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(
            written_text(dir, ASCII_FORMAT,
                         [&](FILE *file) { EXPECT_EQ(output_quoted_string(file, c.text), OK); }),
            c.written)
            << c.text;
    }

    CapturePrint capture;
    STRING all_three = create_string("\"'`");
    EXPECT_EQ(written_text(dir, ASCII_FORMAT,
                           [&](FILE *file) {
                               EXPECT_EQ(
                                   io_quoted_string(file, WRITE_FILE, ASCII_FORMAT, &all_three),
                                   ERROR);
                           }),
              "");
    EXPECT_NE(capture.err().find("Error in quoted string in file.\n"), std::string::npos);
    delete_string(all_three);
}

TEST_F(ValueText, BinaryQuotedStringLayoutAndDamagedLengths) {
    // An empty string in binary is just its 4-byte length of zero.
    STRING empty = create_string("");
    EXPECT_EQ(written_text(dir, BINARY_FORMAT,
                           [&](FILE *file) {
                               EXPECT_EQ(io_quoted_string(file, WRITE_FILE, BINARY_FORMAT, &empty),
                                         OK);
                           }),
              std::string(4, '\0'));
    delete_string(empty);

    // The native bytes of an int, as the binary reader takes its length prefix.
    auto length_bytes = [](int length) {
        return std::string(reinterpret_cast<const char *>(&length), sizeof(length));
    };
    // A length of 3 before six bytes reads only the first three. A negative length, one longer
    // than the bytes that follow, INT_MAX, or fewer than four bytes of length are all errors that
    // leave the pointer null.
    struct {
        std::string contents;
        bool ok;
        const char *expected;
    } cases[] = {
        {length_bytes(0), true, ""},
        {length_bytes(3) + "abcdef", true, "abc"},
        {length_bytes(-1) + "abc", false, nullptr},
        {length_bytes(10) + "abc", false, nullptr},
        {length_bytes(INT_MAX) + "abc", false, nullptr},
        {"ab", false, nullptr},
    };
    for (const auto &c : cases) {
        std::string path = dir.file("binary-string");
        write_file(path, c.contents);
        FILE *file = nullptr;
        ASSERT_EQ(open_file(path.c_str(), READ_FILE, BINARY_FORMAT, &file), OK);
        CapturePrint capture;
        STRING str = create_string("junk");
        // The test frees the pre-call string itself, after the call has replaced the pointer.
        STRING previous = str;
        Status status = io_quoted_string(file, READ_FILE, BINARY_FORMAT, &str);
        delete_string(previous);
        EXPECT_EQ(close_file(file), OK);
        if (c.ok) {
            EXPECT_EQ(status, OK);
            EXPECT_EQ(take(str), c.expected);
            EXPECT_EQ(capture.err(), "");
        } else {
            EXPECT_EQ(status, ERROR);
            EXPECT_EQ(str, nullptr);
            EXPECT_NE(capture.err().find("Error in quoted string in file.\n"), std::string::npos);
        }
    }
}

TEST_F(ValueText, StringReaders) {
    // Leading blanks are skipped, the terminator '=' is consumed, and the space before it stays in
    // the text. The next read with ';' stops at the newline instead.
    FILE *file = file_holding(dir, "  key = value\nnext\n'a \"b\"' word `x'y` \"open");
    STRING str = nullptr;
    ASSERT_EQ(input_string(file, &str, '='), OK);
    EXPECT_EQ(take(str), "key ");
    ASSERT_EQ(input_string(file, &str, ';'), OK);
    EXPECT_EQ(take(str), "value");
    char ch;
    ASSERT_EQ(input_character(file, &ch), OK);
    EXPECT_EQ(ch, '\n') << "the newline that ended the string is pushed back";
    ASSERT_EQ(input_line(file, &str), OK);
    EXPECT_EQ(take(str), "next");
    // Single quotes enclose the double quotes. The possibly-quoted reader then takes the bare word
    // and the backquoted one.
    ASSERT_EQ(input_quoted_string(file, &str), OK);
    EXPECT_EQ(take(str), "a \"b\"");
    ASSERT_EQ(input_possibly_quoted_string(file, &str), OK);
    EXPECT_EQ(take(str), "word");
    ASSERT_EQ(input_possibly_quoted_string(file, &str), OK);
    EXPECT_EQ(take(str), "x'y");
    str = create_string("junk");
    STRING previous = str;
    // An unclosed quote is an error that nulls the pointer; again the test frees the old string.
    EXPECT_EQ(input_quoted_string(file, &str), ERROR);
    EXPECT_EQ(str, nullptr);
    delete_string(previous);
    EXPECT_EQ(close_file(file), OK);

    file = file_holding(dir, "abc\n\nlast");
    ASSERT_EQ(input_line(file, &str), OK);
    EXPECT_EQ(take(str), "abc");
    ASSERT_EQ(input_line(file, &str), OK);
    EXPECT_EQ(take(str), "");
    // A last line without a newline is an error, while an empty line is not.
    EXPECT_EQ(input_line(file, &str), ERROR);
    EXPECT_EQ(str, nullptr);
    EXPECT_EQ(close_file(file), OK);

    file = file_holding(dir, " nonquote  tail");
    // The failed quoted read consumes the first character, n, as the next result shows.
    EXPECT_EQ(input_quoted_string(file, &str), ERROR);
    EXPECT_EQ(str, nullptr);
    ASSERT_EQ(input_possibly_quoted_string(file, &str), OK);
    EXPECT_EQ(take(str), "onquote");
    EXPECT_EQ(input_possibly_quoted_string(file, &str), ERROR) << "word runs into the end";
    EXPECT_EQ(str, nullptr);
    // At the end of the file a string read fails and nulls the pointer.
    EXPECT_EQ(input_string(file, &str, ';'), ERROR);
    EXPECT_EQ(str, nullptr);
    EXPECT_EQ(close_file(file), OK);
}

TEST_F(ValueText, NumberAndBooleanParsing) {
    FILE *file = file_holding(dir, "t TRUE 1 f\n -17 +8 99999999999 70000 -1 300 "
                                   "1.5e3 -.25 7. inf -nan 1e-2 2e abc - 1e+");
    BOOLEAN b = FALSE;
    // "t" and "TRUE" both read as true, and only the first letter is taken; the skip below
    // discards the rest of TRUE.
    ASSERT_EQ(input_boolean(file, &b), OK);
    EXPECT_EQ(b, TRUE);
    ASSERT_EQ(input_boolean(file, &b), OK);
    EXPECT_EQ(b, TRUE);
    char ch;
    ASSERT_EQ(input_character(file, &ch), OK);
    EXPECT_EQ(ch, 'R') << "only one character of a word is consumed";
    ASSERT_EQ(skip_input_until(file, ' '), OK);
    b = TRUE;
    EXPECT_EQ(input_boolean(file, &b), ERROR) << "1 is not a boolean";
    // A failed read leaves the caller's value.
    EXPECT_EQ(b, TRUE);
    ASSERT_EQ(input_boolean(file, &b), OK);
    EXPECT_EQ(b, FALSE);

    int i = 0;
    ASSERT_EQ(input_int(file, &i), OK);
    EXPECT_EQ(i, -17);
    ASSERT_EQ(input_int(file, &i), OK);
    EXPECT_EQ(i, 8);
    EXPECT_EQ(input_int(file, &i), ERROR) << "does not fit in an int";
    EXPECT_EQ(i, 8);
    short s = 0;
    // The rejected digits were consumed, so this read sees 70000, kept as its low 16 bits: 70000 −
    // 65536 = 4464.
    ASSERT_EQ(input_short(file, &s), OK);
    EXPECT_EQ(s, (short)70000);
    unsigned short us = 0;
    ASSERT_EQ(input_unsigned_short(file, &us), OK);
    EXPECT_EQ(us, 65535) << "low 16 bits of -1";
    unsigned char uc = 0;
    ASSERT_EQ(io_unsigned_char(file, READ_FILE, ASCII_FORMAT, &uc), OK);
    EXPECT_EQ(uc, 44) << "low 8 bits of 300";

    double d = 0;
    float f = 0;
    // An exponent, a leading point, a trailing point, infinity and a negative NaN are all
    // accepted.
    ASSERT_EQ(input_double(file, &d), OK);
    EXPECT_EQ(d, 1500.0);
    ASSERT_EQ(input_float(file, &f), OK);
    EXPECT_EQ(f, -0.25f);
    ASSERT_EQ(input_real(file, &d), OK);
    EXPECT_EQ(d, 7.0);
    ASSERT_EQ(input_double(file, &d), OK);
    EXPECT_TRUE(std::isinf(d));
    ASSERT_EQ(input_float(file, &f), OK);
    EXPECT_TRUE(std::isnan(f));
    ASSERT_EQ(input_double(file, &d), OK);
    EXPECT_EQ(d, 1e-2);

    for (int bad = 0; bad < 4; ++bad) { // "2e", "abc", "-", "1e+" at the end
        d = 42;
        EXPECT_EQ(input_double(file, &d), ERROR) << bad;
        EXPECT_EQ(d, 42);
        // After "abc" fails, the skip to its c lets the next attempt reach "-".
        if (bad == 1) {
            ASSERT_EQ(skip_input_until(file, 'c'), OK);
        }
    }
    EXPECT_EQ(input_int(file, &i), ERROR) << "end of file";
    EXPECT_EQ(close_file(file), OK);

    CapturePrint capture;
    file = file_holding(dir, "x");
    // The preset errno must not add a system message to the unsigned char error.
    errno = EINVAL;
    EXPECT_EQ(io_unsigned_char(file, READ_FILE, ASCII_FORMAT, &uc), ERROR);
    EXPECT_EQ(capture.err(), "Error inputting unsigned char.  \n");
    EXPECT_EQ(close_file(file), OK);
}

TEST_F(ValueText, BinaryValueCutShortKeepsTheCallersValue) {
    std::string path = dir.file("short");
    write_file(path, "ab");
    FILE *file = nullptr;
    ASSERT_EQ(open_file(path.c_str(), READ_FILE, BINARY_FORMAT, &file), OK);
    CapturePrint capture;
    // Two bytes where an int needs four: the read fails and i keeps 77.
    int i = 77;
    errno = EINVAL;
    EXPECT_EQ(io_int(file, READ_FILE, BINARY_FORMAT, &i), ERROR);
    EXPECT_EQ(i, 77);
    // The end of the file is no system error: no system message follows.
    EXPECT_EQ(capture.err(), "Error inputting binary data.\n     (0 out of 1 items of size "
                             "4).  \n");
    // A read the system refuses says why.
    FILE *folder = fopen(dir.path().c_str(), "rb");
    // Opening a folder for reading can succeed. Reading it then fails with EISDIR, and the message
    // must quote the system's text for that.
    if (folder != nullptr) {
        CapturePrint refused;
        // Cleared so the system message can only come from this failed read.
        errno = 0;
        EXPECT_EQ(io_int(folder, READ_FILE, BINARY_FORMAT, &i), ERROR);
        EXPECT_NE(refused.err().find(std::string("System message: ") + strerror(EISDIR)),
                  std::string::npos)
            << refused.err();
        fclose(folder);
    }
    EXPECT_EQ(close_file(file), OK);
}

TEST_F(ValueText, OutputFailuresReportTheirTexts) {
    // Every write to /dev/full fails for lack of space; the test is skipped where the device is
    // missing.
    FILE *full = fopen("/dev/full", "w");
    if (full == nullptr) GTEST_SKIP() << "no /dev/full";
    setvbuf(full, nullptr, _IONBF, 0); // each write reaches the device at once

    // Each writer must return ERROR and print its type's text followed by the system message;
    // output_real reports itself as double.
    struct {
        std::function<Status()> write;
        const char *text;
    } cases[] = {
        {[&] { return output_int(full, 1); }, "Error outputting int.  "},
        {[&] { return output_short(full, 1); }, "Error outputting short.  "},
        {[&] { return output_unsigned_short(full, 1); }, "Error outputting unsigned short.  "},
        {[&] { return output_float(full, 1); }, "Error outputting float.  "},
        {[&] { return output_double(full, 1); }, "Error outputting double.  "},
        {[&] { return output_real(full, 1); }, "Error outputting double.  "},
        {[&] { return output_boolean(full, TRUE); }, "Error outputting BOOLEAN.  "},
        {[&] { return output_newline(full); }, "Error outputting newline.  "},
        {[&] { return output_string(full, "abc"); }, "Error outputting string.  "},
        {[&] {
             unsigned char c = 1;
             return io_unsigned_char(full, WRITE_FILE, ASCII_FORMAT, &c);
         },
         "Error outputting unsigned char.  "},
        {[&] {
             int values[2] = {1, 2};
             return output_binary_data(full, values, sizeof(int), 2);
         },
         "Error outputting binary data.\n     (0 out of 2 items of size 4).  "},
        // Runs report the text of their values.
        {[&] {
             const int values[3] = {1, 2, 3};
             return output_ints(full, 3, values, 8);
         },
         "Error outputting int.  "},
        {[&] {
             const float values[3] = {1, 2, 3};
             return output_floats(full, 3, values, 3);
         },
         "Error outputting float.  "},
        {[&] {
             const unsigned char values[3] = {1, 2, 3};
             return output_unsigned_chars(full, 3, values, 8);
         },
         "Error outputting unsigned char.  "},
    };
    for (const auto &c : cases) {
        CapturePrint capture;
        // The stream's error flag is cleared so each case fails on its own write.
        clearerr(full);
        EXPECT_EQ(c.write(), ERROR) << c.text;
        EXPECT_EQ(capture.err(),
                  std::string(c.text) + "\nSystem message: No space left on device\n");
    }
    clearerr(full);
    // Only the status of the quoted-string writer is checked here.
    EXPECT_EQ(output_quoted_string(full, "q"), ERROR);
    (void)fclose(full);
}

// Each text is read once as float and once as double from a fresh file, and must match strtof or
// strtod bit for bit, so even the sign of zero counts. 16777217 and 9007199254740993 lie just past
// the exact integer range of float and double. 1e22 and 1e23 straddle the last power of ten a
// double holds exactly.
TEST_F(ValueText, NumbersConvertExactlyAsTheLibraryDoes) {
    // Values on both sides of the exact fast path, and some that need the
    // full conversion: long mantissas, big exponents, tiny and huge numbers.
    const char *texts[] = {"0",
                           "-0",
                           "0.1",
                           "0.333333",
                           "-123.456",
                           "1e22",
                           "1e23",
                           "16777216",
                           "16777217",
                           "9007199254740992",
                           "9007199254740993",
                           "0.000123457",
                           "1.23457e-05",
                           "1.23457e-15",
                           "3.4028235e38",
                           "3.5e38",
                           "1e-45",
                           "1.17549435e-38",
                           "2.2250738585072014e-308",
                           "4.9e-324",
                           "1.7976931348623157e308",
                           "123456789012345678901234567890",
                           "0.00000000000000000000000000000000000000000001",
                           "7.038531e-26",
                           "1.00000005960464477539062500001",
                           "8.589973e9"};
    std::string joined;
    for (const char *text : texts)
        joined += std::string(text) + "\n";
    for (bool as_float : {true, false}) {
        FILE *file = file_holding(dir, joined);
        for (const char *text : texts) {
            if (as_float) {
                float value = 0;
                ASSERT_EQ(input_float(file, &value), OK) << text;
                float expected = strtof(text, nullptr);
                EXPECT_EQ(memcmp(&value, &expected, sizeof(float)), 0)
                    << text << " read as " << value << ", expected " << expected;
            } else {
                double value = 0;
                ASSERT_EQ(input_double(file, &value), OK) << text;
                double expected = strtod(text, nullptr);
                EXPECT_EQ(memcmp(&value, &expected, sizeof(double)), 0)
                    << text << " read as " << value << ", expected " << expected;
            }
        }
        EXPECT_EQ(close_file(file), OK);
    }
}

TEST_F(ValueText, WrittenFloatsReadBackAsTheLibraryConvertsThem) {
    // Deterministic spread of magnitudes and digit counts, written as the
    // writers do (" %g") and with nine digits.
    std::vector<std::string> texts;
    // A linear congruential sequence from a fixed seed makes the texts the same on every run.
    uint32_t state = 12345;
    char buffer[64];
    for (int i = 0; i < 20000; ++i) {
        state = state * 1664525u + 1013904223u;
        // The top 24 bits of the state give a fraction in [0, 1), scaled by 2 to a power from −40
        // to 39; the low bit chooses the sign.
        double magnitude = std::ldexp((double)(state >> 8) / (1 << 24), (int)(state % 80) - 40);
        double value = (state & 1) ? -magnitude : magnitude;
        // %g on odd i, %.9g on even i.
        snprintf(buffer, sizeof(buffer), i % 2 ? "%g" : "%.9g", value);
        texts.push_back(buffer);
    }
    std::string joined;
    for (const std::string &text : texts)
        joined += " " + text;
    FILE *file = file_holding(dir, joined);
    int n_mismatches = 0;
    for (const std::string &text : texts) {
        float value = 0;
        ASSERT_EQ(input_float(file, &value), OK) << text;
        float expected = strtof(text.c_str(), nullptr);
        // Only the first four mismatches are reported one by one; the count covers them all.
        if (memcmp(&value, &expected, sizeof(float)) != 0 && ++n_mismatches < 5)
            ADD_FAILURE() << text << " read as " << value << ", expected " << expected;
    }
    EXPECT_EQ(n_mismatches, 0);
    EXPECT_EQ(close_file(file), OK);
}
