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

int parse_program_options(const char *program, const char *usage_text, const ArgvInfo *table,
                          int *argc, char *argv[]) {
    std::string said;
    if (parse_arguments_quietly(argc, argv, table, &said) != 0) {
        if (said.rfind("Command-specific options:", 0) == 0) {
            fprintf(stderr, "%s\n%s", usage_text, said.c_str());
            return 0;
        }
        report_failure(program, one_line(said) + " (-help lists the options)", "");
        return 1;
    }
    for (int i = 1; i < *argc; ++i)
        if (argv[i][0] == '-' && argv[i][1] != '\0') {
            report_failure(program,
                           std::string("unknown option \"") + argv[i] +
                               "\" (-help lists the options)",
                           "");
            return 1;
        }
    return -1;
}

std::string command_history(const char *program, int argc, char *argv[]) {
    std::string history = program;
    for (int i = 1; i < argc; ++i)
        history += std::string(" ") + argv[i];
    return history;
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
