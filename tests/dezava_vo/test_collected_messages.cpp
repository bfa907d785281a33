// A program's collector of the libraries' messages: what it keeps, the one
// line it tells, and the destinations it gives back.

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

#include <dezava_vo.h>
#include <vorn.h>

#include "../vorn/stream_capture.h"
#include "print_capture.h"

namespace tarvex_test {
namespace {

TEST(CollectedMessages, LabelsAreTakenOffTheLibrariesLines) {
    const struct {
        const char *line, *said;
    } cases[] = {
        {"Error: opening VORN file \"a.vrn\".", "opening VORN file \"a.vrn\""},
        {"Error opening a.vrn", "opening a.vrn"},
        {"close_vorn_output(): NULL file.", "NULL file"},
        {"initialize_vorn_output: volume size[0]=2 does not match file[0]=3.",
         "volume size[0]=2 does not match file[0]=3"},
        {"Error:  dimension names did not match: ", "dimension names did not match:"},
        {"(from vropen): Unable to open file 'a.vrn'", "Unable to open file 'a.vrn'"},
        {"tool (from vropen): x", "tool (from vropen): x"},
        {"Warning: rgba indices out of range.", "rgba indices out of range"},
        {"  Error: Error: twice.  ", "twice"},
        // A plain word before a colon is not a function's name.
        {"Volume has invalid min and max voxel value", "Volume has invalid min and max voxel value"},
        {"vropen: cannot open the file", "vropen: cannot open the file"},
        {"2_b(): no", "2_b(): no"},
        {"...", ""},
    };
    // Cases show what is stripped and what is kept. Leading 'Error'/'Warning' labels go, even
    // repeated ones, along with a 'name():' prefix, a '(from x):' prefix, padding and a final full
    // stop. 'vropen:', a plain word before a colon, a prefix before '(from' and '2_b():' are kept,
    // and '...' reduces to nothing.
    for (const auto &c : cases)
        EXPECT_EQ(without_labels(c.line), c.said) << c.line;
}

TEST(CollectedMessages, TheReasonComesFirstThenTheFirstLineThatSaysSomething) {
    {
        CollectedMessages collected;
        print_error("Error: opening VORN file \"a.vrn\".\n");
        // The first failure reason given becomes reason(), ahead of the earlier error line and the
        // later reason. Each reason also appears in text() as '"name": reason.'.
        print_failure_reason("a.vrn", "No such file or directory");
        print_failure_reason("b.vrn", "not a volume file");
        EXPECT_EQ(collected.reason(), "No such file or directory");
        EXPECT_EQ(collected.text(), "Error: opening VORN file \"a.vrn\".\n"
                                    "\"a.vrn\": No such file or directory.\n"
                                    "\"b.vrn\": not a volume file.\n");
    }
    {
        CollectedMessages collected;
        // The vrlog_text entry-point line and the blank error line give no reason. The first line
        // that says something does, with its label and stop removed.
        vrlog_text("vropen: VORN package entry point\n");
        print_error("\n");
        print_error("output_modified_volume(): NULL volume.\n");
        print_error("Error: second.\n");
        EXPECT_EQ(collected.reason(), "NULL volume");
    }
    {
        // Only the file library spoke: its line, the entry point left out.
        CollectedMessages collected;
        // Both lines come in one vrlog_text call. The entry-point line is passed over, and '(from
        // vrclose): Error' is taken off the second line.
        vrlog_text("vrclose: VORN package entry point\n(from vrclose): Error closing file\n");
        EXPECT_EQ(collected.reason(), "closing file");
    }
    CollectedMessages nothing;
    // A collector that saw nothing gives an empty reason.
    EXPECT_EQ(nothing.reason(), "");
}

// Records each call of the failure-reason function as 'name|reason;', so the test can see which
// reasons got past the collectors.
std::string told;

void tell(const char *name, const char *reason) {
    told += std::string(name) + "|" + reason + ";";
}

TEST(CollectedMessages, NothingReachesTheStreamsAndTheDestinationsComeBack) {
    told.clear();
    // The call returns the function set before, here none. The last line uses the same return
    // value to confirm tell was still set, and clears it.
    EXPECT_EQ(set_failure_reason_function(tell), nullptr);
    CapturePrint outer;
    StreamCapture err(STDERR_FILENO);
    {
        // With true, print output is neither shown nor kept: 'progress' is missing both from
        // text() and from outer.out().
        CollectedMessages collected(true);
        print("progress\n");
        {
            // While the inner collector lives, it takes the messages. 'inner' and its reason reach
            // neither the outer collector's text nor tell.
            CollectedMessages inner;
            print_error("inner\n");
            print_failure_reason("x", "why");
            EXPECT_EQ(inner.reason(), "why");
        }
        print_error("outer\n");
        vrlog_text("logged\n");
        print("more progress\n");
        EXPECT_EQ(collected.text(), "outer\nlogged\n");
        EXPECT_EQ(collected.reason(), "outer");
    }
    // Once both collectors are gone the destinations come back. print goes to the captured stdout,
    // errors and reasons to the captured error output, vrlog_text to the real stderr stream, and
    // reasons to tell as well.
    print("shown\n");
    print_error("shown too\n");
    vrlog_text("on the stream\n");
    print_failure_reason("y", "told");
    EXPECT_EQ(outer.out(), "shown\n");
    EXPECT_EQ(outer.err(), "shown too\n\"y\": told.\n");
    EXPECT_EQ(err.finish(), "on the stream\n");
    EXPECT_EQ(told, "y|told;");
    EXPECT_EQ(set_failure_reason_function(nullptr), tell);
}

} // namespace
} // namespace tarvex_test
