#ifndef TARVEX_SMALL_DISK_H
#define TARVEX_SMALL_DISK_H

// Writers tried on a file system too small for what they write. The tests
// doing so run in a process of their own, this test program started again
// with a filter and TARVEX_TEST_SMALL_DISK set (run_small_disk_child). There
// a folder becomes the small disk: a tmpfs mounted over it in a mount
// namespace of the process where the process may mount one, else a file
// size limit (RLIMIT_FSIZE) with SIGXFSZ ignored; a write then fails as on a
// full disk either way. The child ends by returning from main, and prints
// one more line at exit, after any library's exit handler: the parent checks
// that the child exited normally with that line in its output.

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "test_helpers.h"

namespace tarvex_test {

inline const char *const small_disk_variable = "TARVEX_TEST_SMALL_DISK";
inline const char *const exit_line = "buffered output survived the exit\n";

inline bool in_small_disk_child() {
    return getenv(small_disk_variable) != nullptr;
}

// Registered before main, so before any library registers an exit handler:
// handlers run in reverse order, and the line is written, unflushed, only
// after theirs have run.
inline const int exit_line_registered =
    in_small_disk_child() ? atexit([] { fputs(exit_line, stdout); }) : 0;

class SmallDisk {
  public:
    // Makes the existing folder the small disk; 1 MiB while no room is set.
    // With the variable set to "limit" the size limit is used in any case.
    explicit SmallDisk(const std::string &folder) : folder_(folder) {
        const char *how = getenv(small_disk_variable);
        mounted_ = (how == nullptr || std::string(how) != "limit") && unshare(CLONE_NEWNS) == 0 &&
                   mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                   mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=1m") == 0;
    }
    ~SmallDisk() {
        lift();
        if (mounted_) umount2(folder_.c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    bool mounted() const { return mounted_; }

    // From now on a file may grow by about room bytes (a multiple of 4096):
    // the tmpfs is filled up to that, or file sizes are limited to it.
    void leave_room(off_t room) {
        if (mounted_) {
            std::string filler = folder_ + "/filler";
            int fd = open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ASSERT_GE(fd, 0);
            std::vector<char> block(65536, 'f');
            off_t size = 0;
            for (ssize_t n; (n = write(fd, block.data(), block.size())) > 0;)
                size += n;
            ASSERT_EQ(ftruncate(fd, size > room ? size - room : 0), 0);
            close(fd);
            filler_ = filler;
        } else {
            getrlimit(RLIMIT_FSIZE, &saved_limit_);
            struct rlimit small = saved_limit_;
            small.rlim_cur = static_cast<rlim_t>(room);
            saved_handler_ = signal(SIGXFSZ, SIG_IGN);
            ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
            limited_ = true;
        }
    }

    // Room again: the filler removed, or the old limit back.
    void lift() {
        if (!filler_.empty()) unlink(filler_.c_str());
        filler_.clear();
        if (limited_) {
            setrlimit(RLIMIT_FSIZE, &saved_limit_);
            signal(SIGXFSZ, saved_handler_);
        }
        limited_ = false;
    }

  private:
    std::string folder_;
    bool mounted_ = false;
    std::string filler_;
    bool limited_ = false;
    struct rlimit saved_limit_ {};
    void (*saved_handler_)(int) = SIG_DFL;
};

// One run of the tests matching filter in a child process; how is "mount"
// or "limit" (see SmallDisk).
inline void expect_small_disk_child_passes(const std::string &filter, const char *how) {
    TempDir dir;
    ScopedEnv env(small_disk_variable, how);
    int status = -1;
    std::string text = run_this_test_program(dir, filter, &status);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << text;
    EXPECT_NE(text.find("[  PASSED  ]"), std::string::npos) << text;
    EXPECT_EQ(text.find("[  SKIPPED ]"), std::string::npos) << text;
    EXPECT_NE(text.find(exit_line), std::string::npos) << text;
}

// Runs the tests matching filter in a child process on small disks, once
// with a tmpfs where one can be mounted and once with the size limit;
// checks that they passed, none skipped, and that the child exited normally
// with its last buffered line intact.
inline void expect_small_disk_child_passes(const std::string &filter) {
    for (const char *how : {"mount", "limit"}) {
        SCOPED_TRACE(how);
        expect_small_disk_child_passes(filter, how);
    }
}

} // namespace tarvex_test

#endif
