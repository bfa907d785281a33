/*
 * Checks how messages are routed: print goes to stdout and print_error to stderr by default, and
 * each has a stack of levels whose destination function can be pushed, set and popped. It also
 * checks that overlong messages are cut to the buffer, that print_system_error adds errno's text
 * only when errno is nonzero, and that internal errors print one prefixed line. When ABORT_FLAG is
 * set, an internal error asks on standard input whether to abort. Output is caught either by
 * gtest's capture or by CapturePrint, which takes a level of each stack, so any test that pushes
 * or pops must leave the levels as it found them.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "print_capture.h"
#include "test_helpers.h"

using tarvex_test::CapturePrint;
using tarvex_test::ScopedEnv;

namespace {

// Text that capture_to_string appends to; it lives across tests, so a test that installs the
// function clears it first.
std::string captured_function_text;
void capture_to_string(const char *message) { captured_function_text += message; }

} // namespace

TEST(Messages, DefaultDestinationsWriteTextUnchanged) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    print("abc");
    print_error("abc");
    // stdout is buffered, so it is flushed before the captured text is read.
    fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "abc");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "abc");
}

TEST(Messages, PushedLevelUsesDefaultUntilSetAndPopRestoresFunction) {
    captured_function_text.clear();
    push_print_function();
    set_print_function(capture_to_string);
    // The first push and set make a level that writes to capture_to_string. The second push gives
    // a fresh level, which still prints to stdout because no function has been set on it. Popping
    // it exposes the capturing level again.
    push_print_function();
    testing::internal::CaptureStdout();
    print("to stdout");
    fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "to stdout");
    pop_print_function();
    print("to F");
    EXPECT_EQ(captured_function_text, "to F");
    // The function is reset before the pop, so the level below is not left pointing at this test's
    // collector.
    set_print_function(nullptr);
    pop_print_function();
}

TEST(Messages, PushOverflowAndPopUnderflowAreInternalErrors) {
    // With ABORT_FLAG unset, handle_internal_error prints its line and returns instead of asking
    // on stdin.
    ScopedEnv no_abort("ABORT_FLAG", nullptr);
    CapturePrint capture; // occupies one level of each stack
    // Starting from the capture's level 1, these 98 pushes reach level 99 without any message.
    for (int i = 0; i < 98; ++i)
        push_print_function();
    EXPECT_EQ(capture.err(), "");
    push_print_function(); // level 99 is the last one
    EXPECT_EQ(capture.err(), "Internal error:  Stack overflow in push_print_function\n");
    // The overflowing push left the level at 99, so 98 pops bring it back to the capture's level.
    for (int i = 0; i < 98; ++i)
        pop_print_function();

    // The print stack is balanced again. Next, the error stack is driven below level 0.
    capture.clear();
    pop_print_error_function(); // back to level 0, default stderr
    // The underflow message goes to the default stderr, not to CapturePrint, so gtest's capture
    // reads it.
    testing::internal::CaptureStderr();
    pop_print_error_function();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Internal error:  Stack underflow in pop_print_error_function\n");
    push_print_error_function(); // restore the capture's level for its destructor
    set_print_error_function(nullptr);
}

TEST(Messages, LongMessagesAreCutAtTheBufferSize) {
    CapturePrint capture;
    std::string long_text(25000, 'x');
    print_error("%s", long_text.c_str());
    EXPECT_EQ(capture.err(), std::string(MAX_PRINT_LENGTH - 1, 'x'));
}

TEST(Messages, PrintKeepsErrnoForSystemMessage) {
    CapturePrint capture;
    // print_error must not disturb errno. print_system_error then adds a newline, "System message:
    // " and strerror's text for the errno value.
    errno = ENOENT;
    print_error("Error opening.  ");
    print_system_error();
    EXPECT_EQ(capture.err(),
              std::string("Error opening.  \nSystem message: ") + strerror(ENOENT) + "\n");
}

TEST(Messages, NoSystemMessageWithoutAnErrorNumber) {
    CapturePrint capture;
    // With errno zero, print_system_error adds only the newline.
    errno = 0;
    print_error("Error inputting newline.  ");
    print_system_error();
    EXPECT_EQ(capture.err(), "Error inputting newline.  \n");
}

TEST(Messages, InternalErrorWithoutAbortFlagReturns) {
    ScopedEnv no_abort("ABORT_FLAG", nullptr);
    CapturePrint capture;
    handle_internal_error("something impossible");
    EXPECT_EQ(capture.err(), "Internal error:  something impossible\n");
}

// abort_if_allowed reads standard input, so each case runs in a child whose
// stdin is a file holding the answer.
namespace {

// Runs inside the death test's child. It reopens stdin on a file that holds the answer, sets
// ABORT_FLAG (here to an empty value) and calls the hook. It then writes whatever stdin has left,
// bracketed, to stderr for the parent's regex. If stdin cannot be reopened, the child exits with
// 3, so an ExitedWithCode(0) check fails.
void run_abort_hook_with_input(const std::string &input) {
    tarvex_test::TempDir dir;
    std::string path = dir.file("answer");
    tarvex_test::write_file(path, input);
    if (freopen(path.c_str(), "r", stdin) == nullptr)
        _exit(3);
    setenv("ABORT_FLAG", "", 1);
    abort_if_allowed();
    // What is left on stdin shows how much the hook consumed.
    std::string rest;
    for (int ch; (ch = getchar()) != EOF;)
        rest += (char)ch;
    fprintf(stderr, "[rest:%s]", rest.c_str());
    // _exit ends the child at once, so exit code 0 means the hook returned.
    _exit(0);
}

} // namespace

// The hook skips the line holding 'x', returns on 'n' and consumes the rest of that line, so only
// "next\n" remains.
TEST(MessagesDeathTest, AbortHookSkipsOtherCharactersAndReturnsOnNo) {
    EXPECT_EXIT(run_abort_hook_with_input("x\nn\nnext\n"), testing::ExitedWithCode(0),
                "^Do you wish to abort \\(y/n\\): \\[rest:next\n\\]$");
}

TEST(MessagesDeathTest, AbortHookAbortsOnYes) {
    EXPECT_EXIT(run_abort_hook_with_input("y\n"), testing::KilledBySignal(SIGABRT),
                "Do you wish to abort");
}

// Input that ends before a 'y' or an 'n' counts as no. Here "xz" is consumed entirely, and so is
// empty input.
TEST(MessagesDeathTest, AbortHookTreatsEndOfInputAsNo) {
    EXPECT_EXIT(run_abort_hook_with_input("xz"), testing::ExitedWithCode(0), "\\[rest:\\]");
    EXPECT_EXIT(run_abort_hook_with_input(""), testing::ExitedWithCode(0), "\\[rest:\\]");
}
