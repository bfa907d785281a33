/*
 * Tests how files are opened through the library. A name that exists only with a compressed ending
 * is decompressed into a temporary copy. The tests also cover default suffixes when reading and
 * writing, `$`-variable expansion in names, error reports from close, flush and seek, the
 * character input helpers, and counts of bytes left in a stream. The fixture gives each test a
 * fresh data directory and a separate TMPDIR, so any temporary copy left behind shows up in
 * n_temporary_files. Error text is captured with CapturePrint and compared either whole or as a
 * prefix.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include <dezava_vo.h>
#include <vorn.h>

#include "print_capture.h"
#include "test_helpers.h"

using tarvex_test::CapturePrint;
using tarvex_test::read_file;
using tarvex_test::ScopedEnv;
using tarvex_test::TempDir;
using tarvex_test::write_file;

namespace {

// Files in a fresh directory, with TMPDIR pointing at a directory of its own
// so that leftover temporary files can be seen.
class FileOpen : public ::testing::Test {
  protected:
    // Members are built in declaration order (dir, tmp, tmpdir_env), so tmp exists before its path
    // goes into TMPDIR. On destruction the order reverses, so TMPDIR is restored before tmp is
    // removed.
    FileOpen() : tmpdir_env("TMPDIR", tmp.path().c_str()) {}

    // Compresses `contents` with the named program into `name`.
    void write_compressed(const std::string &name, const std::string &contents,
                          const char *program) {
        std::string plain = dir.file("plain-source");
        write_file(plain, contents);
        // With "-c" the program writes to standard output, and vrrun_program is given `name` to
        // receive it. A zero return is asserted as success.
        const char *argv[] = {program, "-c", plain.c_str(), nullptr};
        ASSERT_EQ(vrrun_program(argv, name.c_str(), 0), 0);
        // Only the compressed name may remain, because the tests open the plain name and rely on
        // it being absent so that decompression is tried.
        std::filesystem::remove(plain);
    }

    // Counts every entry in the private TMPDIR. Zero while a decompressed stream is still open
    // means its copy was already unlinked.
    size_t n_temporary_files() const {
        size_t n = 0;
        for (auto &entry : std::filesystem::directory_iterator(tmp.path())) {
            (void)entry;
            ++n;
        }
        return n;
    }

    // Reads the whole stream and closes it.
    static std::string read_and_close(FILE *file) {
        std::string text;
        int ch;
        while ((ch = getc(file)) != EOF)
            text += (char)ch;
        // Checking close_file here means a failed close fails the test, not just a wrong text.
        EXPECT_EQ(close_file(file), OK);
        return text;
    }

    TempDir dir;
    TempDir tmp;
    ScopedEnv tmpdir_env;
};

} // namespace

TEST_F(FileOpen, NameThatExistsOnlyCompressedOpensTemporaryCopyThatIsAlreadyUnlinked) {
    // Blanks, quotes, ";" and "$(...)" would be commands to a shell.
    std::vector<std::string> names = {"surf.obj", "my surf 'x\"; touch hacked $(touch h2).obj"};
    for (const std::string &name : names) {
        write_compressed(dir.file(name + ".gz"), "P 0.3 0.3\n", "gzip");
        FILE *file = nullptr;
        ASSERT_EQ(open_file(dir.file(name).c_str(), READ_FILE, ASCII_FORMAT, &file), OK) << name;
        ASSERT_NE(file, nullptr);
        // The stream is still open at this point, so a zero count shows the copy was removed
        // before open_file returned.
        EXPECT_EQ(n_temporary_files(), 0u) << "temporary copy left in the directory";
        EXPECT_EQ(read_and_close(file), "P 0.3 0.3\n");
    }
    EXPECT_FALSE(std::filesystem::exists(dir.file("hacked")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("h2")));
    // "h2" is also checked relative to the working directory, since a command substitution would
    // run there.
    EXPECT_FALSE(std::filesystem::exists("h2"));
}

TEST_F(FileOpen, CompressedEndingsAndBzip2Fallback) {
    write_compressed(dir.file("named.gz"), "gzip data", "gzip");
    // bzip2 data under a ".gz" ending. gunzip fails on it, and the open succeeds only through the
    // bunzip2 fallback.
    write_compressed(dir.file("bz-inside.gz"), "bzip2 data", "bzip2");
    write_compressed(dir.file("kept.bz2"), "raw", "bzip2");

    FILE *file = nullptr;
    testing::internal::CaptureStderr(); // gunzip complains before bunzip2 succeeds
    ASSERT_EQ(open_file(dir.file("bz-inside.gz").c_str(), READ_FILE, BINARY_FORMAT, &file), OK);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(read_and_close(file), "bzip2 data");

    ASSERT_EQ(open_file(dir.file("named.gz").c_str(), READ_FILE, ASCII_FORMAT, &file), OK);
    EXPECT_EQ(read_and_close(file), "gzip data");

    // ".bz2" is not a compressed ending: the bytes come as they are.
    ASSERT_EQ(open_file(dir.file("kept.bz2").c_str(), READ_FILE, BINARY_FORMAT, &file), OK);
    // Bytes that still start with bzip2's "BZh" header show that nothing was decompressed.
    EXPECT_EQ(read_and_close(file).substr(0, 3), "BZh");
    EXPECT_EQ(n_temporary_files(), 0u);
}

TEST_F(FileOpen, FailedDecompressionReportsAndLeavesNoTemporaryFile) {
    write_file(dir.file("broken.gz"), "this is not compressed data");
    // A non-null value planted here lets the test see open_file set the pointer to nullptr on
    // failure instead of leaving it unchanged.
    FILE *file = reinterpret_cast<FILE *>(1);
    CapturePrint capture;
    testing::internal::CaptureStderr();
    EXPECT_EQ(open_file(dir.file("broken.gz").c_str(), READ_FILE, ASCII_FORMAT, &file), ERROR);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(file, nullptr);
    // Only a prefix is compared because the temporary name after "vorn-" varies from run to run.
    std::string expected_start =
        "Error uncompressing " + dir.file("broken.gz") + " into " + tmp.path() + "/vorn-";
    EXPECT_EQ(capture.err().rfind(expected_start, 0), 0u) << capture.err();
    EXPECT_NE(capture.err().find(" using gunzip and bunzip2\n"), std::string::npos);
    EXPECT_EQ(n_temporary_files(), 0u);
}

// TMPDIR names a directory that does not exist, so no temporary file can be made. The message
// names the ".gz" source.
TEST_F(FileOpen, NoTemporaryNameIsAnErrorAndNothingRuns) {
    write_compressed(dir.file("surf.obj.gz"), "x", "gzip");
    std::string missing_tmp = dir.file("no-such-tmp");
    ScopedEnv bad_tmp("TMPDIR", missing_tmp.c_str());
    FILE *file = nullptr;
    CapturePrint capture;
    EXPECT_EQ(open_file(dir.file("surf.obj").c_str(), READ_FILE, ASCII_FORMAT, &file), ERROR);
    EXPECT_EQ(file, nullptr);
    EXPECT_EQ(capture.err().rfind("Error creating a temporary file to uncompress " +
                                      dir.file("surf.obj.gz") + " into.  \nSystem message: ",
                                  0),
              0u)
        << capture.err();
}

TEST_F(FileOpen, MissingFileMessageNamesTheExpandedName) {
    // The error must show "$TARVEX_BASE/none" with the variable already expanded to this
    // directory.
    ScopedEnv base("TARVEX_BASE", dir.path().c_str());
    FILE *file = nullptr;
    CapturePrint capture;
    EXPECT_EQ(open_file("$TARVEX_BASE/none", READ_FILE, ASCII_FORMAT, &file), ERROR);
    EXPECT_EQ(file, nullptr);
    EXPECT_EQ(capture.err(), "Error:  could not open file \"" + dir.file("none") +
                                 "\".  \nSystem message: No such file or directory\n");
}

TEST_F(FileOpen, DefaultSuffixRulesForReadingAndWriting) {
    FILE *file = nullptr;
    write_file(dir.file("both"), "bare");
    write_file(dir.file("both.obj"), "suffixed");
    write_file(dir.file("only.obj"), "only suffixed");

    // When both "both" and "both.obj" exist, the bare name wins.
    ASSERT_EQ(open_file_with_default_suffix(dir.file("both").c_str(), "obj", READ_FILE,
                                            ASCII_FORMAT, &file),
              OK);
    EXPECT_EQ(read_and_close(file), "bare");
    // Only "only.obj" exists, so the default suffix is appended.
    ASSERT_EQ(open_file_with_default_suffix(dir.file("only").c_str(), "obj", READ_FILE,
                                            ASCII_FORMAT, &file),
              OK);
    EXPECT_EQ(read_and_close(file), "only suffixed");
    {
        CapturePrint capture;
        EXPECT_EQ(open_file_with_default_suffix(dir.file("neither").c_str(), "obj", READ_FILE,
                                                ASCII_FORMAT, &file),
                  ERROR);
        // When neither exists, the message names the bare name, not the suffixed one.
        EXPECT_NE(capture.err().find("\"" + dir.file("neither") + "\""), std::string::npos)
            << capture.err();
    }

    // For writing, a name without an extension gets the suffix, so "new.obj" is created and "new"
    // is not.
    ASSERT_EQ(open_file_with_default_suffix(dir.file("new").c_str(), "obj", WRITE_FILE,
                                            ASCII_FORMAT, &file),
              OK);
    EXPECT_EQ(output_string(file, "w"), OK);
    EXPECT_EQ(close_file(file), OK);
    EXPECT_EQ(read_file(dir.file("new.obj")), "w");
    EXPECT_FALSE(std::filesystem::exists(dir.file("new")));

    // "my.surf" already has an extension, so no suffix is added. Append mode keeps earlier bytes
    // whatever the format, which gives "a1a2".
    ASSERT_EQ(open_file_with_default_suffix(dir.file("my.surf").c_str(), "obj", APPEND_FILE,
                                            BINARY_FORMAT, &file),
              OK);
    EXPECT_EQ(output_string(file, "a1"), OK);
    EXPECT_EQ(close_file(file), OK);
    ASSERT_EQ(open_file(dir.file("my.surf").c_str(), APPEND_FILE, ASCII_FORMAT, &file), OK);
    EXPECT_EQ(output_string(file, "a2"), OK);
    EXPECT_EQ(close_file(file), OK);
    EXPECT_EQ(read_file(dir.file("my.surf")), "a1a2");
}

TEST_F(FileOpen, EscapedDollarIsExpandedOnlyOnce) {
    ScopedEnv variable("X", "bad");
    write_file(dir.file("cost$X.obj"), "right");
    write_file(dir.file("costbad.obj"), "wrong");
    // The backslash keeps `$X` literal, so "cost$X.obj" must be opened, not "costbad.obj".
    std::string name = dir.path() + "/cost\\$X";
    FILE *file = nullptr;
    ASSERT_EQ(open_file_with_default_suffix(name.c_str(), "obj", READ_FILE, ASCII_FORMAT, &file),
              OK);
    EXPECT_EQ(read_and_close(file), "right");

    write_compressed(dir.file("gz$X.gz"), "right again", "gzip");
    write_compressed(dir.file("gzbad.gz"), "wrong again", "gzip");
    std::string compressed = dir.path() + "/gz\\$X";
    // The same name on the decompression path must not be expanded a second time, or "gzbad.gz"
    // would be read.
    ASSERT_EQ(open_file(compressed.c_str(), READ_FILE, ASCII_FORMAT, &file), OK);
    EXPECT_EQ(read_and_close(file), "right again");
}

TEST_F(FileOpen, CloseFlushAndSeekReportFailures) {
    EXPECT_EQ(close_file(nullptr), ERROR);

    CapturePrint capture;
    FILE *full = fopen("/dev/full", "w");
    if (full == nullptr) GTEST_SKIP() << "no /dev/full";
    // The write sits in the stream buffer, so it succeeds. The error (ENOSPC) only appears when
    // close_file flushes.
    ASSERT_EQ(output_string(full, "buffered until close"), OK);
    EXPECT_EQ(close_file(full), ERROR);
    EXPECT_EQ(capture.err(), "Error closing file.  \nSystem message: No space left on device\n");

    capture.clear();
    full = fopen("/dev/full", "w");
    ASSERT_NE(full, nullptr);
    ASSERT_EQ(output_string(full, "x"), OK);
    EXPECT_EQ(flush_file(full), ERROR);
    EXPECT_EQ(capture.err(), "Error flushing file.  \nSystem message: No space left on device\n");
    (void)fclose(full);

    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    FILE *pipe_stream = fdopen(ends[0], "r");
    capture.clear();
    // A pipe cannot seek, so the failure reports ESPIPE ("Illegal seek").
    EXPECT_EQ(set_file_position(pipe_stream, 0), ERROR);
    EXPECT_EQ(capture.err(), "Error setting the file position.  \nSystem message: Illegal seek\n");
    (void)close(ends[1]);
    EXPECT_EQ(close_file(pipe_stream), OK);

    // A read stream closes OK and a seek within a file works.
    write_file(dir.file("r"), "abc");
    FILE *file = nullptr;
    ASSERT_EQ(open_file(dir.file("r").c_str(), READ_FILE, ASCII_FORMAT, &file), OK);
    EXPECT_EQ(set_file_position(file, 2), OK);
    EXPECT_EQ(read_and_close(file), "c");
}

TEST_F(FileOpen, CharacterInputAndOutput) {
    // Trace: leading blanks are skipped to 'x'. Skipping to ';' leaves 't'. 'T' is pushed back and
    // read. input_newline consumes "ail\n", so the next read is 'n'.
    write_file(dir.file("chars"), " \t\n x;tail\nnext");
    FILE *file = nullptr;
    ASSERT_EQ(open_file(dir.file("chars").c_str(), READ_FILE, ASCII_FORMAT, &file), OK);
    char ch = 0;
    ASSERT_EQ(input_nonwhite_character(file, &ch), OK);
    EXPECT_EQ(ch, 'x');
    ASSERT_EQ(skip_input_until(file, ';'), OK);
    ASSERT_EQ(input_character(file, &ch), OK);
    EXPECT_EQ(ch, 't');
    ASSERT_EQ(unget_character(file, 'T'), OK);
    ASSERT_EQ(input_character(file, &ch), OK);
    EXPECT_EQ(ch, 'T');
    ASSERT_EQ(input_newline(file), OK);
    ASSERT_EQ(input_character(file, &ch), OK);
    EXPECT_EQ(ch, 'n');
    // No '!' exists, so the skip runs into the end of the file and reports ERROR.
    EXPECT_EQ(skip_input_until(file, '!'), ERROR);
    {
        CapturePrint capture;
        // At end of file these two fail without printing anything.
        EXPECT_EQ(input_character(file, &ch), ERROR);
        EXPECT_EQ(input_nonwhite_character(file, &ch), ERROR);
        EXPECT_EQ(capture.err(), "");
        errno = EINVAL; // stale: the end of the file is no system error
        EXPECT_EQ(input_newline(file), ERROR);
        // The message has no "System message" line even though errno holds a stale value, because
        // reaching the end of a file is not a system error.
        EXPECT_EQ(capture.err(), "Error inputting newline.  \n");
    }
    EXPECT_EQ(close_file(file), OK);

    ASSERT_EQ(open_file(dir.file("out").c_str(), WRITE_FILE, ASCII_FORMAT, &file), OK);
    EXPECT_EQ(output_character(file, 'q'), OK);
    EXPECT_EQ(close_file(file), OK);
    EXPECT_EQ(read_file(dir.file("out")), "q");
}

TEST_F(FileOpen, MissingCompressedNameIsAMissingFileAndStartsNoDecompressor) {
    // With no programs to be found, a decompressor that was started would
    // report its own failure instead.
    std::string no_programs = dir.file("no-programs");
    std::filesystem::create_directory(no_programs);
    // PATH points at an empty directory, so any decompressor that was started would fail with its
    // own message instead of the missing-file one checked here.
    ScopedEnv path("PATH", no_programs.c_str());
    FILE *file = reinterpret_cast<FILE *>(1);
    CapturePrint capture;
    EXPECT_EQ(open_file(dir.file("part.obj.gz").c_str(), READ_FILE, BINARY_FORMAT, &file), ERROR);
    EXPECT_EQ(file, nullptr);
    EXPECT_EQ(capture.err().rfind(
                  "Error:  could not open file \"" + dir.file("part.obj.gz") + "\".  ", 0),
              0u)
        << capture.err();
    // A missing source creates no temporary copy either.
    EXPECT_EQ(n_temporary_files(), 0u);
}

// Counts read from a stream are checked against what it holds, whether it
// is a file or a stream in memory; a pipe's length cannot be known.
TEST_F(FileOpen, BytesLeftInFilesAndMemoryStreamsButNotPipes) {
    const std::string contents = "0123456789";
    write_file(dir.file("ten"), contents);
    std::string memory = contents;
    FILE *streams[] = {fopen(dir.file("ten").c_str(), "rb"),
                       fmemopen(&memory[0], memory.size(), "rb")};
    for (FILE *stream : streams) {
        ASSERT_NE(stream, nullptr);
        // Both the file and the memory stream hold ten bytes, and the count follows the read
        // position: 10, then 7 after three bytes are read.
        EXPECT_EQ(get_bytes_left_in_stream(stream), 10);
        char read[3];
        ASSERT_EQ(fread(read, 1, 3, stream), 3u);
        EXPECT_EQ(get_bytes_left_in_stream(stream), 7);
        // A character pushed back is still the next one read.
        int c = getc(stream);
        ASSERT_EQ(ungetc(c, stream), c);
        // A pushed-back character still counts as unread, so the count stays 7 and the next read
        // is '3'.
        EXPECT_EQ(get_bytes_left_in_stream(stream), 7);
        EXPECT_EQ(getc(stream), '3');
        while (getc(stream) != EOF) {
        }
        EXPECT_EQ(get_bytes_left_in_stream(stream), 0);
        fclose(stream);
    }

    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    ASSERT_EQ(write(ends[1], "abc", 3), 3);
    close(ends[1]);
    FILE *pipe_stream = fdopen(ends[0], "rb");
    ASSERT_NE(pipe_stream, nullptr);
    // A pipe's length cannot be known, so -1 is reported even though three bytes are waiting.
    EXPECT_EQ(get_bytes_left_in_stream(pipe_stream), -1);
    fclose(pipe_stream);
}
