#ifndef TARVEX_PYTHON_LIBRARY_CALL_H
#define TARVEX_PYTHON_LIBRARY_CALL_H

// Every call into the libraries goes through one LibraryCall: the libraries'
// global state (HDF5, the VORN file table, the allocation checker, the
// message stacks) is not safe for concurrent use, so one lock is held for the
// call's duration. Python's interpreter lock is released meanwhile, so other
// Python threads run while a file is read.
//
// The libraries' messages (print_error, print and the file library's own
// lines) are kept, never written to standard error: when the call ends they
// go to the Python logger "tarvex" (errors as warnings, progress as info), and
// a failure carries them in its exception text.
//
// How a binding raises each kind of failure (after the library has spoken,
// so its lines are in the text):
//   - a file that could not be read:    call.fail_reading(path, what)
//       FileNotFoundError, IsADirectoryError, PermissionError (errno and
//       filename set) when the file cannot be opened, else ValueError: the
//       file is there but its content is not what was asked for;
//   - a file that could not be written: call.fail_writing(path, what)
//       the same OSError subclasses for the place of the file, else OSError;
// The first two say why in the system's words ("No such file or directory")
// before the library's lines.
//   - arguments or data the library refused: call.fail_argument(what)
//       ValueError;
//   - any other failure about files:    call.fail_file(what)
//       OSError without errno.
// Checks before the library is entered throw ArgumentError (ValueError)
// directly.

#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <pybind11/pybind11.h>

namespace tarvex_python {

// A failure about a file: raised in Python as OSError, or as the subclass
// that error_number stands for (FileNotFoundError for ENOENT, ...) with
// errno and filename set when error_number is not 0.
class FileError : public std::runtime_error {
  public:
    explicit FileError(const std::string &what, int error_number = 0, std::string filename = "")
        : std::runtime_error(what), error_number_(error_number), filename_(std::move(filename)) {}
    int error_number() const { return error_number_; }
    const std::string &filename() const { return filename_; }

  private:
    int error_number_;
    std::string filename_;
};

// A failure about the caller's arguments or a file's content: raised in
// Python as ValueError.
class ArgumentError : public std::invalid_argument {
  public:
    using std::invalid_argument::invalid_argument;
};

class LibraryCall {
  public:
    LibraryCall();
    ~LibraryCall();
    LibraryCall(const LibraryCall &) = delete;
    LibraryCall &operator=(const LibraryCall &) = delete;

    // The messages printed as errors since the call began, trimmed.
    std::string messages() const;

    // Throw a FileError / ArgumentError of what, followed by the messages.
    [[noreturn]] void fail_file(const std::string &what) const;
    [[noreturn]] void fail_argument(const std::string &what) const;

    // After the library failed to read path (tried also with "." + suffix
    // when suffix is given, as readers with a default suffix do): the
    // OSError of why the file cannot be opened, or ValueError when it can.
    [[noreturn]] void fail_reading(const std::string &path, const std::string &what,
                                   const char *suffix = nullptr) const;
    // After the library failed to write path: the OSError of why the file
    // cannot be created there, or a plain OSError.
    [[noreturn]] void fail_writing(const std::string &path, const std::string &what) const;

  private:
    // Released last, in the destructor's body, after the library lock: the
    // interpreter lock comes back only after the library lock is given up,
    // so a thread waiting for the library never holds the interpreter lock.
    std::optional<pybind11::gil_scoped_release> release_;
    std::unique_lock<std::mutex> lock_;
    size_t first_message_;
};

// The text of a failure: what, then ": " and the library's messages when
// there are any.
std::string with_messages(const std::string &what, const std::string &messages);

// Why a file could not be read (as_output false) or written there: an errno
// value (ENOENT, EISDIR, EACCES, ...) or 0 when nothing about its place
// stops it. The name is expanded as the libraries expand names (~, $VAR).
int file_access_error(const std::string &path, bool as_output);

// The system's words for error about path ("No such file or directory"),
// naming the folder that is missing when an output cannot be made there.
std::string access_reason(const std::string &path, int error, bool as_output);

void register_errors(pybind11::module_ &module);

} // namespace tarvex_python

#endif
