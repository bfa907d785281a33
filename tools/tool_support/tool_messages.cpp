/*
 * Catches what is written to standard error while a StderrCatcher lives and turns it into a reason
 * on one line. The constructor points descriptor 2 at a scratch file and starts a
 * CollectedMessages. restore runs once, through finish, finish_as_written or the destructor. It
 * reads the file back, finishes the collection and points the descriptor back. one_line and
 * report_failure shape the program's own one-line message.
 */
#include "tool_messages.h"

#include <cstdio>
#include <unistd.h>

#include <dezava_vo.h>

StderrCatcher::StderrCatcher(bool quiet_print) {
    // Flushed first so that text already buffered goes to the real stream, not to the scratch
    // file.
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
    // Made even when no scratch file could be opened, since restore always uses it.
    collected_ = std::make_unique<CollectedMessages>(quiet_print);
}

StderrCatcher::~StderrCatcher() {
    restore();
}

std::string StderrCatcher::stream_text() {
    std::string text;
    FILE *file = static_cast<FILE *>(file_);
    if (file == nullptr) return text;
    fflush(stderr);
    // The scratch file is rewound and read from the start, after whatever stderr still buffered
    // has been flushed.
    if (fseek(file, 0, SEEK_SET) != 0) return text;
    char buffer[4096];
    size_t count;
    while ((count = fread(buffer, 1, sizeof(buffer), file)) > 0)
        text.append(buffer, count);
    return text;
}

void StderrCatcher::restore() {
    // Only the first call does the work; finish and the destructor may both come.
    if (finished_) return;
    finished_ = true;
    const std::string stream = stream_text();
    collected_->finish();
    written_ = collected_->text() + stream;
    reason_ = collected_->reason();
    if (reason_.empty()) {
        // Another library's own lines: the first that says something.
        size_t start = 0;
        while (reason_.empty() && start < stream.size()) {
            size_t end = stream.find('\n', start);
            if (end == std::string::npos) end = stream.size();
            // Lines are tried in order, and one that is empty after without_labels is skipped.
            reason_ = without_labels(stream.substr(start, end - start));
            start = end + 1;
        }
    }
    if (file_ != nullptr) {
        fflush(stderr);
        // The scratch file is read before standard error is pointed back, and it is closed only
        // after that.
        dup2(saved_fd_, STDERR_FILENO);
        close(saved_fd_);
        fclose(static_cast<FILE *>(file_));
        file_ = nullptr;
    }
}

std::string StderrCatcher::finish() {
    restore();
    return one_line(reason_);
}

std::string StderrCatcher::finish_as_written() {
    restore();
    return written_;
}

int parse_arguments_quietly(int *argc, char *argv[], const ArgvInfo *table, std::string *said) {
    StderrCatcher catcher(false);
    const int result = ParseArgv(argc, argv, table, 0);
    *said = catcher.finish_as_written();
    return result;
}

std::string one_line(const std::string &text) {
    std::string line;
    for (char c : text) {
        // Example: "a\n\n b\t" becomes "a b".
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
