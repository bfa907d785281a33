#include "ivsnap_capture.h"

#include <cstdio>
#include <unistd.h>

#include <dezava_vo.h>

namespace {

void drop_print(const char *) {}

} // namespace

QuietLibraries::QuietLibraries() {
    fflush(stderr);
    FILE *file = tmpfile();
    if (file != nullptr) {
        saved_fd_ = dup(STDERR_FILENO);
        if (saved_fd_ < 0 || dup2(fileno(file), STDERR_FILENO) < 0) {
            if (saved_fd_ >= 0) close(saved_fd_);
            saved_fd_ = -1;
            fclose(file);
            file = nullptr;
        }
    }
    file_ = file;
    push_print_function();
    set_print_function(drop_print);
}

QuietLibraries::~QuietLibraries() {
    finish();
}

std::string QuietLibraries::finish() {
    if (finished_) return "";
    finished_ = true;
    pop_print_function();
    std::string text;
    FILE *file = static_cast<FILE *>(file_);
    if (file == nullptr) return text;
    fflush(stderr);
    dup2(saved_fd_, STDERR_FILENO);
    close(saved_fd_);
    rewind(file);
    char buffer[4096];
    size_t count;
    while ((count = fread(buffer, 1, sizeof(buffer), file)) > 0)
        text.append(buffer, count);
    fclose(file);
    return text;
}

std::string first_line(const std::string &text) {
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        size_t first = line.find_first_not_of(" \t\r");
        if (first != std::string::npos) {
            size_t last = line.find_last_not_of(" \t\r");
            return line.substr(first, last - first + 1);
        }
        start = end + 1;
    }
    return "";
}
