#include "tool_messages.h"

#include <cstdio>
#include <unistd.h>

#include <dezava_vo.h>

namespace {

void drop(const char *) {}

} // namespace

StderrCatcher::StderrCatcher(bool quiet_print) : quiet_print_(quiet_print) {
    fflush(stderr);
    FILE *file = tmpfile();
    if (file != nullptr) {
        saved_fd_ = dup(STDERR_FILENO);
        if (saved_fd_ < 0 || dup2(fileno(file), STDERR_FILENO) < 0) {
            // Without a scratch file the messages go where they always go.
            if (saved_fd_ >= 0) close(saved_fd_);
            saved_fd_ = -1;
            fclose(file);
            file = nullptr;
        }
    }
    file_ = file;
    if (quiet_print_) {
        push_print_function();
        set_print_function(drop);
    }
}

StderrCatcher::~StderrCatcher() {
    finish();
}

std::string StderrCatcher::take() {
    std::string text;
    FILE *file = static_cast<FILE *>(file_);
    if (file == nullptr || finished_) return text;
    fflush(stderr);
    if (fseek(file, taken_, SEEK_SET) != 0) return text;
    char buffer[4096];
    size_t count;
    while ((count = fread(buffer, 1, sizeof(buffer), file)) > 0)
        text.append(buffer, count);
    taken_ += (long)text.size();
    return text;
}

std::string StderrCatcher::finish() {
    if (finished_) return "";
    std::string text = take();
    finished_ = true;
    if (quiet_print_) pop_print_function();
    if (file_ != nullptr) {
        fflush(stderr);
        dup2(saved_fd_, STDERR_FILENO);
        close(saved_fd_);
        fclose(static_cast<FILE *>(file_));
    }
    return text;
}

int parse_arguments_quietly(int *argc, char *argv[], const ArgvInfo *table, std::string *said) {
    StderrCatcher catcher(false);
    const int result = ParseArgv(argc, argv, table, 0);
    *said = catcher.finish();
    return result;
}

std::string one_line(const std::string &text) {
    std::string line;
    for (char c : text) {
        if (c == '\n' || c == '\t' || c == '\r') c = ' ';
        if (c == ' ' && (line.empty() || line.back() == ' ')) continue;
        line += c;
    }
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
    return line;
}

void report_failure(const char *program, const std::string &what, const std::string &detail) {
    const std::string line = one_line(detail);
    fprintf(stderr, "%s: %s%s%s\n", program, what.c_str(), line.empty() ? "" : ": ", line.c_str());
    fflush(stderr);
}
