// Version 2 files whose writing fails on a full disk: the failure is
// reported where it happens and again at the close, and the close lets go
// of every HDF5 identifier of the file, so that HDF5's exit handler finds
// nothing to close again (it used to crash on such a file).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

#include <vorn.h>

#include "small_disk.h"
#include "vorn_files.h"

using namespace tarvex_test;

namespace {

// Tests that run only in the child of HdfWriteFailureProcesses.
class HdfWritesOnASmallDisk : public VornFileTest {
  protected:
    void SetUp() override {
        if (!in_small_disk_child()) GTEST_SKIP() << "runs in a child process on a small disk";
        VornFileTest::SetUp();
        mkdir(dir.file("disk").c_str(), 0700);
        disk_ = std::make_unique<SmallDisk>(dir.file("disk"));
    }

    // A new file with a 16 x 64 x 64 double "image"; its variable id.
    int create_image_file(int *image) {
        int fd = create(2, "disk/image.vrn");
        EXPECT_GE(fd, 0);
        int dims[] = {VR2dimdef(fd, "zspace", 16), VR2dimdef(fd, "yspace", 64),
                      VR2dimdef(fd, "xspace", 64)};
        *image = VR2vardef(fd, "image", NC_DOUBLE, 3, dims);
        EXPECT_GE(*image, 0);
        return fd;
    }

    std::unique_ptr<SmallDisk> disk_;
};

TEST_F(HdfWritesOnASmallDisk, AFailedWriteIsReportedAndNothingMoreGoesIn) {
    int image = -1;
    int fd = create_image_file(&image);
    std::vector<double> values(16 * 64 * 64, 1.5);
    long start[] = {0, 0, 0}, count[] = {16, 64, 64};
    disk_->leave_room(16384);
    EXPECT_LT(VR2varput(fd, image, start, count, values.data()), 0);
    struct stat at_failure;
    ASSERT_EQ(stat(dir.file("disk/image.vrn").c_str(), &at_failure), 0);
    // Room again: still nothing more may go in, neither from the next write
    // nor from what the close flushes.
    disk_->lift();
    long one[] = {1, 1, 1};
    EXPECT_LT(VR2varput(fd, image, start, one, values.data()), 0);
    EXPECT_LT(vrclose(fd), 0);
    struct stat after_close;
    if (stat(dir.file("disk/image.vrn").c_str(), &after_close) == 0) {
        EXPECT_EQ(after_close.st_size, at_failure.st_size);
    }
    EXPECT_EQ(open_hdf5_objects(), 0);
}

TEST_F(HdfWritesOnASmallDisk, AFailureOnlyAtTheCloseIsReported) {
    int image = -1;
    int fd = create_image_file(&image);
    double value = 2.5;
    long start[] = {0, 0, 0}, one[] = {1, 1, 1};
    // The file's first bytes go out at the close, onto a full disk.
    ASSERT_EQ(VR2varput(fd, image, start, one, &value), 0);
    disk_->leave_room(0);
    EXPECT_LT(vrclose(fd), 0);
    disk_->lift();
    EXPECT_EQ(open_hdf5_objects(), 0);
}

} // namespace

TEST(HdfWriteFailureProcesses, FailedFilesAreLetGoAndTheProcessExitsNormally) {
    expect_small_disk_child_passes("HdfWritesOnASmallDisk.*");
}
