#include "library_call.h"

#include <cstdio>

#include <dezava_vo.h>

namespace tarvex_python {

namespace {

std::mutex library_mutex;

// The messages of the call in progress; only touched under library_mutex.
std::string captured;

void error_to_stderr_and_kept(const char *message) {
    fputs(message, stderr);
    captured += message;
}

// Ordinary output (progress reports) must not mix with a Python program's
// own standard output.
void print_to_stderr(const char *message) {
    fputs(message, stderr);
}

std::string trimmed(const std::string &text) {
    size_t begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos) return "";
    size_t end = text.find_last_not_of(" \t\r\n");
    return text.substr(begin, end - begin + 1);
}

} // namespace

LibraryCall::LibraryCall() : lock_(library_mutex), first_message_(captured.size()) {
    push_print_error_function();
    set_print_error_function(error_to_stderr_and_kept);
    push_print_function();
    set_print_function(print_to_stderr);
}

LibraryCall::~LibraryCall() {
    fflush(stderr);
    pop_print_function();
    pop_print_error_function();
    captured.resize(first_message_);
}

std::string LibraryCall::messages() const {
    return trimmed(captured.substr(first_message_));
}

void LibraryCall::fail_file(const std::string &what) const {
    throw FileError(with_messages(what, messages()));
}

void LibraryCall::fail_argument(const std::string &what) const {
    throw ArgumentError(with_messages(what, messages()));
}

std::string with_messages(const std::string &what, const std::string &messages) {
    return messages.empty() ? what : what + ": " + messages;
}

void register_errors(pybind11::module_ &module) {
    (void)module;
    pybind11::register_exception_translator([](std::exception_ptr error) {
        try {
            if (error) std::rethrow_exception(error);
        } catch (const FileError &e) {
            PyErr_SetString(PyExc_OSError, e.what());
        } catch (const ArgumentError &e) {
            PyErr_SetString(PyExc_ValueError, e.what());
        }
    });
}

} // namespace tarvex_python
