#ifndef TARVEX_TEST_RUN_TARVEX_H
#define TARVEX_TEST_RUN_TARVEX_H

// Runs the built converter program as a child and collects what it wrote.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>
#include <vector>

#include "test_helpers.h"

extern char **environ;

namespace {

struct RunResult {
    int status = -1; // exit status, or -1 when the program did not exit normally
    std::string out;
    std::string err;
};

// Gives a child started while it lives a limit on the size of the files it
// writes, with SIGXFSZ ignored so that a write past the limit fails instead
// of ending the process. The limit and the signal's disposition are inherited
// at the start and put back for this process afterwards.
class FileSizeLimitForChildren {
  public:
    explicit FileSizeLimitForChildren(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_limit_);
        struct rlimit limit = saved_limit_;
        limit.rlim_cur = bytes;
        set_ = setrlimit(RLIMIT_FSIZE, &limit) == 0;
        if (!set_) ADD_FAILURE() << "cannot limit the file size";
        saved_handler_ = signal(SIGXFSZ, SIG_IGN);
    }
    ~FileSizeLimitForChildren() {
        signal(SIGXFSZ, saved_handler_);
        if (set_) setrlimit(RLIMIT_FSIZE, &saved_limit_);
    }
    FileSizeLimitForChildren(const FileSizeLimitForChildren &) = delete;
    FileSizeLimitForChildren &operator=(const FileSizeLimitForChildren &) = delete;

  private:
    struct rlimit saved_limit_;
    void (*saved_handler_)(int);
    bool set_ = false;
};

// Runs the converter with the given argv[0] and arguments, standard input
// empty and both output streams collected in files of dir. A positive
// file_size_limit is the largest file, in bytes, the converter may write.
inline RunResult run_tarvex(const tarvex_test::TempDir &dir, const std::string &argv0,
                            const std::vector<std::string> &args, rlim_t file_size_limit = 0) {
    std::vector<std::string> words{argv0};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char *> argv;
    for (std::string &word : words)
        argv.push_back(&word[0]);
    argv.push_back(nullptr);

    const std::string out_path = dir.file("stdout");
    const std::string err_path = dir.file("stderr");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);

    RunResult result;
    pid_t pid;
    int spawn_error;
    if (file_size_limit > 0) {
        FileSizeLimitForChildren limit(file_size_limit);
        spawn_error = posix_spawn(&pid, TARVEX_PROGRAM, &actions, nullptr, argv.data(), environ);
    } else {
        spawn_error = posix_spawn(&pid, TARVEX_PROGRAM, &actions, nullptr, argv.data(), environ);
    }
    posix_spawn_file_actions_destroy(&actions);
    if (spawn_error != 0) {
        ADD_FAILURE() << "cannot run " << TARVEX_PROGRAM << ": " << strerror(spawn_error);
        return result;
    }
    int wait_status;
    while (waitpid(pid, &wait_status, 0) < 0) {
        if (errno != EINTR) {
            ADD_FAILURE() << "waitpid failed";
            return result;
        }
    }
    if (WIFEXITED(wait_status)) result.status = WEXITSTATUS(wait_status);
    result.out = tarvex_test::read_file(out_path);
    result.err = tarvex_test::read_file(err_path);
    return result;
}

} // namespace

#endif
