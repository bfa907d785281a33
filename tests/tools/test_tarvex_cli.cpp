/*
 * Runs the tarvex program on command lines it must refuse and on ones it must get past, and checks
 * the exit status and both output streams. A refused line must exit with 1 and print nothing on
 * standard output. On standard error it must print exactly an optional -help summary or option
 * message, followed by the usage lines. The usage lines carry the last path component of argv0, so
 * directories in the program path are dropped and a renamed program shows its new name.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "run_tarvex.h"
#include "test_helpers.h"

namespace {

// Every refused case ends its standard error with these two lines, built from the name the program
// was run as.
std::string usage_lines(const std::string &name) {
    return "usage: " + name + " [options] file\n\tconvert ZAV obj file to inventor format.\n";
}

// Expected word for word before the usage lines whenever -help or its abbreviation -h appears,
// even after the file argument.
const std::string summary =
    "Command-specific options:\n"
    " -out_file:      write output to file instead of stdout\n"
    " -format:        iv, glb, gltf, ply, ply_ascii, stl, gifti or html (default: the output "
    "file's suffix, else iv)\n"
    " -values:        colour the surfaces by this GIFTI data file's first map (a label file by "
    "its labels)\n"
    " -colour_coding: colour scale for -values (gray, hot, spectral, red, green, blue, contour) or "
    "colour-coding file (default hot)\n"
    " -range:         values at the ends of the colour scale (default: the lowest and highest)\n"
    "\t\tDefault value: nan nan\n"
    "Generic options for all commands:\n"
    " -help:          Print summary of command-line options and abort\n";

// name labels the failure trace, argv0 becomes the program's zeroth argument, and err is the whole
// standard error expected, not a prefix of it.
struct CommandLineCase {
    const char *name;
    std::string argv0;
    std::vector<std::string> args;
    std::string err;
};

class TarvexCommandLine : public tarvex_test::TempDirTest {};

TEST_F(TarvexCommandLine, RefusedCommandLinesPrintUsageAndExitWithOne) {
    // "-out_file o.iv" takes its value but leaves no file, so it gets only the usage lines. An
    // option missing its value is quoted as typed, so "-o" stays "-o" rather than the full option
    // name.
    const CommandLineCase cases[] = {
        {"no arguments", "tarvex", {}, usage_lines("tarvex")},
        {"help", "tarvex", {"-help"}, summary + usage_lines("tarvex")},
        {"abbreviated help", "tarvex", {"-h"}, summary + usage_lines("tarvex")},
        {"help after a file", "tarvex", {"in.obj", "-help"}, summary + usage_lines("tarvex")},
        {"missing output name",
         "tarvex",
         {"in.obj", "-out_file"},
         "\"-out_file\" option requires an additional argument\n" + usage_lines("tarvex")},
        {"abbreviated option without its value",
         "tarvex",
         {"-o"},
         "\"-o\" option requires an additional argument\n" + usage_lines("tarvex")},
        {"output name but no file", "tarvex", {"-out_file", "o.iv"}, usage_lines("tarvex")},
        {"program path with directories", "/opt/some dir/bin/tarvex", {}, usage_lines("tarvex")},
        {"renamed program with relative path",
         "tools/tvx",
         {"-help"},
         summary + usage_lines("tvx")},
    };
    for (const CommandLineCase &c : cases) {
        SCOPED_TRACE(c.name);
        RunResult result = run_tarvex(dir, c.argv0, c.args);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, c.err);
        EXPECT_EQ(result.out, "");
    }
}

// Options may stand before or after the file, abbreviated down to two
// characters; an unknown "-" argument is a file name. None of these are
// refused by the command-line handling.
TEST_F(TarvexCommandLine, AcceptedCommandLinesGetPastTheUsageCheck) {
    const std::vector<std::vector<std::string>> accepted = {
        {"in.obj"},
        {"in.obj", "-out_file", dir.file("a.iv")},
        {"-o", dir.file("a.iv"), "in.obj"},
        {"in.obj", "-out", dir.file("a.iv"), "second.obj"},
        {"-unknown"},
    };
    for (const std::vector<std::string> &args : accepted) {
        SCOPED_TRACE(args.front());
        RunResult result = run_tarvex(dir, "tarvex", args);
        // in.obj and second.obj are never created, so a run may still fail later. Any status but
        // -1 passes; only the usage and option-requirement messages must be absent.
        EXPECT_NE(result.status, -1);
        EXPECT_EQ(result.err.find("usage:"), std::string::npos) << result.err;
        EXPECT_EQ(result.err.find("option requires"), std::string::npos) << result.err;
    }
}

} // namespace
