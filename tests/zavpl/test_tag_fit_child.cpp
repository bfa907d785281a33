// How the fit's child process is run: every failure of the child gives the
// identity, a large result arrives whole, and the child leaves the parent's
// streams, exit handlers, other children and open files alone.

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <vorn.h>

#include "print_capture.h"
#include "tag_fit_fixtures.h"
#include "test_helpers.h"
#include "transform_fixtures.h"

using namespace tarvex_test;

namespace {

// This counts entries in /proc/self/fd, including "." and ".." and the descriptor opendir itself
// holds. These extras are the same on every call, so a before-and-after comparison still counts
// only real changes. Without /proc both counts are -1 and the comparison holds trivially.
int count_open_descriptors() {
    int n = 0;
    DIR *fds = opendir("/proc/self/fd");
    if (fds == nullptr) return -1;
    while (readdir(fds) != nullptr)
        ++n;
    closedir(fds);
    return n;
}

// No child of this process is left, reaped or not.
void expect_no_children() {
    // waitpid on -1 with WNOHANG returns 0 for a running child and a pid for an unreaped one; only
    // when no child exists at all does it return -1 with ECHILD.
    int status;
    // errno is cleared first so that an ECHILD left over from an earlier call cannot pass the
    // check.
    errno = 0;
    EXPECT_EQ(waitpid(-1, &status, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

// Every test here uses six spread tags and their image under awkward_matrix(0.4, 2.0).
class ChildFit : public TempDirTest {
  protected:
    TagList from = spread_tags(6);
    TagList to = from.mapped(by_matrix(awkward_matrix(0.4, 2.0)));
};

struct FaultCase {
    const char *name;
    Tag_fit_fault fault;
};

class ChildFault : public ChildFit, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(ChildFault, GivesTheIdentityQuietly) {
    // The count is taken once before both kinds and compared after them, so a descriptor leaked in
    // either iteration shows up.
    int descriptors = count_open_descriptors();
    for (Trans_type kind : {TRANS_LSQ12, TRANS_TPS}) {
        SCOPED_TRACE((int)kind);
        ScopedFitFault fault(GetParam().fault);
        General_transform transform;
        CapturePrint capture;
        EXPECT_EQ(
            safe_compute_transform_from_tags(from.size(), from.get(), to.get(), kind, &transform),
            ERROR);
        expect_identity(&transform);
        // Unlike the refused tags in the other file's BadTags, where the fit's reason passes
        // through, a broken child must produce no text on either stream.
        EXPECT_EQ(capture.err(), "");
        EXPECT_EQ(capture.out(), "");
        delete_general_transform(&transform);
    }
    EXPECT_EQ(count_open_descriptors(), descriptors);
    expect_no_children();
}

INSTANTIATE_TEST_SUITE_P(
    Faults, ChildFault,
    ::testing::Values(FaultCase{"fit_crashes", TAG_FIT_FIT_CRASHES},
                      FaultCase{"exits_nonzero", TAG_FIT_CHILD_EXITS_NONZERO},
                      FaultCase{"cut_result", TAG_FIT_CHILD_CUTS_RESULT},
                      FaultCase{"text_after_result", TAG_FIT_CHILD_ADDS_TEXT},
                      FaultCase{"more_than_a_pipe_holds", TAG_FIT_CHILD_FLOODS_PIPE}),
    [](const ::testing::TestParamInfo<FaultCase> &info) { return std::string(info.param.name); });

TEST_F(ChildFit, GoodFitLeavesNoDescriptorOrChild) {
    int descriptors = count_open_descriptors();
    General_transform transform;
    ASSERT_EQ(safe_compute_transform_from_tags(from.size(), from.get(), to.get(), TRANS_LSQ12,
                                               &transform),
              OK);
    delete_general_transform(&transform);
    EXPECT_EQ(count_open_descriptors(), descriptors);
    expect_no_children();
}

TEST_F(ChildFit, ResultLargerThanThePipeBufferArrivesWhole) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // F_GETPIPE_SZ reads this system's pipe capacity. The checks below require the 1 MB padding to
    // exceed it, so a child that is padded cannot finish writing unless the parent reads while it
    // writes.
    int pipe_size = fcntl(fds[0], F_GETPIPE_SZ);
    close(fds[0]);
    close(fds[1]);
    ASSERT_GT(pipe_size, 0);
    ASSERT_LT(pipe_size, 1 << 20); // the padding sent is 1 MB

    for (Trans_type kind : {TRANS_LSQ12, TRANS_TPS}) {
        General_transform direct, safe;
        ASSERT_EQ(compute_transform_from_tags(from.size(), from.get(), to.get(), kind, &direct),
                  OK);
        ScopedFitFault padded(TAG_FIT_CHILD_PADS_RESULT);
        ASSERT_EQ(safe_compute_transform_from_tags(from.size(), from.get(), to.get(), kind, &safe),
                  OK);
        if (kind == TRANS_TPS)
            expect_same_thin_plate(direct, safe);
        else
            expect_same_matrix(*get_linear_transform_ptr(&safe),
                               *get_linear_transform_ptr(&direct));
        delete_general_transform(&direct);
        delete_general_transform(&safe);
    }
    expect_no_children();
}

TEST_F(ChildFit, ParentsUnflushedOutputAppearsOnce) {
    std::string path = dir.file("log.txt");
    FILE *log = fopen(path.c_str(), "w");
    ASSERT_NE(log, nullptr);
    // A 64 KiB fully buffered stream keeps the first line in the stdio buffer across the fits. If
    // a child flushed its copy of that buffer on exit, the line would appear twice in the file.
    ASSERT_EQ(setvbuf(log, nullptr, _IOFBF, 1 << 16), 0);
    fputs("before the fit\n", log);
    General_transform transform;
    EXPECT_EQ(
        safe_compute_transform_from_tags(from.size(), from.get(), to.get(), TRANS_LSQ6, &transform),
        OK);
    delete_general_transform(&transform);
    {
        ScopedFitFault fault(TAG_FIT_FIT_CRASHES);
        EXPECT_EQ(safe_compute_transform_from_tags(from.size(), from.get(), to.get(), TRANS_LSQ6,
                                                   &transform),
                  ERROR);
        delete_general_transform(&transform);
    }
    fputs("after the fit\n", log);
    ASSERT_EQ(fclose(log), 0);
    // Each line must appear exactly once, both after a good fit and after one whose child crashed.
    EXPECT_EQ(read_file(path), "before the fit\nafter the fit\n");
}

// Set while a test wants to know whether this process's exit handlers ran.
// Plain storage: no destructor of its own may run before the handler.
char exit_marker_path[4096];

// The handler appends a line naming its process. It returns at once when the path is empty, so the
// test run's own exit writes nothing once the test has cleared the path.
void mark_exit() {
    if (exit_marker_path[0] == '\0') return;
    FILE *marker = fopen(exit_marker_path, "a");
    if (marker != nullptr) {
        fprintf(marker, "exit handler ran in process %d\n", (int)getpid());
        fclose(marker);
    }
}

TEST_F(ChildFit, ExitHandlersNeverRunInTheChild) {
    // A function-local static registers the handler only once per process, however many times the
    // test runs.
    static bool registered = atexit(mark_exit) == 0;
    ASSERT_TRUE(registered);
    std::string marker = dir.file("exit-marker");
    ASSERT_LT(marker.size(), sizeof exit_marker_path);
    snprintf(exit_marker_path, sizeof exit_marker_path, "%s", marker.c_str());
    // The results are ignored here; only whether the marker file appears matters.
    for (Tag_fit_fault f :
         {TAG_FIT_NO_FAULT, TAG_FIT_CHILD_EXITS_NONZERO, TAG_FIT_CHILD_CUTS_RESULT}) {
        ScopedFitFault fault(f);
        General_transform transform;
        safe_compute_transform_from_tags(from.size(), from.get(), to.get(), TRANS_LSQ7, &transform);
        delete_general_transform(&transform);
    }
    // Tags the fit refuses: the child fails before writing.
    General_transform transform;
    // A count of 2 is refused by the scaled kind, so this child fails before writing any result.
    EXPECT_EQ(safe_compute_transform_from_tags(2, from.get(), to.get(), TRANS_LSQ7, &transform),
              ERROR);
    delete_general_transform(&transform);
    // The path is cleared before the check, so no later exit, in the parent or elsewhere, can
    // create the marker.
    exit_marker_path[0] = '\0';
    // The marker must not exist; if it does, its contents, including the pid that wrote it, appear
    // in the failure message.
    EXPECT_EQ(access(marker.c_str(), F_OK), -1) << read_file(marker);
}

TEST_F(ChildFit, UnrelatedChildIsNotReaped) {
    pid_t other = fork();
    ASSERT_NE(other, -1);
    // The forked child leaves through _exit, so it runs none of the test process's exit handlers
    // and flushes none of its stdio buffers.
    if (other == 0) _exit(7);
    // Wait until it has ended, without reaping it.
    siginfo_t info{};
    // WNOWAIT waits for the exit but leaves the child unreaped, so any waitpid on -1 inside the
    // fit could collect it by mistake.
    ASSERT_EQ(waitid(P_PID, (id_t)other, &info, WEXITED | WNOWAIT), 0);

    for (Tag_fit_fault f : {TAG_FIT_NO_FAULT, TAG_FIT_FIT_CRASHES}) {
        ScopedFitFault fault(f);
        General_transform transform;
        safe_compute_transform_from_tags(from.size(), from.get(), to.get(), TRANS_LSQ12,
                                         &transform);
        delete_general_transform(&transform);
    }

    int status = 0;
    // The child must still be there to reap by its own pid, with the exit status 7 it was given.
    ASSERT_EQ(waitpid(other, &status, WNOHANG), other);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 7);
}

TEST_F(ChildFit, Version2FileOpenForWritingInTheParentReadsBackIntact) {
    ScopedEnv home("HOME", dir.path().c_str());
    ScopedEnv tmp("TMPDIR", dir.path().c_str());
    std::string path = dir.file("open.vr2");
    // A version 2 file is created with a 6 by 7 double variable and written. It is left open for
    // writing while the fits below run.
    int fd = vrcreate(path.c_str(), VR_CREATE_V2);
    ASSERT_GE(fd, 0);
    int dims[2] = {VR2dimdef(fd, "yspace", 6), VR2dimdef(fd, "xspace", 7)};
    int var = VR2vardef(fd, "values", NC_DOUBLE, 2, dims);
    ASSERT_GE(var, 0);
    ASSERT_GE(VR2endef(fd), 0);
    std::vector<double> written(42);
    // The values run from -3.0 in steps of 0.25 up to 7.25, so every element differs from the -1.0
    // used to fill the buffer it is read back into.
    for (size_t i = 0; i < written.size(); ++i)
        written[i] = 0.25 * (double)i - 3.0;
    long start[2] = {0, 0}, count[2] = {6, 7};
    ASSERT_EQ(vrvarput(fd, var, start, count, NC_DOUBLE, nullptr, written.data()), 0);

    // Each fit forks while the file is open. A child that flushed or closed the file's state on
    // its way out would change what the parent later reads.
    for (Tag_fit_fault f : {TAG_FIT_NO_FAULT, TAG_FIT_FIT_CRASHES, TAG_FIT_CHILD_EXITS_NONZERO}) {
        ScopedFitFault fault(f);
        General_transform transform;
        safe_compute_transform_from_tags(from.size(), from.get(), to.get(), TRANS_LSQ6, &transform);
        delete_general_transform(&transform);
    }
    ASSERT_EQ(vrclose(fd), 0);

    // The file is reopened read-only, and the whole 6 by 7 block must equal what was written.
    fd = vropen(path.c_str(), NC_NOWRITE);
    ASSERT_GE(fd, 0);
    int read_var = VR2varid(fd, "values");
    ASSERT_GE(read_var, 0);
    std::vector<double> read(42, -1.0);
    ASSERT_EQ(vrvarget(fd, read_var, start, count, NC_DOUBLE, nullptr, read.data()), 0);
    EXPECT_EQ(read, written);
    EXPECT_EQ(vrclose(fd), 0);
}

} // namespace
