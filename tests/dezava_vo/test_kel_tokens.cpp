/*
 * Tests for the KEL text readers and writers, which pull comments, quoted or bare words,
 * keyword-equals pairs, integers, reals, real lists ended by ';' and whole lines from a FILE
 * stream. Each test wraps a string in a TextStream, calls one reader on in.get(), then checks
 * three things: the returned Status, the value produced, and what rest() reports as still unread.
 * Failure cases seed outputs with sentinels such as 99 or -7 so a reader that wrongly writes on
 * error is caught. CapturePrint collects the printed error text so messages can be compared
 * exactly.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <string>
#include <vector>

#include <dezava_vo.h>

#include "KEL_formats/kel_numbers.h"
#include "comma_locale.h"
#include "kel_streams.h"
#include "print_capture.h"

using tarvex_test::CapturePrint;
using tarvex_test::CommaLocale;
using tarvex_test::TempDirTest;
using tarvex_test::TextStream;

namespace {

// Reads one word with kel_input_string; "<null>" for a failed read.
std::string read_string(FILE *file, char termination1, char termination2, Status *status) {
    // Starts null so a read that yields no string is reported as "<null>" instead of reading an
    // uninitialized pointer.
    STRING word = nullptr;
    *status = kel_input_string(file, &word, termination1, termination2);
    std::string text = word != nullptr ? word : "<null>";
    // The std::string copy is taken first, so freeing the word afterwards is safe for the returned
    // text.
    delete_string(word);
    return text;
}

} // namespace

// Both '%' and '#' comment lines are skipped along with blanks, tabs and newlines, so 'a' is the
// first character returned.
TEST(KelTokens, CommentsAreSkippedAndTheTerminatorIsLeftToRead) {
    TextStream in("% first comment\n  # second comment\n\tabc=");
    char ch;
    ASSERT_EQ(kel_get_nonwhite_character(in.get(), &ch), OK);
    EXPECT_EQ(ch, 'a');

    // A second stream is needed because the first call already consumed everything up to and
    // including 'a'.
    TextStream words("% first comment\n  # second comment\n\tabc=");
    Status status;
    EXPECT_EQ(read_string(words.get(), '=', '\0', &status), "abc");
    EXPECT_EQ(status, OK);
    EXPECT_EQ(words.rest(), "=");
}

// The inner blank survives although ' ' is a terminator, because a quoted word ends only at its
// closing quote.
TEST(KelTokens, QuotedWordsSkipLeadingBlanksKeepInnerOnesAndConsumeTheQuote) {
    TextStream in("\"  hello world\" next");
    Status status;
    EXPECT_EQ(read_string(in.get(), ' ', '\0', &status), "hello world");
    EXPECT_EQ(status, OK);
    EXPECT_EQ(in.rest(), " next");
}

// Each case also records what is left, so the test shows the terminator is not consumed:
// "\nVolumes" still begins with the newline.
TEST(KelTokens, WordsDropCarriageReturnsAndTrailingSpacesAndEndAtTheInputsEnd) {
    struct Case {
        const char *text;
        const char *word;
        Status status;
        const char *rest;
    } cases[] = {
        {"KEL Tag\r Point File  \r\nVolumes", "KEL Tag Point File", OK, "\nVolumes"},
        {"last", "last", OK, ""}, // the end of the input ends a word
        {"\"open quote", "open quote", OK, ""},
        {"\"\" after", "", OK, " after"}, // an empty quoted word
        {"=rest", "", OK, "=rest"},       // the first terminator at once: empty
        {"  % only a comment\n", "<null>", END_OF_FILE, ""},
        {"", "<null>", END_OF_FILE, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        TextStream in(c.text);
        Status status;
        // Only the "=rest" case uses '=' as its terminator, so the word stops at once and is
        // empty; every other case reads up to a newline.
        EXPECT_EQ(read_string(in.get(), c.text[0] == '=' ? '=' : '\n', '\0', &status), c.word);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(in.rest(), c.rest);
    }
}

TEST(KelTokens, KeywordAndEqualSign) {
    {
        TextStream in("Points = 1 2 3;");
        // TRUE asks for a printed message on mismatch; the FALSE calls below fail silently.
        EXPECT_EQ(kel_input_keyword_and_equal_sign(in.get(), "Points", TRUE), OK);
        int n = -1;
        Real *reals = nullptr;
        EXPECT_EQ(kel_input_reals(in.get(), &n, &reals), OK);
        ASSERT_EQ(n, 3);
        EXPECT_EQ(reals[0], 1.0);
        EXPECT_EQ(reals[2], 3.0);
        FREE(reals);
    }
    {
        CapturePrint capture;
        TextStream in("Point = 1;");
        EXPECT_EQ(kel_input_keyword_and_equal_sign(in.get(), "Points", TRUE), ERROR);
        EXPECT_EQ(capture.err(), "Expected \"Points =\"\n");
    }
    {
        CapturePrint capture;
        TextStream quiet("Point = 1;"), no_sign("Points 1;"), empty("  % nothing\n");
        EXPECT_EQ(kel_input_keyword_and_equal_sign(quiet.get(), "Points", FALSE), ERROR);
        // A keyword with no "=" after it fails the same way as a wrong keyword.
        EXPECT_EQ(kel_input_keyword_and_equal_sign(no_sign.get(), "Points", FALSE), ERROR);
        // The end of the input is handed back as it is, without a message.
        EXPECT_EQ(kel_input_keyword_and_equal_sign(empty.get(), "Points", TRUE), END_OF_FILE);
        EXPECT_EQ(capture.err(), "");
    }
    {
        // Blanks, a newline and a comment may stand between the word and "=".
        TextStream in("Volumes\n% why\n = 2;");
        EXPECT_EQ(kel_input_keyword_and_equal_sign(in.get(), "Volumes", TRUE), OK);
        EXPECT_EQ(in.rest(), " 2;");
    }
}

TEST(KelTokens, RealListsEndWithASemicolon) {
    {
        TextStream in("1.5 2 -3e2;\nafter");
        int n;
        Real *reals;
        // The semicolon is consumed but the newline after it is not.
        EXPECT_EQ(kel_input_reals(in.get(), &n, &reals), OK);
        ASSERT_EQ(n, 3);
        EXPECT_EQ(reals[0], 1.5);
        EXPECT_EQ(reals[1], 2.0);
        EXPECT_EQ(reals[2], -300.0);
        FREE(reals);
        EXPECT_EQ(in.rest(), "\nafter");
    }
    {
        // Numbers cut by the end of the input are still numbers.
        CapturePrint capture;
        TextStream in("1 2");
        int n;
        Real *reals;
        // Even on END_OF_FILE the two numbers already read are handed back, so the caller still
        // owns reals and must free it.
        EXPECT_EQ(kel_input_reals(in.get(), &n, &reals), END_OF_FILE);
        ASSERT_EQ(n, 2);
        EXPECT_EQ(reals[1], 2.0);
        FREE(reals);
        EXPECT_EQ(capture.err(), "Expected ';', found end of file.\n");
    }
    {
        CapturePrint capture;
        TextStream in("1 2 x;");
        int n;
        Real *reals;
        // n counts only the numbers read before the bad token 'x'.
        EXPECT_EQ(kel_input_reals(in.get(), &n, &reals), ERROR);
        EXPECT_EQ(n, 2);
        FREE(reals);
        EXPECT_EQ(capture.err(), "Expected ';', found 'x'.\n");
    }
    {
        TextStream in(";");
        int n = 5;
        // reals is pointed at a non-null dummy so the check below proves an empty list writes
        // nullptr rather than leaving the pointer as it was.
        Real *reals = reinterpret_cast<Real *>(&n);
        EXPECT_EQ(kel_input_reals(in.get(), &n, &reals), OK);
        EXPECT_EQ(n, 0);
        EXPECT_EQ(reals, nullptr);
    }
}

// Each number word must be the whole of one number, ended by a blank, a tab,
// a ";", a newline or the end of the input.
TEST(KelTokens, NumberWords) {
    struct Case {
        const char *text;
        bool is_int;
        Status status;
        double value;
        const char *rest; // left to read afterwards
    } cases[] = {
        {"12;", true, OK, 12, ";"},
        {"12", true, OK, 12, ""},
        {"  -7\tnext", true, OK, -7, "\tnext"},
        {"+5 ", true, OK, 5, " "},
        {"2147483647", true, OK, 2147483647.0, ""},
        {"-2147483648", true, OK, -2147483648.0, ""},
        {"2147483648", true, ERROR, 0, "2"}, // beyond int: not a number
        {"12abc x", true, ERROR, 0, "1 x"},  // the first character is pushed back
        {"1.5", true, ERROR, 0, "1"},
        {"+-5", true, ERROR, 0, "+"},
        {"1.5 ", false, OK, 1.5, " "},
        {"1\t2", false, OK, 1, "\t2"}, // a tab ends a number
        {"-3e2;", false, OK, -300, ";"},
        {"+.25\n", false, OK, 0.25, "\n"},
        {"0x1p3", false, OK, 8, ""},
        {"1e999", false, OK, HUGE_VAL, ""},
        {"-1e-999", false, OK, -0.0, ""},
        {"1,5", false, ERROR, 0, "1"},
        {"12abc", false, ERROR, 0, "1"},
        {"; more", false, ERROR, 0, "; more"},
        {"% comment\n 3.25", false, OK, 3.25, ""},
        {"", false, END_OF_FILE, 0, ""},
        {"  % comment only", false, END_OF_FILE, 0, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        TextStream in(c.text);
        if (c.is_int) {
            int value = 99;
            EXPECT_EQ(kel_input_int(in.get(), &value), c.status);
            // On failure the sentinel 99 must survive, which shows that a rejected word never
            // writes through the pointer.
            EXPECT_EQ(value, c.status == OK ? (int)c.value : 99);
        } else {
            Real value = 99;
            // "12abc x" leaves "1 x": the whole bad word is consumed and only its first character
            // is pushed back, which is why rest() shows just "1" or "2" in the failing cases.
            EXPECT_EQ(kel_input_real(in.get(), &value), c.status);
            EXPECT_EQ(value, c.status == OK ? c.value : 99);
            if (c.status == OK) {
                // EXPECT_EQ treats -0.0 and 0.0 as equal, so the sign bit is checked separately;
                // "-1e-999" underflows and must keep its negative sign.
                EXPECT_EQ(std::signbit(value), std::signbit(c.value));
            }
        }
        EXPECT_EQ(in.rest(), c.rest);
    }
}

TEST(KelTokens, LinesDropCarriageReturnsAndEndAtTheInputsEnd) {
    struct Case {
        const char *text;
        const char *line;
        Status status;
        const char *rest;
    } cases[] = {
        {" a \"b\";\r\nnext", " a \"b\";", OK, "next"},
        {"\n", "", OK, ""},
        {"last words", "last words", OK, ""},
        {"", "<null>", END_OF_FILE, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        TextStream in(c.text);
        // A non-null dummy start shows that END_OF_FILE stores nullptr; if it did not,
        // delete_string below would receive the dummy.
        STRING line = reinterpret_cast<STRING>(1);
        EXPECT_EQ(kel_input_line(in.get(), &line), c.status);
        EXPECT_EQ(line != nullptr ? std::string(line) : "<null>", c.line);
        delete_string(line);
        EXPECT_EQ(in.rest(), c.rest);
    }
}

TEST(KelTokens, SkipExpectedCharacter) {
    CapturePrint capture;
    // The ';' inside the comment must not count, so the reader has to skip the whole comment line
    // before matching.
    TextStream found("  % a comment; not this\n ;x");
    EXPECT_EQ(kel_skip_expected_character(found.get(), ';'), OK);
    EXPECT_EQ(found.rest(), "x");
    EXPECT_EQ(capture.err(), "");

    TextStream other(" x;");
    EXPECT_EQ(kel_skip_expected_character(other.get(), ';'), ERROR);
    EXPECT_EQ(capture.err(), "Expected ';', found 'x'.\n");

    // The capture still holds the earlier message, so it is cleared before the next expectation
    // compares the text exactly.
    capture.clear();
    TextStream ended("  \n");
    EXPECT_EQ(kel_skip_expected_character(ended.get(), ';'), END_OF_FILE);
    EXPECT_EQ(capture.err(), "Expected ';', found end of file.\n");
}

TEST(KelTokens, UngetStringPushesBackItsFirstNonBlankCharacter) {
    TextStream in("rest");
    // Only the 'w' is pushed back, not the rest of "word"; the all-blank string and nullptr push
    // back nothing, so the stream reads "wrest".
    EXPECT_EQ(unget_string(in.get(), " \tword"), OK);
    EXPECT_EQ(unget_string(in.get(), " \t "), OK);
    EXPECT_EQ(unget_string(in.get(), nullptr), OK);
    EXPECT_EQ(in.rest(), "wrest");
}

TEST(KelTokens, CommentsBecomeCommentLines) {
    struct Case {
        const char *comments;
        const char *written;
    } cases[] = {
        {"a\nb", "%a\n%b\n"}, {"a\n", "%a\n"}, {"", "%"}, {"\n\nx", "%\n%\n%x\n"}, {nullptr, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.comments != nullptr ? c.comments : "(null)");
        TextStream out("");
        EXPECT_EQ(output_comments(out.get(), c.comments), OK);
        EXPECT_EQ(out.all(), c.written);
    }

    // Every write to /dev/full fails; turning off buffering makes the failure appear inside
    // output_comments instead of being delayed until fclose.
    FILE *full = fopen("/dev/full", "w");
    if (full == nullptr) GTEST_SKIP() << "no /dev/full";
    setvbuf(full, nullptr, _IONBF, 0);
    EXPECT_EQ(output_comments(full, "lost"), ERROR);
    fclose(full);
}

// Numbers read and written the same way under a locale whose decimal
// separator is a comma, when the system has one.
// Numbers read and written the same under a comma-decimal locale.
class KelTokensLocale : public TempDirTest {};

TEST_F(KelTokensLocale, NumbersDoNotDependOnTheLocale) {
    CommaLocale comma(dir);
    // The test fails rather than skips when no comma locale can be set, so such a system reports
    // it.
    ASSERT_TRUE(comma.set()) << "no comma-decimal locale could be set";
    TextStream in("1.5;");
    Real value = 0;
    Status status = kel_input_real(in.get(), &value);
    char text[KEL_REAL_TEXT_SIZE];
    // kel_format_real returns the number of characters it wrote, which sets the string's length;
    // the '.' it writes is compared below.
    std::string written(text, kel_format_real(text, 2.25));
    EXPECT_EQ(status, OK);
    EXPECT_EQ(value, 1.5);
    EXPECT_EQ(written, "2.25");
}
