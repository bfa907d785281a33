#ifndef TARVEX_PYTHON_LIBRARY_CALL_H
#define TARVEX_PYTHON_LIBRARY_CALL_H

// Every call into the libraries goes through one LibraryCall: the libraries'
// global state (HDF5, the VORN file table, the allocation checker, the
// message stacks) is not safe for concurrent use, so one lock is held for the
// call's duration. Python's interpreter lock is released meanwhile, so other
// Python threads run while a file is read. The library's messages go on to
// standard error as always and are kept, so a failure can carry them.

#include <mutex>
#include <stdexcept>
#include <string>

#include <pybind11/pybind11.h>

namespace tarvex_python {

// A failure about a file: raised in Python as OSError.
class FileError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A failure about the caller's arguments: raised in Python as ValueError.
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

  private:
    // Declared first so it is released last: the interpreter lock comes
    // back only after the library lock is given up, so a thread waiting for
    // the library never holds the interpreter lock.
    pybind11::gil_scoped_release release_;
    std::unique_lock<std::mutex> lock_;
    size_t first_message_;
};

// The text of a failure: what, then ": " and the library's messages when
// there are any.
std::string with_messages(const std::string &what, const std::string &messages);

void register_errors(pybind11::module_ &module);

} // namespace tarvex_python

#endif
