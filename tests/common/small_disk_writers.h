#ifndef TARVEX_SMALL_DISK_WRITERS_H
#define TARVEX_SMALL_DISK_WRITERS_H

// A fixture for whole-file writers tried on a small disk (small_disk.h).

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "print_capture.h"
#include "small_disk.h"
#include "test_helpers.h"

namespace tarvex_test {

// Tests that run only in the child of expect_small_disk_child_passes. Each
// writes an old file into out(), leaves too little room, writes a larger
// file of the same name over it, and checks what is left.
class SmallDiskTest : public TempDirTest {
  protected:
    void SetUp() override {
        if (!in_small_disk_child()) GTEST_SKIP() << "runs in a child process on a small disk";
        std::filesystem::create_directory(dir.file("disk"));
        disk_ = std::make_unique<SmallDisk>(dir.file("disk"));
        std::filesystem::create_directory(dir.file("disk/out"));
    }

    std::string out(const std::string &name) const { return dir.file("disk/out/" + name); }

    std::vector<std::string> names_in_out() const {
        std::vector<std::string> names;
        for (const auto &entry : std::filesystem::directory_iterator(dir.file("disk/out")))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // The failed write, and what must be left of it: ERROR, and the old
    // file alone, byte for byte.
    template <typename Write>
    void expect_old_file_kept(const std::string &name, off_t room, Write write) {
        std::string old_bytes = read_file(out(name));
        ASSERT_FALSE(old_bytes.empty());
        disk_->leave_room(room);
        Status status;
        {
            CapturePrint capture;
            status = write();
        }
        disk_->lift();
        EXPECT_EQ(status, ERROR);
        EXPECT_EQ(read_file(out(name)), old_bytes);
        EXPECT_EQ(names_in_out(), std::vector<std::string>{name});
    }

    std::unique_ptr<SmallDisk> disk_;
};

} // namespace tarvex_test

#endif
