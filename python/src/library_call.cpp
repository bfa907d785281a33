/*
 * Runs each call into the libraries behind one mutex, catches what they print during the call, and
 * turns their failures into Python exceptions. A LibraryCall's constructor releases the
 * interpreter lock, takes library_mutex and installs keep_error and keep_output as the print
 * hooks. Its destructor restores the hooks, splits the captured text into lines, empties the
 * buffers, unlocks, takes the interpreter lock back and only then logs the lines. The fail_
 * methods add the errors captured since the call began and use stat, open and access on the file's
 * place to choose an errno. register_errors maps FileError and ArgumentError to OSError (or its
 * errno subclass) and to ValueError.
 */
#include "library_call.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <dezava_vo.h>
#include <vorn.h>

namespace tarvex_python {

namespace py = pybind11;

namespace {

// Held for the whole life of each LibraryCall.
std::mutex library_mutex;

// Python's logging levels of the two kinds of lines.
constexpr int warning_level = 30;
constexpr int info_level = 20;

// What the call in progress printed: its error text, and every piece of
// text with its level in order. Touched under library_mutex, and under
// capture_mutex too, since a call may print from the threads it reads on.
std::mutex capture_mutex;
// captured_errors holds only error text, for messages(). captured_pieces holds both kinds in print
// order, for logging.
std::string captured_errors;
std::vector<std::pair<int, std::string>> captured_pieces;

// An error goes into both buffers, so it shows in an exception's text and in the log.
void keep_error(const char *message) {
    std::lock_guard<std::mutex> guard(capture_mutex);
    captured_errors += message;
    captured_pieces.emplace_back(warning_level, message);
}

void keep_output(const char *message) {
    std::lock_guard<std::mutex> guard(capture_mutex);
    captured_pieces.emplace_back(info_level, message);
}

std::string trimmed(const std::string &text) {
    size_t begin = text.find_first_not_of(" \t\r\n");
    // Text that is all whitespace returns empty before find_last_not_of is used.
    if (begin == std::string::npos) return "";
    size_t end = text.find_last_not_of(" \t\r\n");
    return text.substr(begin, end - begin + 1);
}

// The pieces as whole lines (pieces of one level joined until a line
// break), empty lines left out.
std::vector<std::pair<int, std::string>>
lines_of(const std::vector<std::pair<int, std::string>> &pieces) {
    std::vector<std::pair<int, std::string>> lines;
    std::string line;
    int level = info_level;
    auto flush = [&]() {
        std::string text = trimmed(line);
        if (!text.empty()) lines.emplace_back(level, text);
        line.clear();
    };
    for (const auto &piece : pieces) {
        // A change of level ends the line. For example, pieces (20, "Read "), (20, "a\n"), (30,
        // "bad") give the lines (20, "Read a") and (30, "bad").
        if (piece.first != level) flush();
        level = piece.first;
        for (char c : piece.second) {
            if (c == '\n')
                flush();
            else
                line += c;
        }
    }
    flush();
    return lines;
}

// Sends lines to the logger "tarvex"; needs the interpreter lock. Nothing
// here may disturb an exception on its way out, in C++ or in Python.
void log_lines(const std::vector<std::pair<int, std::string>> &lines) noexcept {
    if (lines.empty() || !Py_IsInitialized()) return;
    PyObject *type = nullptr, *value = nullptr, *traceback = nullptr;
    // Any pending Python error is set aside so the logging calls can run. A failure inside logging
    // is reported as unraisable, and the saved error is restored afterwards.
    PyErr_Fetch(&type, &value, &traceback);
    try {
        py::object logger = py::module_::import("logging").attr("getLogger")("tarvex");
        for (const auto &line : lines)
            logger.attr("log")(line.first, py::str(line.second));
    } catch (py::error_already_set &error) {
        error.discard_as_unraisable(__func__);
    } catch (...) {
    }
    PyErr_Restore(type, value, traceback);
}

std::string expanded_name(const std::string &path) {
    STRING expanded = expand_filename(path.c_str());
    // When expansion fails, the name is used as given.
    std::string name = expanded != nullptr ? expanded : path;
    delete_string(expanded);
    return name;
}

// Returns errno from stat or open, EISDIR for a folder, or 0 once the file opens. The descriptor
// is closed at once.
int readable(const std::string &name) {
    struct stat status;
    if (stat(name.c_str(), &status) != 0) return errno;
    if (S_ISDIR(status.st_mode)) return EISDIR;
    int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno;
    close(fd);
    return 0;
}

std::string folder_of(const std::string &name) {
    size_t slash = name.find_last_of('/');
    // For example, "a/b" gives "a", "/x" gives "/", and "x" gives ".".
    return slash == std::string::npos ? "." : slash == 0 ? "/" : name.substr(0, slash);
}

// An existing name must not be a folder and must be writable. Its folder must exist, be a folder,
// and allow both writing and entry.
int writable_there(const std::string &name) {
    struct stat status;
    if (stat(name.c_str(), &status) == 0) {
        if (S_ISDIR(status.st_mode)) return EISDIR;
        if (access(name.c_str(), W_OK) != 0) return errno;
    }
    std::string folder = folder_of(name);
    if (stat(folder.c_str(), &status) != 0) return errno;
    if (!S_ISDIR(status.st_mode)) return ENOTDIR;
    // New files are written beside their final name and renamed.
    if (access(folder.c_str(), W_OK | X_OK) != 0) return errno;
    return 0;
}

} // namespace

// lock_ is deferred so the interpreter lock is released before library_mutex is taken. That way a
// thread waiting for the library never holds the interpreter lock. first_message_ marks where this
// call's errors begin.
LibraryCall::LibraryCall() : lock_(library_mutex, std::defer_lock) {
    release_.emplace();
    lock_.lock();
    first_message_ = captured_errors.size();
    // Each hook is pushed before it is set, so the pops in the destructor bring back whatever hook
    // was there before.
    push_print_error_function();
    set_print_error_function(keep_error);
    push_print_function();
    set_print_function(keep_output);
    // Lines from the file library's log count as errors.
    vrlog_set_sink(keep_error);
}

LibraryCall::~LibraryCall() {
    vrlog_set_sink(nullptr);
    pop_print_function();
    pop_print_error_function();
    // The lines are built and the buffers reset while library_mutex is still held, so the next
    // call starts with empty buffers.
    auto lines = lines_of(captured_pieces);
    captured_pieces.clear();
    captured_errors.resize(first_message_);
    lock_.unlock();
    release_.reset();
    // Logging runs after the interpreter lock is back, because log_lines needs it. It also runs
    // while an exception is unwinding, which is why log_lines is noexcept and keeps the pending
    // error.
    log_lines(lines);
}

std::string LibraryCall::messages() const {
    return trimmed(captured_errors.substr(first_message_));
}

void LibraryCall::fail_file(const std::string &what) const {
    throw FileError(with_messages(what, messages()));
}

void LibraryCall::fail_argument(const std::string &what) const {
    throw ArgumentError(with_messages(what, messages()));
}

void LibraryCall::fail_reading(const std::string &path, const std::string &what,
                               const char *suffix) const {
    // An error of 0 means the file opens, so the fault is its content and ArgumentError is raised.
    // With a suffix, a missing "x" is tried again as "x.s"; if that opens, the result is
    // ValueError.
    int error = file_access_error(path, false);
    if (error == ENOENT && suffix != nullptr) error = file_access_error(path + "." + suffix, false);
    if (error == 0) throw ArgumentError(with_messages(what, messages()));
    // The exception carries the path as given, even when the errno came from the suffixed name.
    throw FileError(with_messages(what + ": " + access_reason(path, error, false), messages()),
                    error, path);
}

void LibraryCall::fail_writing(const std::string &path, const std::string &what) const {
    int error = file_access_error(path, true);
    // When nothing about the place stops the write, the FileError has errno 0 and becomes a plain
    // OSError.
    if (error == 0) throw FileError(with_messages(what, messages()));
    throw FileError(with_messages(what + ": " + access_reason(path, error, true), messages()),
                    error, path);
}

std::string with_messages(const std::string &what, const std::string &messages) {
    return messages.empty() ? what : what + ": " + messages;
}

int file_access_error(const std::string &path, bool as_output) {
    std::string name = expanded_name(path);
    return as_output ? writable_there(name) : readable(name);
}

std::string access_reason(const std::string &path, int error, bool as_output) {
    std::string reason = std::strerror(error);
    // The folder is named only for ENOENT or ENOTDIR on output. For example, writing "out/a.gii"
    // with no folder "out" gives "No such file or directory (no folder 'out')".
    if (!as_output || (error != ENOENT && error != ENOTDIR)) return reason;
    // The name itself is new: what is missing is its folder.
    std::string folder = folder_of(expanded_name(path));
    return reason + (error == ENOENT ? " (no folder '" : " ('") + folder +
           (error == ENOENT ? "')" : "' is not a folder)");
}

namespace {

// Library lines may hold bytes of file names in any encoding.
py::object text_of(const char *text) {
    // Bytes that are not valid UTF-8 become replacement characters instead of raising.
    return py::reinterpret_steal<py::object>(
        PyUnicode_DecodeUTF8(text, Py_ssize_t(strlen(text)), "replace"));
}

} // namespace

void register_errors(py::module_ &module) {
    (void)module;
    // A FileError with errno 0 becomes a plain OSError. Exceptions of other types are not caught
    // here and go on to pybind11's other translators.
    py::register_exception_translator([](std::exception_ptr error) {
        try {
            if (error) std::rethrow_exception(error);
        } catch (const FileError &e) {
            if (e.error_number() == 0) {
                PyErr_SetObject(PyExc_OSError, text_of(e.what()).ptr());
                return;
            }
            // OSError(errno, text, filename) is made as the subclass of that
            // errno: FileNotFoundError, IsADirectoryError, PermissionError.
            py::object filename =
                py::reinterpret_steal<py::object>(PyUnicode_DecodeFSDefaultAndSize(
                    e.filename().data(), Py_ssize_t(e.filename().size())));
            // The filename is decoded with the file system's encoding; when that fails, the error
            // is cleared and None is passed.
            if (!filename) PyErr_Clear();
            py::object raised = py::reinterpret_steal<py::object>(PyObject_CallFunction(
                PyExc_OSError, "iOO", e.error_number(), text_of(e.what()).ptr(),
                filename ? filename.ptr() : Py_None));
            // OSError's constructor picks the subclass from the errno, so the new object's own
            // type is raised. If the construction failed, the Python error it set stays in place.
            if (raised)
                PyErr_SetObject(reinterpret_cast<PyObject *>(Py_TYPE(raised.ptr())), raised.ptr());
        } catch (const ArgumentError &e) {
            PyErr_SetObject(PyExc_ValueError, text_of(e.what()).ptr());
        }
    });
}

} // namespace tarvex_python
