// The tag fit in a child process: a fit that crashes ends the child, not the
// caller. The result comes back as text through a pipe.

#include "Transforms/tag_fit.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Transforms/tag_fit_compute.h"
#include "Transforms/tag_fit_hook.h"
#include "Transforms/transform_io.h"

namespace {

void discard_message(const char *) {}

// The child's exit status when the fit itself refused the tags; its message
// then comes back through a pipe of its own for the parent to print.
constexpr int fit_refused_status = 2;

// Write end of that pipe in the child. Non-blocking: a message that does not
// fit is cut rather than stalling the child while the parent reads the result.
int message_fd = -1;

void forward_message(const char *message) {
    size_t length = strlen(message);
    while (length > 0) {
        ssize_t written = write(message_fd, message, length);
        if (written <= 0) return;
        message += written;
        length -= (size_t)written;
    }
}

// What the child sent through the message pipe, its write end closed.
std::string read_messages(int fd) {
    std::string text;
    char buffer[1024];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR))
        if (n > 0) text.append(buffer, (size_t)n);
    return text;
}

// The fitted transform onto the pipe, as a test asked for it.
Status write_result(FILE *stream, General_transform *fitted, Tag_fit_fault fault) {
    if (fault == TAG_FIT_CHILD_CUTS_RESULT) {
        char *text = nullptr;
        size_t size = 0;
        FILE *memory = open_memstream(&text, &size);
        if (memory == nullptr) return ERROR;
        Status status = output_transform(memory, nullptr, nullptr, nullptr, fitted);
        if (fclose(memory) != 0) status = ERROR;
        if (status == OK && fwrite(text, 1, size / 2, stream) != size / 2) status = ERROR;
        free(text);
        return status;
    }

    std::string padding;
    if (fault == TAG_FIT_CHILD_PADS_RESULT)
        for (int i = 0; i < 1024; ++i)
            padding += std::string(1023, 'p') + '\n';
    Status status = output_transform(stream, nullptr, nullptr,
                                     padding.empty() ? nullptr : padding.c_str(), fitted);
    if (status == OK && fault == TAG_FIT_CHILD_ADDS_TEXT &&
        fputs("Transform_Type = Linear;\n", stream) < 0)
        status = ERROR;
    if (status == OK && fault == TAG_FIT_CHILD_FLOODS_PIPE) {
        std::string line(1023, 'x');
        line += '\n';
        for (int i = 0; i < 1024 && status == OK; ++i)
            if (fwrite(line.data(), 1, line.size(), stream) != line.size()) status = ERROR;
    }
    return status;
}

// The child: fit, write, close; exit status 0 only when all three succeeded,
// fit_refused_status when the fit refused the tags. It ends with _exit, so
// the parent's exit handlers never run here and its stream buffers (flushed
// before the fork) are not written twice.
[[noreturn]] void run_child(int read_fd, int write_fd, int message_write_fd, int npoints,
                            Real **tag_list1, Real **tag_list2, Trans_type trans_type) {
    (void)close(read_fd);
    // Only the fit's own reasons reach the caller, through the message pipe.
    message_fd = message_write_fd;
    set_print_function(discard_message);
    set_print_error_function(forward_message);

    FILE *stream = fdopen(write_fd, "w");
    if (stream == nullptr) _exit(1);
    Tag_fit_fault fault = get_tag_fit_fault();
    General_transform fitted;
    Status status = compute_transform_from_tags(npoints, tag_list1, tag_list2, trans_type, &fitted);
    set_print_error_function(discard_message);
    if (status != OK) {
        (void)fclose(stream);
        _exit(fit_refused_status);
    }
    status = write_result(stream, &fitted, fault);
    delete_general_transform(&fitted);
    if (fclose(stream) != 0) status = ERROR;
    if (fault == TAG_FIT_CHILD_EXITS_NONZERO) _exit(3);
    _exit(status == OK ? 0 : 1);
}

bool is_blank(char ch) {
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r';
}

// Reads the stream to its end, so the child never waits on a full pipe;
// false when anything but blanks follows the result, or the read fails.
bool rest_is_blank(FILE *stream) {
    bool blank = true;
    char buffer[4096];
    for (;;) {
        size_t n = fread(buffer, 1, sizeof buffer, stream);
        for (size_t i = 0; i < n; ++i)
            if (!is_blank(buffer[i])) blank = false;
        if (n == sizeof buffer) continue;
        if (feof(stream)) return blank;
        if (ferror(stream) && errno == EINTR) {
            clearerr(stream);
            continue;
        }
        return false;
    }
}

// The transform the child sent, read quietly: a damaged result is the
// child's failure, not a message for the caller.
Status read_result(int read_fd, General_transform *result) {
    FILE *stream = fdopen(read_fd, "r");
    if (stream == nullptr) {
        (void)close(read_fd);
        return ERROR;
    }
    push_print_function();
    set_print_function(discard_message);
    push_print_error_function();
    set_print_error_function(discard_message);
    Status status = input_transform(stream, nullptr, result);
    pop_print_error_function();
    pop_print_function();

    bool clean = rest_is_blank(stream);
    (void)fclose(stream);
    if (status == OK && !clean) {
        delete_general_transform(result);
        status = ERROR;
    }
    return status;
}

// The child's result, only when it exited normally with status 0. When the
// fit refused the tags, its message is printed here.
Status fit_in_child(int npoints, Real **tag_list1, Real **tag_list2, Trans_type trans_type,
                    General_transform *result) {
    int fds[2], message_fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return ERROR;
    if (pipe2(message_fds, O_CLOEXEC | O_NONBLOCK) != 0) {
        (void)close(fds[0]);
        (void)close(fds[1]);
        return ERROR;
    }
    (void)fflush(nullptr);
    pid_t pid = fork();
    if (pid == -1) {
        for (int fd : {fds[0], fds[1], message_fds[0], message_fds[1]})
            (void)close(fd);
        return ERROR;
    }
    if (pid == 0) {
        (void)close(message_fds[0]);
        run_child(fds[0], fds[1], message_fds[1], npoints, tag_list1, tag_list2, trans_type);
    }

    (void)close(fds[1]);
    (void)close(message_fds[1]);
    Status status = read_result(fds[0], result);

    // Only this child: another of the caller's children is not ours to reap.
    int wait_status = 0;
    pid_t waited;
    do {
        waited = waitpid(pid, &wait_status, 0);
    } while (waited == -1 && errno == EINTR);
    bool exited_cleanly = waited == pid && WIFEXITED(wait_status) && WEXITSTATUS(wait_status) == 0;
    bool refused =
        waited == pid && WIFEXITED(wait_status) && WEXITSTATUS(wait_status) == fit_refused_status;
    std::string messages = read_messages(message_fds[0]);
    (void)close(message_fds[0]);
    if (refused && !messages.empty()) print_error("%s", messages.c_str());
    if (status == OK && !exited_cleanly) {
        delete_general_transform(result);
        status = ERROR;
    }
    return status;
}

} // namespace

Status safe_compute_transform_from_tags(int npoints, Real **tag_list1, Real **tag_list2,
                                        Trans_type trans_type, General_transform *transform) {
    General_transform result;
    if (fit_in_child(npoints, tag_list1, tag_list2, trans_type, &result) == OK) {
        *transform = result;
        return OK;
    }
    create_linear_transform(transform, nullptr);
    return ERROR;
}
