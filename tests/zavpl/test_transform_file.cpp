// Linear transforms through transform files, and transforms of both kinds
// through the text format on files and pipes.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>
#include <thread>

#include "comma_locale.h"
#include "object_builders.h"
#include "print_capture.h"
#include "test_helpers.h"
#include "transform_fixtures.h"

using namespace tarvex_test;

namespace {

using TransformFileTest = TempDirTest;

// The comment argument's newline splits it into two lines, each written after a '%' below the
// header.
TEST_F(TransformFileTest, LinearTransformRoundTripsExactly) {
    Transform written = awkward_matrix();
    std::string path = dir.file("reg.xfm");
    ASSERT_EQ(write_transform_file(path.c_str(), "made by a test\nsecond line", &written), OK);

    std::string text = read_file(path);
    // rfind with position 0 only matches at the start, so this checks the file's prefix.
    EXPECT_EQ(text.rfind("KEL Transform File\n%made by a test\n%second line\n", 0), 0u) << text;

    Transform read;
    ASSERT_EQ(read_transform_file(path.c_str(), &read), OK);
    expect_same_matrix(read, written);
}

TEST_F(TransformFileTest, DefaultSuffixIsAddedWhenWritingAndFoundWhenReading) {
    Transform written = awkward_matrix(1.1, 2.5);
    std::string base = dir.file("reg");
    // A name without the suffix is written as reg.xfm only, as the two access checks show.
    ASSERT_EQ(write_transform_file(base.c_str(), nullptr, &written), OK);
    EXPECT_EQ(access(base.c_str(), F_OK), -1);
    EXPECT_EQ(access((base + ".xfm").c_str(), F_OK), 0);

    Transform read;
    ASSERT_EQ(read_transform_file(base.c_str(), &read), OK);
    expect_same_matrix(read, written);

    // A file of the name as given wins over the suffixed one.
    Transform other = awkward_matrix(-0.5, 4.0);
    {
        // output_transform writes to the exact name, without the suffix write_transform_file would
        // add. That lets both "reg" and "reg.xfm" exist.
        FILE *file = fopen(base.c_str(), "w");
        ASSERT_NE(file, nullptr);
        General_transform linear;
        create_linear_transform(&linear, &other);
        ASSERT_EQ(output_transform(file, nullptr, nullptr, nullptr, &linear), OK);
        delete_general_transform(&linear);
        ASSERT_EQ(fclose(file), 0);
    }
    ASSERT_EQ(read_transform_file(base.c_str(), &read), OK);
    expect_same_matrix(read, other);
}

// Zeroing the (1, 1) diagonal entry of the identity makes its determinant zero. The write is
// refused before any file is created, under either name.
TEST_F(TransformFileTest, SingularMatrixIsRefusedAndNoFileMade) {
    Transform singular;
    make_identity_transform(&singular);
    Transform_elem(singular, 1, 1) = 0.0;
    std::string base = dir.file("flat");
    CapturePrint capture;
    EXPECT_EQ(write_transform_file(base.c_str(), nullptr, &singular), ERROR);
    EXPECT_NE(capture.err().find("singular"), std::string::npos) << capture.err();
    EXPECT_EQ(access((base + ".xfm").c_str(), F_OK), -1);
    EXPECT_EQ(access(base.c_str(), F_OK), -1);
}

// Writes to /dev/full fail. With full buffering, the failure surfaces only when the file is
// closed.
TEST_F(TransformFileTest, FailedWriteAtCloseIsAnError) {
    // Everything fits the stream's buffer: the write fails only at the close.
    std::string path = dir.file("full.xfm");
    ASSERT_EQ(symlink("/dev/full", path.c_str()), 0);
    Transform t = awkward_matrix();
    CapturePrint capture;
    EXPECT_EQ(write_transform_file(path.c_str(), nullptr, &t), ERROR);
    EXPECT_FALSE(capture.err().empty());
}

// Under a locale whose decimal separator is a comma, the file must still hold "1.5" for entry (0,
// 3) at the end of its row, and must read back the same.
TEST_F(TransformFileTest, WritesAndReadsTheSameUnderACommaLocale) {
    Transform t;
    make_identity_transform(&t);
    Transform_elem(t, 0, 3) = 1.5;
    std::string path = dir.file("comma.xfm");
    CommaLocale locale(dir);
    if (!locale.set()) GTEST_SKIP() << "no comma-decimal locale could be set";
    ASSERT_EQ(write_transform_file(path.c_str(), nullptr, &t), OK);
    EXPECT_NE(read_file(path).find(" 1.5\n"), std::string::npos) << read_file(path);
    Transform read;
    ASSERT_EQ(read_transform_file(path.c_str(), &read), OK);
    expect_same_matrix(read, t);
}

TEST_F(TransformFileTest, ThinPlateTransformRoundTripsThroughAFile) {
    // Both inverse flags are tried. The same path is reused, and fopen with "w" truncates it each
    // time.
    for (BOOLEAN inverted : {FALSE, TRUE}) {
        General_transform written, read;
        make_thin_plate(&written, 7, inverted);
        std::string path = dir.file("spline.xfm");
        FILE *file = fopen(path.c_str(), "w");
        ASSERT_NE(file, nullptr);
        ASSERT_EQ(output_transform(file, path.c_str(), nullptr, "spline", &written), OK);
        ASSERT_EQ(fclose(file), 0);

        file = fopen(path.c_str(), "r");
        ASSERT_NE(file, nullptr);
        ASSERT_EQ(input_transform(file, path.c_str(), &read), OK);
        fclose(file);
        expect_same_thin_plate(written, read);
        delete_general_transform(&written);
        delete_general_transform(&read);
    }
}

// A writer thread is needed: a 3000-point spline exceeds the pipe's capacity, so writing from this
// thread would block before any read began.
TEST(TransformStream, TransformsAreReadInOrderFromAPipe) {
    // A spline far larger than a pipe holds, then a linear transform: each
    // read takes its own transform and no more.
    General_transform spline;
    make_thin_plate(&spline, 3000, FALSE);
    Transform matrix = awkward_matrix();
    General_transform linear;
    create_linear_transform(&linear, &matrix);

    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    Status written1 = ERROR, written2 = ERROR;
    std::thread writer([&] {
        FILE *out = fdopen(fds[1], "w");
        // If fdopen fails, both write statuses stay ERROR and the checks below fail.
        if (out == nullptr) return;
        written1 = output_transform(out, nullptr, nullptr, nullptr, &spline);
        written2 = output_transform(out, nullptr, nullptr, "second", &linear);
        // Closing the write end gives the reader end of file after the second transform.
        fclose(out);
    });
    FILE *in = fdopen(fds[0], "r");
    ASSERT_NE(in, nullptr);
    General_transform read1, read2;
    Status status1 = input_transform(in, nullptr, &read1);
    Status status2 = input_transform(in, nullptr, &read2);
    writer.join();
    fclose(in);

    EXPECT_EQ(written1, OK);
    EXPECT_EQ(written2, OK);
    ASSERT_EQ(status1, OK);
    ASSERT_EQ(status2, OK);
    expect_same_thin_plate(spline, read1);
    ASSERT_EQ(get_transform_type(&read2), LINEAR);
    expect_same_matrix(*get_linear_transform_ptr(&read2), matrix);
    for (General_transform *t : {&spline, &linear, &read1, &read2})
        delete_general_transform(t);
}

// compute_transform_inverse must succeed, which shows the fixture matrix is invertible. The read
// transform must carry no inverse flag, and its matrix must equal what get_linear_transform_ptr
// gives for the inverted original.
TEST(TransformStream, InverseFlagOfALinearTransformIsFoldedIntoItsMatrix) {
    Transform matrix = awkward_matrix(), inverse;
    ASSERT_TRUE(compute_transform_inverse(&matrix, &inverse));
    General_transform linear, read;
    create_linear_transform(&linear, &matrix);
    invert_general_transform(&linear);

    FILE *file = tmpfile();
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(output_transform(file, nullptr, nullptr, nullptr, &linear), OK);
    // The same temporary file is read back from its start.
    rewind(file);
    ASSERT_EQ(input_transform(file, nullptr, &read), OK);
    fclose(file);
    EXPECT_FALSE(read.inverse_flag);
    expect_same_matrix(*get_linear_transform_ptr(&read), *get_linear_transform_ptr(&linear));
    delete_general_transform(&linear);
    delete_general_transform(&read);
}

// The callback serves as both forward and inverse. None of the shown code applies it.
void unit_shift(void *, Real x, Real y, Real z, Real *tx, Real *ty, Real *tz) {
    *tx = x + 1;
    *ty = y;
    *tz = z;
}

TEST(TransformStream, OtherKindsAreRefusedAndNothingIsWritten) {
    General_transform user, concatenated, linear;
    create_user_transform(&user, nullptr, 0, unit_shift, unit_shift);
    create_linear_transform(&linear, nullptr);
    concat_general_transforms(&user, &linear, &concatenated);

    // A user transform and a concatenation are both refused. The message names the file argument,
    // and ftell of 0 shows nothing was written.
    for (General_transform *t : {&user, &concatenated}) {
        FILE *file = tmpfile();
        ASSERT_NE(file, nullptr);
        CapturePrint capture;
        EXPECT_EQ(output_transform(file, "out.xfm", nullptr, "comment", t), ERROR);
        EXPECT_NE(capture.err().find("out.xfm"), std::string::npos) << capture.err();
        EXPECT_EQ(ftell(file), 0L);
        fclose(file);
    }
    // A value that does not survive text.
    linear.linear_transform->m[3][0] = NAN;
    FILE *file = tmpfile();
    ASSERT_NE(file, nullptr);
    {
        CapturePrint capture;
        EXPECT_EQ(output_transform(file, nullptr, nullptr, nullptr, &linear), ERROR);
        EXPECT_FALSE(capture.err().empty());
    }
    EXPECT_EQ(ftell(file), 0L);
    fclose(file);
    for (General_transform *t : {&user, &concatenated, &linear})
        delete_general_transform(t);
}

TEST(TransformStream, FailedWriteIsAnError) {
    FILE *file = fopen("/dev/full", "w");
    ASSERT_NE(file, nullptr);
    setvbuf(file, nullptr, _IONBF, 0);
    General_transform spline;
    make_thin_plate(&spline, 5, FALSE);
    CapturePrint capture;
    EXPECT_EQ(output_transform(file, nullptr, nullptr, nullptr, &spline), ERROR);
    EXPECT_FALSE(capture.err().empty());
    fclose(file);
    delete_general_transform(&spline);
}

} // namespace
