#ifndef TARVEX_TEST_HELPERS_H
#define TARVEX_TEST_HELPERS_H

// Shared pieces of the test suites: a fresh temporary directory per test,
// environment variables set for a scope, and small file helpers.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char **environ;

namespace tarvex_test {

// A fresh directory under the system's temporary area, removed at the end.
class TempDir {
  public:
    TempDir() {
        const char *base = getenv("TMPDIR");
        std::string buffer =
            std::string(base != nullptr && base[0] ? base : "/tmp") + "/tarvex-test-XXXXXX";
        if (mkdtemp(&buffer[0]) == nullptr) ADD_FAILURE() << "cannot make a temporary directory";
        path_ = buffer;
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;

    const std::string &path() const { return path_; }
    std::string file(const std::string &name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

// Test fixture giving each test its own temporary directory.
class TempDirTest : public ::testing::Test {
  protected:
    TempDir dir;
};

inline std::string read_file(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream contents;
    contents << in.rdbuf();
    return contents.str();
}

inline void write_file(const std::string &path, const std::string &contents) {
    std::ofstream out(path, std::ios::binary);
    out << contents;
}

// Sets (or, with a null value, unsets) an environment variable for a scope.
class ScopedEnv {
  public:
    ScopedEnv(const char *name, const char *value) : name_(name) {
        const char *old = getenv(name);
        had_value_ = old != nullptr;
        if (had_value_) old_value_ = old;
        if (value != nullptr)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (had_value_)
            setenv(name_.c_str(), old_value_.c_str(), 1);
        else
            unsetenv(name_.c_str());
    }
    ScopedEnv(const ScopedEnv &) = delete;
    ScopedEnv &operator=(const ScopedEnv &) = delete;

  private:
    std::string name_;
    bool had_value_ = false;
    std::string old_value_;
};

// Runs a program found on PATH with the given words and this process's
// environment, waiting for it; its exit status, or -1 when it could not run
// or did not exit.
inline int run_program(std::vector<std::string> words) {
    std::vector<char *> argv;
    for (std::string &word : words)
        argv.push_back(&word[0]);
    argv.push_back(nullptr);
    pid_t pid;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// Runs this test program again with a test filter, in this process's
// environment, its standard output and error going into one file of dir;
// answers what it wrote, and its wait status in *status.
inline std::string run_this_test_program(const TempDir &dir, const std::string &filter,
                                         int *status) {
    std::string out = dir.file("child-output.txt");
    std::string filter_arg = "--gtest_filter=" + filter;
    char exe[] = "/proc/self/exe";
    char *argv[] = {exe, &filter_arg[0], nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    fflush(nullptr);
    pid_t pid = -1;
    *status = -1;
    if (posix_spawn(&pid, exe, &actions, nullptr, argv, environ) == 0) waitpid(pid, status, 0);
    posix_spawn_file_actions_destroy(&actions);
    return read_file(out);
}

} // namespace tarvex_test

#endif
