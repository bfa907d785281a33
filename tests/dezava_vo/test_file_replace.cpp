// Whole files written under a temporary name and renamed over their own:
// what becomes of the old file, its permissions and links, and names that
// are written in place (pipes, standard output).

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <dezava_vo.h>

#include "print_capture.h"
#include "test_helpers.h"

using namespace tarvex_test;

namespace {

class FileReplacement : public TempDirTest {
  protected:
    // Writes text as a whole file through the replacement, finishing with
    // the status the writer reports.
    Status write_whole(const std::string &name, const std::string &text, Status writer_status,
                       const char *suffix = nullptr) {
        replacement_file_struct out;
        Status status = open_replacement_file(name.c_str(), suffix, ASCII_FORMAT, &out);
        if (status != OK) return status;
        fputs(text.c_str(), out.file);
        return close_replacement_file(&out, writer_status);
    }

    std::vector<std::string> names() const {
        std::vector<std::string> found;
        for (const auto &entry : std::filesystem::directory_iterator(dir.path()))
            found.push_back(entry.path().filename().string());
        std::sort(found.begin(), found.end());
        return found;
    }
};

mode_t permissions(const std::string &path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

TEST_F(FileReplacement, TheOldFileGoesOnlyWhenTheNewOneIsComplete) {
    std::string path = dir.file("notes.txt");
    write_file(path, "old\n");
    chmod(path.c_str(), 0640);

    EXPECT_EQ(write_whole(path, "cut", ERROR), ERROR);
    EXPECT_EQ(read_file(path), "old\n");
    EXPECT_EQ(names(), std::vector<std::string>{"notes.txt"});

    EXPECT_EQ(write_whole(path, "new\n", OK), OK);
    EXPECT_EQ(read_file(path), "new\n");
    EXPECT_EQ(permissions(path), 0640u);
    EXPECT_EQ(names(), std::vector<std::string>{"notes.txt"});

    // A name without an extension gets the default suffix; a new file gets
    // the permissions of a plain open.
    mode_t mask = umask(022);
    EXPECT_EQ(write_whole(dir.file("fresh"), "x", OK, "tag"), OK);
    umask(mask);
    EXPECT_EQ(read_file(dir.file("fresh.tag")), "x");
    EXPECT_EQ(permissions(dir.file("fresh.tag")), 0644u);
}

TEST_F(FileReplacement, ALinkKeepsLeadingToTheReplacedFile) {
    std::filesystem::create_directory(dir.file("data"));
    write_file(dir.file("data/real.txt"), "old");
    std::filesystem::create_symlink("data/real.txt", dir.file("link.txt"));
    EXPECT_EQ(write_whole(dir.file("link.txt"), "new", OK), OK);
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("link.txt")));
    EXPECT_EQ(read_file(dir.file("data/real.txt")), "new");
    EXPECT_EQ(std::filesystem::directory_iterator(dir.file("data"))->path().filename(), "real.txt");
}

TEST_F(FileReplacement, PipesAndStandardOutputAreWrittenInPlace) {
    // A named pipe with its reader already there: the text goes through it
    // and the pipe stays a pipe.
    std::string fifo = dir.file("pipe");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_EQ(write_whole(fifo, "through the pipe", OK), OK);
    char buffer[64] = "";
    ssize_t n = read(reader, buffer, sizeof(buffer) - 1);
    close(reader);
    EXPECT_EQ(std::string(buffer, n > 0 ? n : 0), "through the pipe");
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
    EXPECT_EQ(names(), std::vector<std::string>{"pipe"});

    // /dev/stdout on a file the caller opened: written through the open
    // file, which is not replaced by another.
    std::string log = dir.file("log.txt");
    write_file(log, "old\n");
    struct stat before;
    ASSERT_EQ(stat(log.c_str(), &before), 0);
    fflush(stdout);
    int saved = dup(1);
    int opened = open(log.c_str(), O_WRONLY);
    ASSERT_GE(opened, 0);
    dup2(opened, 1);
    close(opened);
    Status status = write_whole("/dev/stdout", "added\n", OK);
    dup2(saved, 1);
    close(saved);
    EXPECT_EQ(status, OK);
    EXPECT_EQ(read_file(log), "added\n");
    struct stat after;
    ASSERT_EQ(stat(log.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(names(), (std::vector<std::string>{"log.txt", "pipe"}));
}

TEST_F(FileReplacement, AFolderThatIsMissingIsAnOpenError) {
    CapturePrint capture;
    std::string path = dir.file("missing/out.txt");
    EXPECT_EQ(write_whole(path, "x", OK), ERROR);
    EXPECT_EQ(capture.err().rfind("Error:  could not open file \"" + path + "\".  ", 0), 0u)
        << capture.err();
}

} // namespace
